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
#include <cstddef>
#include <functional>
#include <string>

namespace kelvo {

// Writes `bytes` to `path` (bytes of the file system's own name). False, with
// the reason in `error`, when it could not or would not: "it is a named pipe
// (FIFO), not an ordinary file", "it is read-only", or the system's reason
// ("No space left on device").
bool WriteFileAtomically(const std::string &path, const QByteArray &bytes, QString &error);

// The same for bytes made while they are written, so that they are never held
// whole: `produce` hands them piece by piece to the function it is given,
// which returns false when a write failed. `produce` returns false when it
// could not make them, with its reason in its error when the failure was its
// own (an empty one: the write's reason is told). Nothing is left behind.
using FileBytesWriter = std::function<bool(const char *data, std::size_t size)>;
bool WriteFileAtomically(const std::string &path,
                         const std::function<bool(const FileBytesWriter &write, QString &error)> &produce,
                         QString &error);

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
