#include "platform/ReportFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelvo {

namespace {

QString Reason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// Reads `fd` to its end, but never more than `longest` bytes.
ReportRead ReadAll(int fd, QByteArray &bytes, QString &error, std::int64_t longest) {
  bytes.clear();
  char buffer[1 << 16];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got == 0)
      return ReportRead::Read;
    if (got < 0) {
      if (errno == EINTR)
        continue;
      error = Reason(errno);
      return ReportRead::Failed;
    }
    if (bytes.size() + got > longest) {
      bytes.clear();
      error = QStringLiteral("it holds more than %1 MiB").arg(longest >> 20);
      return ReportRead::TooLong;
    }
    bytes.append(buffer, static_cast<qsizetype>(got));
  }
}

} // namespace

ReportRead ReadReportFile(const std::string &path, QByteArray &bytes, QString &error, std::int64_t longest) {
  if (path == "-") {
    // Standard input is whatever the caller connected; its length is not
    // known before the end, so the limit is kept while reading.
    return ReadAll(STDIN_FILENO, bytes, error, longest);
  }
  // Without blocking: opening a named pipe that nobody writes to would wait
  // for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    error = Reason(errno);
    return ReportRead::Failed;
  }
  struct stat st {};
  ReportRead result = ReportRead::Read;
  if (::fstat(fd, &st) != 0) {
    error = Reason(errno);
    result = ReportRead::Failed;
  } else if (!S_ISREG(st.st_mode)) {
    error = S_ISDIR(st.st_mode) ? QStringLiteral("it is a folder")
                                : QStringLiteral("it is not an ordinary file (a pipe, a device or a socket)");
    result = ReportRead::Refused;
  } else if (st.st_size > longest) {
    error = QStringLiteral("it holds more than %1 MiB").arg(longest >> 20);
    result = ReportRead::TooLong;
  } else {
    // An ordinary file reads without waiting; the flag no longer matters.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    bytes.reserve(static_cast<qsizetype>(st.st_size));
    result = ReadAll(fd, bytes, error, longest);
  }
  ::close(fd);
  return result;
}

} // namespace kelvo
