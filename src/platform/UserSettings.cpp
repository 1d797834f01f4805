#include "platform/UserSettings.h"

#include <QByteArray>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <mutex>

#include <QStringList>
#include <QVariant>
#include <algorithm>
#include <functional>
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

std::vector<std::string> WithRecentFirst(const std::vector<std::string> &list, const std::string &folder,
                                         std::size_t limit) {
  std::vector<std::string> recent;
  const auto add = [&](const std::string &path) {
    const std::string f = BoardFolder(path);
    if (!f.empty() && recent.size() < limit && std::find(recent.begin(), recent.end(), f) == recent.end())
      recent.push_back(f);
  };
  add(folder);
  for (const std::string &path : list)
    add(path);
  return recent;
}

namespace {

// Runs `work` on the settings when the file can be used; nothing otherwise.
void WithSettings(const std::function<void(QSettings &)> &work) {
  if (!Problem().isEmpty())
    return;
  QSettings s(Name(), QSettings::IniFormat);
  work(s);
  s.sync();
}

} // namespace

std::vector<std::string> RecentFolders() {
  // The file may have been edited by hand: whatever it holds is taken as
  // paths, kept to the rule.
  std::vector<std::string> stored;
  WithSettings([&](QSettings &settings) {
    const int n = settings.beginReadArray(QStringLiteral("recentFolders"));
    for (int i = 0; i < n && i < 1000; ++i) {
      settings.setArrayIndex(i);
      stored.push_back(settings.value(QStringLiteral("path")).toByteArray().toStdString());
    }
    settings.endArray();
  });
  return WithRecentFirst(stored, {});
}

void AddRecentFolder(const std::string &folder) {
  const std::vector<std::string> recent = WithRecentFirst(RecentFolders(), folder);
  WithSettings([&](QSettings &settings) {
    settings.remove(QStringLiteral("recentFolders"));
    settings.beginWriteArray(QStringLiteral("recentFolders"), static_cast<int>(recent.size()));
    for (std::size_t i = 0; i < recent.size(); ++i) {
      settings.setArrayIndex(static_cast<int>(i));
      settings.setValue(QStringLiteral("path"), QByteArray::fromStdString(recent[i]));
    }
    settings.endArray();
  });
}

bool TwoSidesChosen() { return Value(QStringLiteral("view/twoSides"), false).toBool(); }
void SetTwoSidesChosen(bool on) { SetValue(QStringLiteral("view/twoSides"), on); }
bool BottomFromBelowChosen() { return Value(QStringLiteral("view/bottomFromBelow"), false).toBool(); }
void SetBottomFromBelowChosen(bool on) { SetValue(QStringLiteral("view/bottomFromBelow"), on); }

QString ChosenRecordsLocation() { return Value(QStringLiteral("records/location"), QString()).toString(); }
QString SetChosenRecordsLocation(const QString &location) {
  return SetValue(QStringLiteral("records/location"), location);
}

QString BoardUnit(const QString &board) {
  const QString unit = Value(QStringLiteral("boardUnits/") + board, QString()).toString();
  return unit == QLatin1String("mm") || unit == QLatin1String("mil") || unit == QLatin1String("um") ? unit : QString();
}
void SetBoardUnit(const QString &board, const QString &unit) {
  if (!board.isEmpty())
    SetValue(QStringLiteral("boardUnits/") + board, unit);
}

QStringList OpenPanels() { return Value(QStringLiteral("panels/open"), QStringList()).toStringList(); }
void SetOpenPanels(const QStringList &names) { SetValue(QStringLiteral("panels/open"), names); }

} // namespace kelvo::settings
