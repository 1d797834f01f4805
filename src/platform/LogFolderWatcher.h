// A followed log folder: the folder a tester writes one log per unit into.
// When a log appears there (or one is replaced, by a rename or in place) and
// has stopped growing, its text is handed on, once, whole.
//
// A tester writes a log in pieces; reading it half-way would show the
// previous unit's half of the story, so a file is read only after its size,
// time and identity stayed the same over the settle interval, checked again
// every time anything in the folder moves. A burst of logs (a panel of units
// tested at once) gives the newest, by time and then by name: the one the
// technician has in hand. What is not an ordinary text file (a named pipe,
// a device, a file over the report limit, binary data) is skipped and said
// so; nothing here ever blocks on a file. Files there when the following
// starts are taken as read; a folder that goes is said so and looked for
// again until it comes back, and then all of it is new.
#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <cstdint>
#include <map>

class QFileSystemWatcher;
class QTimer;

namespace kelvo {

class LogFolderWatcher : public QObject {
  Q_OBJECT

public:
  explicit LogFolderWatcher(QObject *parent = nullptr);
  ~LogFolderWatcher() override;

  // Follows `folder`; `pattern` is a wildcard on file names ("*.log"),
  // empty for every file. Following another folder stops the first.
  void Follow(const QString &folder, const QString &pattern = {});
  void Stop();
  QString Folder() const { return folder_; }
  bool Following() const { return !folder_.isEmpty(); }

  // How long a file must stay the same before it is read, and how often a
  // folder that went is looked for.
  void SetSettleMs(int ms) { settleMs_ = ms; }
  void SetRetryMs(int ms) { retryMs_ = ms; }

signals:
  // A log has settled and was read: its path, its text (8-bit, one byte a
  // character, as the finder reads it) and when it was last written.
  void LogRead(const QString &path, const QString &text, const QDateTime &written);
  // A file that changed was not read, and why ("it holds no text").
  void Skipped(const QString &path, const QString &why);
  // The folder went away, or came back and is followed again.
  void FolderGone(const QString &folder);
  void FolderBack(const QString &folder);

private:
  // What tells one state of a file from another.
  struct Stamp {
    std::int64_t size = -1;
    std::int64_t mtimeNs = 0;
    std::uint64_t inode = 0;
    std::uint64_t device = 0;
    bool operator==(const Stamp &) const = default;
  };
  struct Pending {
    Stamp stamp;
    bool stable = false; // seen the same at the last check
  };

  void Scan();
  void Settle();
  void Watch();
  void LookForFolder();
  std::map<QString, Stamp> Listing(bool *present) const;
  void Take(const std::map<QString, Stamp> &settled);

  QString folder_;
  QString pattern_;
  int settleMs_ = 300;
  int retryMs_ = 1000;
  bool gone_ = false;
  QFileSystemWatcher *watcher_ = nullptr;
  QTimer *settle_ = nullptr;
  QTimer *retry_ = nullptr;
  std::map<QString, Stamp> seen_;     // by file name: what was read or skipped, or was there at the start
  std::map<QString, Pending> moving_; // by file name: changed, not settled yet
};

} // namespace kelvo
