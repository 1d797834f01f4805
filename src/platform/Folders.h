// Where boards come from: the program's own folder, folders dropped onto the
// window, and the folders the chooser lists. Paths stay the bytes the file
// system gave.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <string>
#include <vector>

class QMimeData;

namespace kelvo {

// The folder of the running program, without a trailing separator.
std::string ProgramFolder();

// The board folder a path stands for: the folder itself, or the folder of
// one of the five board files (a regular file). Nothing for anything else,
// or for a path that is not there.
std::optional<std::string> BoardFolderOf(const std::string &path);

// The board folder that dropped data stands for: one local file or folder
// for which BoardFolderOf names one. Nothing for anything else.
std::optional<std::string> DroppedFolder(const QMimeData *data);

// A folder's path or name as one line of text: bytes that are not UTF-8
// show as replacement characters, and so do control and format characters
// (a line break, a tab, a direction override), which would break the line,
// a menu's columns, or the order the name is read in.
QString OneLine(const std::string &bytes);

// `path` made absolute against the working folder, as bytes.
std::string AbsolutePath(const std::string &path);

// Paths as bytes, for the folder chooser.

// What a path or a name looks like: bytes that are not UTF-8 show as
// replacement characters.
QString ShownPath(const QByteArray &bytes);
// A path for a message: very long ones keep their two ends.
QString ElidedPath(const QString &path);
// `name` in `folder`.
QByteArray JoinPath(const QByteArray &folder, const QByteArray &name);
// The folder that holds `path`; "/" for the root and its entries.
QByteArray ParentFolder(const QByteArray &path);
// The working folder, however long its path; "/" with the reason when the
// system cannot give it (a path past its limit, a folder deleted under us).
QByteArray WorkingFolder(int &error);
// An absolute path without "." or ".." steps, repeated or trailing slashes.
QByteArray CleanAbsolute(const QByteArray &path);
// `path` if it is a folder, else the nearest folder above it that exists.
// Empty, with the reason, when the file system refuses to say (a path too
// long, a loop of links, no permission to look).
QByteArray NearestExistingFolder(QByteArray path, int &error);

// The subfolders of one folder: what a background listing hands back.
struct Subfolders {
  struct Entry {
    QByteArray name;
    QString shown;
  };
  std::vector<Entry> entries;
  int error = 0;
};

// Lists the visible subfolders of `folder` (links to folders count), sorted
// by name without regard to case. Runs away from the window.
Subfolders ListSubfolders(const QByteArray &folder);

} // namespace kelvo
