// Where boards come from: the program's own folder, and folders dropped onto
// the window. Paths stay the bytes the file system gave.
#pragma once

#include <optional>
#include <string>

class QMimeData;

namespace kelvo {

// The folder of the running program, without a trailing separator.
std::string ProgramFolder();

// The board folder that dropped data stands for: one local folder, or one of
// the five board files (then its folder). Nothing for anything else.
std::optional<std::string> DroppedFolder(const QMimeData *data);

// `path` made absolute against the working folder, as bytes.
std::string AbsolutePath(const std::string &path);

// Why `folder` cannot hold a board at all, or "" when it is a folder.
std::string FolderProblem(const std::string &folder);

} // namespace kelvo
