#include "platform/AtomicFile.h"

#include <cerrno>
#include <cstring>
#include <random>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelvo {

namespace {

QString SystemError(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

// What stands at a path that is not an ordinary file, in words; null for an
// ordinary file.
const char *KindOf(mode_t mode) {
  if (S_ISREG(mode))
    return nullptr;
  if (S_ISLNK(mode))
    return "a symbolic link";
  if (S_ISDIR(mode))
    return "a folder";
  if (S_ISFIFO(mode))
    return "a named pipe (FIFO)";
  if (S_ISCHR(mode) || S_ISBLK(mode))
    return "a device";
  if (S_ISSOCK(mode))
    return "a socket";
  return "something other than a file";
}

// Writes all of `size` bytes, going on after interrupted or partial writes.
bool WriteAll(int fd, const char *data, std::size_t size, int &err) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(fd, data + done, size - done);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0) {
      err = n < 0 ? errno : EIO;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// A new file of this write's own in the target's folder. Its name is short
// (".kelvo-" and ten letters), so a target whose name is as long as names go
// still leaves room for it; the system's umask gives its permissions.
int CreateTemporary(const std::string &path, std::string &temp) {
  const std::size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp = folder + ".kelvo-";
    for (int i = 0; i < 10; ++i)
      temp += kLetters[random() % (sizeof kLetters - 1)];
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd >= 0 || errno != EEXIST)
      return fd;
  }
  errno = EEXIST;
  return -1;
}

// What TargetProblem says, with what lstat found when the path exists.
QString Problem(const std::string &path, struct stat &st, bool &exists) {
  // Looked at without following a link: the link itself is what the path
  // names.
  exists = ::lstat(path.c_str(), &st) == 0;
  if (!exists)
    return errno == ENOENT ? QString() : SystemError(errno);
  if (const char *kind = KindOf(st.st_mode))
    return QStringLiteral("it is ") + QString::fromLatin1(kind) + QStringLiteral(", not an ordinary file");
  // Renamed over, a read-only file would be replaced all the same; its owner
  // made it read-only to keep it.
  if ((st.st_mode & 0222) == 0 ||
      (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0 && (errno == EACCES || errno == EROFS)))
    return QStringLiteral("it is read-only");
  return QString();
}

} // namespace

QString TargetProblem(const std::string &path) {
  struct stat st {};
  bool exists = false;
  return Problem(path, st, exists);
}

bool WriteFileAtomically(const std::string &path, const QByteArray &bytes, QString &error) {
  return WriteFileAtomically(
      path,
      [&bytes](const FileBytesWriter &write, QString &) {
        return write(bytes.constData(), static_cast<std::size_t>(bytes.size()));
      },
      error);
}

bool WriteFileAtomically(const std::string &path,
                         const std::function<bool(const FileBytesWriter &write, QString &error)> &produce,
                         QString &error) {
  auto refuse = [&error](const QString &why) {
    error = why;
    return false;
  };
  struct stat before {};
  bool exists = false;
  if (const QString problem = Problem(path, before, exists); !problem.isEmpty())
    return refuse(problem);

  std::string temp;
  const int fd = CreateTemporary(path, temp);
  if (fd < 0)
    return refuse(SystemError(errno));
  int err = 0;
  QString produceError;
  // A write that failed fails the file, whatever `produce` made of it.
  bool ok =
      produce([fd, &err](const char *data, std::size_t size) { return WriteAll(fd, data, size, err); }, produceError) &&
      err == 0;
  if (!ok && err == 0) {
    // The bytes could not be made: no write failed.
    ::close(fd);
    ::unlink(temp.c_str());
    return refuse(produceError.isEmpty() ? QStringLiteral("the bytes could not be made") : produceError);
  }
  if (ok && exists) {
    // The new file takes the place of the old one: its owner, where the
    // system lets us give it (root may), and its permissions.
    if (::fchown(fd, before.st_uid, before.st_gid) != 0) {
    }
    ::fchmod(fd, before.st_mode & 0777);
  }
  // A full disk or a failing device may only tell when the bytes go to it.
  if (ok && ::fsync(fd) != 0 && errno != EINVAL) {
    err = errno;
    ok = false;
  }
  if (::close(fd) != 0 && ok) {
    err = errno;
    ok = false;
  }
  if (ok) {
    // The path must still name what was looked at: a FIFO or a link put
    // there meanwhile is not renamed over either.
    struct stat now {};
    const bool stillThere = ::lstat(path.c_str(), &now) == 0;
    if (stillThere != exists ||
        (exists && (!S_ISREG(now.st_mode) || now.st_dev != before.st_dev || now.st_ino != before.st_ino))) {
      ::unlink(temp.c_str());
      return refuse(QStringLiteral("it changed while the file was being written"));
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
      err = errno;
      ok = false;
    }
  }
  if (!ok) {
    ::unlink(temp.c_str());
    return refuse(SystemError(err));
  }
  return true;
}

QString StandardOutputProblem() {
  return ::isatty(STDOUT_FILENO) ? QStringLiteral("standard output is a terminal; send it to a file or a pipe")
                                 : QString();
}

bool WriteToStandardOutput(const QByteArray &bytes, QString &error) {
  if (const QString problem = StandardOutputProblem(); !problem.isEmpty()) {
    error = problem;
    return false;
  }
  int err = 0;
  if (!WriteAll(STDOUT_FILENO, bytes.constData(), static_cast<std::size_t>(bytes.size()), err)) {
    error = SystemError(err);
    return false;
  }
  return true;
}

} // namespace kelvo
