// Writing a file whole or not at all: the bytes go into a new file beside the
// target, which is then renamed over it. A write that fails anywhere leaves
// the target as it was and nothing else behind.
#pragma once

#include <QByteArray>
#include <QString>
#include <string>

namespace kelvo {

// Writes `bytes` to `path` (bytes of the file system's own name). False, with
// the reason in `error`, when it could not.
bool WriteFileAtomically(const std::string &path, const QByteArray &bytes, QString &error);

} // namespace kelvo
