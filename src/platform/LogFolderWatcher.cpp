#include "platform/LogFolderWatcher.h"

#include <QFile>
#include <QFileSystemWatcher>
#include <QRegularExpression>
#include <QTimer>
#include <algorithm>
#include <dirent.h>
#include <string_view>
#include <sys/stat.h>
#include <vector>

#include "platform/ReportFile.h"
#include "search/ReportText.h"

namespace kelvo {

LogFolderWatcher::LogFolderWatcher(QObject *parent) : QObject(parent) {
  watcher_ = new QFileSystemWatcher(this);
  settle_ = new QTimer(this);
  settle_->setSingleShot(true);
  retry_ = new QTimer(this);
  retry_->setSingleShot(true);
  connect(watcher_, &QFileSystemWatcher::directoryChanged, this, [this] { Scan(); });
  connect(settle_, &QTimer::timeout, this, [this] { Settle(); });
  connect(retry_, &QTimer::timeout, this, [this] { LookForFolder(); });
}

LogFolderWatcher::~LogFolderWatcher() = default;

void LogFolderWatcher::Follow(const QString &folder, const QString &pattern) {
  Stop();
  folder_ = folder;
  pattern_ = pattern;
  bool present = false;
  // What is there already was written before anyone asked: not news.
  seen_ = Listing(&present);
  if (!present) {
    seen_.clear();
    gone_ = true;
    emit FolderGone(folder_);
    retry_->start(retryMs_);
    return;
  }
  Watch();
}

void LogFolderWatcher::Stop() {
  if (!watcher_->directories().isEmpty())
    watcher_->removePaths(watcher_->directories());
  settle_->stop();
  retry_->stop();
  folder_.clear();
  seen_.clear();
  moving_.clear();
  gone_ = false;
}

void LogFolderWatcher::Watch() {
  if (!watcher_->directories().isEmpty())
    watcher_->removePaths(watcher_->directories());
  watcher_->addPath(folder_);
}

std::map<QString, LogFolderWatcher::Stamp> LogFolderWatcher::Listing(bool *present) const {
  std::map<QString, Stamp> files;
  const QByteArray folder = QFile::encodeName(folder_);
  DIR *dir = ::opendir(folder.constData());
  *present = dir != nullptr;
  if (!dir)
    return files;
  const QRegularExpression pattern =
      pattern_.isEmpty() ? QRegularExpression()
                         : QRegularExpression::fromWildcard(pattern_, Qt::CaseSensitive,
                                                            QRegularExpression::UnanchoredWildcardConversion);
  while (const dirent *entry = ::readdir(dir)) {
    const std::string_view name(entry->d_name);
    // Hidden files are where writers keep a log until it is renamed into
    // place.
    if (name.empty() || name.front() == '.')
      continue;
    const QString decoded = QFile::decodeName(entry->d_name);
    if (!pattern_.isEmpty() && !pattern.match(decoded).hasMatch())
      continue;
    struct stat st {};
    // stat, not open: nothing here may block on a pipe or a device.
    if (::fstatat(::dirfd(dir), entry->d_name, &st, 0) != 0 || S_ISDIR(st.st_mode))
      continue;
    files[decoded] = Stamp{static_cast<std::int64_t>(st.st_size),
                           static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
                           static_cast<std::uint64_t>(st.st_ino), static_cast<std::uint64_t>(st.st_dev)};
  }
  ::closedir(dir);
  return files;
}

void LogFolderWatcher::Scan() {
  if (folder_.isEmpty() || gone_)
    return;
  bool present = false;
  const std::map<QString, Stamp> now = Listing(&present);
  if (!present) {
    gone_ = true;
    seen_.clear();
    moving_.clear();
    settle_->stop();
    emit FolderGone(folder_);
    retry_->start(retryMs_);
    return;
  }
  // Forget what went, so that a file of the same name later is news.
  std::erase_if(seen_, [&](const auto &e) { return !now.count(e.first); });
  std::erase_if(moving_, [&](const auto &e) { return !now.count(e.first); });
  for (const auto &[name, stamp] : now) {
    const auto seen = seen_.find(name);
    if (seen != seen_.end() && seen->second == stamp) {
      moving_.erase(name);
      continue;
    }
    Pending &p = moving_[name];
    if (!(p.stamp == stamp)) {
      p.stamp = stamp;
      p.stable = false;
    }
  }
  // Anything that moved starts the interval anew: a burst is over only when
  // the folder has been still for a whole interval.
  if (!moving_.empty())
    settle_->start(settleMs_);
}

void LogFolderWatcher::Settle() {
  if (folder_.isEmpty() || gone_)
    return;
  for (auto &[name, p] : moving_)
    p.stable = true;
  Scan(); // marks anything that changed meanwhile as not stable and starts the interval again
  if (gone_ || moving_.empty())
    return;
  const bool allStill = std::all_of(moving_.begin(), moving_.end(), [](const auto &e) { return e.second.stable; });
  if (!allStill)
    return;
  settle_->stop();
  std::map<QString, Stamp> settled;
  for (const auto &[name, p] : moving_)
    settled[name] = p.stamp;
  moving_.clear();
  Take(settled);
}

void LogFolderWatcher::Take(const std::map<QString, Stamp> &settled) {
  // Whatever happens to them now, these states of these files are done with.
  for (const auto &[name, stamp] : settled)
    seen_[name] = stamp;
  std::vector<std::pair<QString, Stamp>> order(settled.begin(), settled.end());
  // The newest first: by time written, then by name (a tester numbers its logs).
  std::sort(order.begin(), order.end(), [](const auto &a, const auto &b) {
    return a.second.mtimeNs != b.second.mtimeNs ? a.second.mtimeNs > b.second.mtimeNs : a.first > b.first;
  });
  for (const auto &[name, stamp] : order) {
    const QString path = folder_ + QLatin1Char('/') + name;
    std::string text;
    QString error;
    if (ReadReportFile(QFile::encodeName(path).toStdString(), text, error) != ReportRead::Read) {
      emit Skipped(path, error);
      continue;
    }
    if (!DecodeInPlace(text).hasText) {
      emit Skipped(path, QStringLiteral("it holds no text"));
      continue;
    }
    const QDateTime written = QDateTime::fromMSecsSinceEpoch(stamp.mtimeNs / 1000000);
    emit LogRead(path, QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())), written);
    return;
  }
}

void LogFolderWatcher::LookForFolder() {
  if (folder_.isEmpty() || !gone_)
    return;
  bool present = false;
  const std::map<QString, Stamp> now = Listing(&present);
  if (!present) {
    retry_->start(retryMs_);
    return;
  }
  // A folder made again is a new folder: every log in it is news.
  gone_ = false;
  seen_.clear();
  Watch();
  emit FolderBack(folder_);
  Scan();
}

} // namespace kelvo
