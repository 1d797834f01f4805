// Writing a file whole or not at all: the bytes go into a new file beside the
// target, which is then renamed over it. A write that fails anywhere leaves
// the target as it was and nothing else behind.
//
// Only an ordinary file is ever replaced. Whatever else stands at the path (a
// symbolic link, a named pipe, a device, a socket, a folder) is refused and
// left alone: renamed over, /dev/null would become a plain file, and a link
// would stop pointing where its owner set it to.
#pragma once

#include <QByteArray>
#include <QString>
#include <string>

namespace kelvo {

// Writes `bytes` to `path` (bytes of the file system's own name). False, with
// the reason in `error`, when it could not or would not: "it is a named pipe
// (FIFO), not an ordinary file", "it is read-only", or the system's reason
// ("No space left on device").
bool WriteFileAtomically(const std::string &path, const QByteArray &bytes, QString &error);

// Why WriteFileAtomically would refuse `path` as it stands now (what stands
// there is no ordinary file, or is read-only, or cannot be looked at), or an
// empty text when it would go ahead. Lets a long job fail before its work.
QString TargetProblem(const std::string &path);

// Why standard output takes no binary bytes (it is a terminal), or an empty
// text.
QString StandardOutputProblem();

// Writes `bytes` to the process's standard output, all of them. False, with
// the reason, when a write fails or StandardOutputProblem() has one.
bool WriteToStandardOutput(const QByteArray &bytes, QString &error);

} // namespace kelvo
