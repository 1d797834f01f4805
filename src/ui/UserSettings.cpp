#include "ui/UserSettings.h"

#include <QByteArray>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <mutex>

#include <sys/stat.h>
#include <unistd.h>

#include "board/BoardFiles.h"

namespace kelvo::settings {

namespace {

const QString kLastFolder = QStringLiteral("lastFolder");

// Far more than this program ever writes there: a larger file is something
// else, and would be read whole at every start.
constexpr off_t kLargest = 1 << 20;

QString SystemError(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

// Why the file cannot be opened as settings, told from what it is alone;
// empty for an ordinary file that can be read and written, or none at all.
QString KindProblem(const std::string &path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0)
    return errno == ENOENT ? QString() : QStringLiteral("it cannot be looked at (%1)").arg(SystemError(errno));
  // A link to the settings kept elsewhere is followed; one to nothing is not.
  if (S_ISLNK(st.st_mode) && ::stat(path.c_str(), &st) != 0)
    return QStringLiteral("it is a symbolic link to nothing that can be opened (%1)").arg(SystemError(errno));
  const char *kind = S_ISREG(st.st_mode)                          ? nullptr
                     : S_ISDIR(st.st_mode)                        ? "a folder"
                     : S_ISFIFO(st.st_mode)                       ? "a named pipe (FIFO)"
                     : S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) ? "a device"
                     : S_ISSOCK(st.st_mode)                       ? "a socket"
                                                                  : "something other than a file";
  if (kind)
    return QStringLiteral("it is %1, not an ordinary file").arg(QString::fromLatin1(kind));
  if (st.st_size > kLargest)
    return QStringLiteral("it is too large for a settings file (%1 bytes)").arg(st.st_size);
  if (::access(path.c_str(), R_OK | W_OK) != 0)
    return QStringLiteral("it cannot be read and written (%1)").arg(SystemError(errno));
  return QString();
}

QString ReadProblem(const QSettings &s) {
  switch (s.status()) {
  case QSettings::NoError:
    return QString();
  case QSettings::FormatError:
    return QStringLiteral("it does not read as settings");
  case QSettings::AccessError:
    break;
  }
  return QStringLiteral("it cannot be read");
}

QString Name() { return QFile::decodeName(QByteArray::fromStdString(FilePath())); }

// Whether a file reads as settings. QSettings tells a format error only to the
// first of its objects that reads the file in a process, and hands the others
// what it read then: the answer is kept here, for the file as it was when it
// was read.
class ReadVerdicts {
public:
  QString ProblemOf(const QString &name, const struct stat &st) {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (name == name_ && st.st_dev == st_.st_dev && st.st_ino == st_.st_ino && st.st_size == st_.st_size &&
        st.st_mtim.tv_sec == st_.st_mtim.tv_sec && st.st_mtim.tv_nsec == st_.st_mtim.tv_nsec)
      return problem_;
    QSettings s(name, QSettings::IniFormat);
    s.contains(kLastFolder); // the file is read at the first question, not before
    name_ = name;
    st_ = st;
    problem_ = ReadProblem(s);
    return problem_;
  }

private:
  std::mutex mutex_;
  QString name_;
  struct stat st_ {};
  QString problem_;
};

ReadVerdicts &Verdicts() {
  static ReadVerdicts verdicts;
  return verdicts;
}

} // namespace

std::string FilePath() {
  return QFile::encodeName(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)).toStdString() +
         "/kelvo/kelvo.conf";
}

QString Problem() {
  const std::string path = FilePath();
  if (const QString kind = KindProblem(path); !kind.isEmpty())
    return kind;
  // Only now is the file opened, and read.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0)
    return QString(); // none yet
  return Verdicts().ProblemOf(Name(), st);
}

std::string LastFolder() {
  if (!Problem().isEmpty())
    return std::string();
  const QSettings s(Name(), QSettings::IniFormat);
  return BoardFolder(s.value(kLastFolder).toByteArray().toStdString());
}

QString SetLastFolder(const std::string &folder) {
  if (const QString problem = Problem(); !problem.isEmpty())
    return problem;
  QSettings s(Name(), QSettings::IniFormat);
  s.setValue(kLastFolder, QByteArray::fromStdString(BoardFolder(folder)));
  s.sync();
  return s.status() == QSettings::NoError ? QString() : QStringLiteral("it cannot be written");
}

QVariant Value(const QString &key, const QVariant &fallback) {
  if (!Problem().isEmpty())
    return fallback;
  const QSettings s(Name(), QSettings::IniFormat);
  return s.value(key, fallback);
}

QString SetValue(const QString &key, const QVariant &value) {
  if (const QString problem = Problem(); !problem.isEmpty())
    return problem;
  QSettings s(Name(), QSettings::IniFormat);
  s.setValue(key, value);
  s.sync();
  return s.status() == QSettings::NoError ? QString() : QStringLiteral("it cannot be written");
}

bool ShowNames() { return Value(QStringLiteral("showNames"), false).toBool(); }

void SetShowNames(bool on) { SetValue(QStringLiteral("showNames"), on); }

} // namespace kelvo::settings
