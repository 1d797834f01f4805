#include "platform/ReportFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelvo {

namespace {

QString Reason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// Reads `fd` to its end after bytes[0, from), but never more than
// `longest` bytes; on failure bytes[0, from) is left. It reads straight into
// the string's room: a file's size reserved ahead (and one byte more, to see
// its end) is never outgrown, so the report is never moved while read.
ReportRead ReadAll(int fd, std::string &bytes, std::size_t from, QString &error, std::int64_t longest) {
  const std::size_t most = from + static_cast<std::size_t>(longest) + 1; // a byte more tells a longer report
  auto fail = [&](ReportRead why) {
    bytes.resize(from);
    bytes.shrink_to_fit();
    return why;
  };
  for (;;) {
    const std::size_t at = bytes.size();
    if (at == bytes.capacity())
      bytes.reserve(at + (std::size_t{1} << 16));
    const std::size_t room = std::min(bytes.capacity(), most) - at;
    bytes.resize(at + room);
    const ssize_t got = ::read(fd, bytes.data() + at, room);
    bytes.resize(at + static_cast<std::size_t>(std::max<ssize_t>(got, 0)));
    if (got == 0)
      return ReportRead::Read;
    if (got < 0) {
      if (errno == EINTR)
        continue;
      error = Reason(errno);
      return fail(ReportRead::Failed);
    }
    if (bytes.size() - from > static_cast<std::size_t>(longest)) {
      error = QStringLiteral("it holds more than %1 MiB").arg(longest >> 20);
      return fail(ReportRead::TooLong);
    }
  }
}

} // namespace

ReportRead ReadReportFile(const std::string &path, std::string &bytes, QString &error, std::int64_t longest) {
  const std::size_t from = bytes.size();
  if (path == "-") {
    // Standard input is whatever the caller connected; its length is not
    // known before the end, so the limit is kept while reading.
    return ReadAll(STDIN_FILENO, bytes, from, error, longest);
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
    bytes.reserve(from + static_cast<std::size_t>(st.st_size) + 1);
    result = ReadAll(fd, bytes, from, error, longest);
  }
  ::close(fd);
  return result;
}

} // namespace kelvo
