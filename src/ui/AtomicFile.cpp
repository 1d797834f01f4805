/*
 * Replaces a file in one step through a temporary file beside it, so a reader never sees a
 * half-written target.
 */
#include "ui/AtomicFile.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelvo {

bool WriteFileAtomically(const std::string &path, const QByteArray &bytes, QString &error) {
  auto systemError = [&error](int err) {
    error = QString::fromLocal8Bit(std::strerror(err));
    return false;
  };
  std::string temp = path + ".XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0)
    return systemError(errno);
  // umask can only be read by setting it, so it is set to 0 and put straight back. The temporary
  // file then gets the mode a plain create would give, instead of mkstemp's owner-only mode.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
  std::size_t done = 0;
  while (done < static_cast<std::size_t>(bytes.size())) {
    const ssize_t n = ::write(fd, bytes.constData() + done, static_cast<std::size_t>(bytes.size()) - done);
    if (n < 0 && errno == EINTR)
      continue;
    // A write of zero bytes would never finish, so it fails as EIO.
    if (n <= 0) {
      const int err = n < 0 ? errno : EIO;
      ::close(fd);
      ::unlink(temp.c_str());
      return systemError(err);
    }
    done += static_cast<std::size_t>(n);
  }
  // close can report a failed earlier write, so it is checked before the rename.
  if (::close(fd) != 0 || ::rename(temp.c_str(), path.c_str()) != 0) {
    const int err = errno;
    ::unlink(temp.c_str());
    return systemError(err);
  }
  return true;
}

} // namespace kelvo
