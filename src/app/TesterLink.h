// The tester's way into the open window, with no hands on the keyboard: a
// followed log folder, whose newest settled log is read into the find panel,
// and the window's local socket, through which a second start of the program
// (a tester's "after test" script) hands over its report instead of opening
// a window of its own. Either way the rows show, the first found one is gone
// to, and the window comes to the front for a request.
//
// The socket lies in the user's runtime folder and only this user may open
// it; a peer of another user is refused all the same. A socket left by a
// window that crashed is taken over.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <vector>

#include "app/RemoteRequest.h"

class QLocalServer;

namespace kelvo {

class LogFolderWatcher;
class MainWindow;

class TesterLink : public QObject {
  Q_OBJECT

public:
  explicit TesterLink(MainWindow &window);
  ~TesterLink() override;

  // Listens at `path` (LinkPath()) for requests; false when another window
  // of this user listens there already or the socket cannot be made.
  bool Serve(const QString &path);
  QString ServedPath() const;

  // Follows a log folder; `pattern` a wildcard on names, empty for all.
  void Follow(const QString &folder, const QString &pattern = {});
  LogFolderWatcher &Watcher() { return *watcher_; }
  // Follow a log folder…: asks for one and remembers it for the next start.
  void ChooseFolderToFollow();
  // Asks which folder to follow, starting at `current`; empty for Cancel.
  using FolderQuestion = std::function<QString(const QString &current)>;
  void SetFolderQuestion(FolderQuestion ask) { ask_ = std::move(ask); }

  // What the command line asked the first window to show.
  void SetStartRequest(const RemoteRequest &request) { waiting_.push_back({request, {}}); }
  // At the window's start-up: the remembered folder followed, unless one is
  // already; the requests that came before shown.
  void StartUp();

  // Shows a request: its board loaded if it is another, its rows, the
  // window to the front; `done` gets the exit status once the rows are in.
  void Show(const RemoteRequest &request, std::function<void(int)> done);

private:
  void TakeConnection();
  void ShowLogFile(const QString &path, const QString &text, const QDateTime &written);

  MainWindow &window_;
  LogFolderWatcher *watcher_ = nullptr;
  QLocalServer *server_ = nullptr;
  FolderQuestion ask_;
  bool started_ = false;
  struct Waiting {
    RemoteRequest request;
    std::function<void(int)> done;
  };
  std::vector<Waiting> waiting_; // until the window has started up
};

} // namespace kelvo
