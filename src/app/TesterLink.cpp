/*
 * Connects the window to two sources of logs. A LogFolderWatcher's signals become find-panel logs
 * and status messages, and a local server's connections carry requests from a second start. Each
 * connection has its peer's user checked, is buffered until DecodeRequest has a whole request, and
 * goes to Show with a callback that writes the status byte back. Show queues requests until
 * StartUp has run. After that it loads the requested board when needed, puts the text into the
 * find panel, and answers once the panel's marks show the result for that text, or after kMatchMs.
 */
#include "app/TesterLink.h"

#include <QDateTime>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QTimer>
#include <memory>

#include "app/BoardSession.h"
#include "app/MainWindow.h"
#include "board/BoardFiles.h"
#include "platform/LogFolderWatcher.h"
#include "platform/UserSettings.h"
#include "ui/panels/find/FindController.h"
#include "ui/panels/find/FindPanel.h"

namespace kelvo {

namespace {

const QString kFollowedKey = QStringLiteral("tester/followedFolder");
const QString kPatternKey = QStringLiteral("tester/followedPattern");

// How long a request may take to come in whole, and its rows to be matched.
constexpr int kRequestMs = 10000;
constexpr int kMatchMs = 60000;

} // namespace

TesterLink::TesterLink(MainWindow &window) : QObject(&window), window_(window) {
  watcher_ = new LogFolderWatcher(this);
  connect(watcher_, &LogFolderWatcher::LogRead, this, &TesterLink::ShowLogFile);
  connect(watcher_, &LogFolderWatcher::Skipped, this, [this](const QString &path, const QString &why) {
    window_.ShowMessage(QStringLiteral("Not read: %1: %2").arg(QFileInfo(path).fileName(), why));
  });
  connect(watcher_, &LogFolderWatcher::FolderGone, this, [this](const QString &folder) {
    window_.ShowMessage(
        QStringLiteral("The log folder %1 is not there; it is followed again when it comes back").arg(folder), 60000);
  });
  connect(watcher_, &LogFolderWatcher::FolderBack, this, [this](const QString &folder) {
    window_.ShowMessage(QStringLiteral("The log folder %1 is back and followed again").arg(folder));
  });
}

TesterLink::~TesterLink() = default;

bool TesterLink::Serve(const QString &path) {
  if (server_)
    return true;
  // A window of this user that answers keeps the socket, and so does
  // another user's; one that nobody listens on any more (a window that
  // crashed) is taken over.
  const HandOver probe = HandOverRequest(QFile::encodeName(path).toStdString(), {}, 0);
  if (probe.outcome != HandOver::Outcome::NoWindow || !probe.why.isEmpty())
    return false;
  QLocalServer::removeServer(path);
  auto *server = new QLocalServer(this);
  // Only this user may open the socket.
  server->setSocketOptions(QLocalServer::UserAccessOption);
  if (!server->listen(path)) {
    delete server;
    return false;
  }
  server_ = server;
  connect(server_, &QLocalServer::newConnection, this, &TesterLink::TakeConnection);
  return true;
}

QString TesterLink::ServedPath() const { return server_ ? server_->fullServerName() : QString(); }

void TesterLink::TakeConnection() {
  // One newConnection signal can stand for several connections, so all pending ones are taken
  // here.
  while (QLocalSocket *socket = server_->nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    if (!PeerIsThisUser(static_cast<int>(socket->socketDescriptor()))) {
      window_.ShowMessage(QStringLiteral("A request from another user was refused"));
      socket->abort();
      socket->deleteLater();
      continue;
    }
    // Shared by the timeout and the readyRead handler, so it lives as long as either of them may
    // still run.
    struct Incoming {
      QByteArray bytes;
      bool taken = false;
    };
    auto incoming = std::make_shared<Incoming>();
    QTimer::singleShot(kRequestMs, socket, [socket, incoming] {
      if (!incoming->taken)
        socket->abort(); // it never came whole
    });
    connect(socket, &QLocalSocket::readyRead, this, [this, socket, incoming] {
      if (incoming->taken) {
        socket->readAll(); // nothing more is asked for on one connection
        return;
      }
      incoming->bytes.append(socket->readAll());
      RemoteRequest request;
      const Decoded decoded = DecodeRequest(incoming->bytes, request);
      if (decoded == Decoded::NeedMore)
        return;
      // Set on Bad as well, so the request timeout leaves this connection alone and later bytes
      // are thrown away. Clearing the buffer releases what may be a whole report.
      incoming->taken = true;
      incoming->bytes = QByteArray();
      if (decoded == Decoded::Bad) {
        socket->abort();
        return;
      }
      // Becomes null if the socket is deleted, as on disconnect, before the rows are matched; the
      // answer is then dropped.
      QPointer<QLocalSocket> answer(socket);
      Show(request, [answer](int status) {
        if (!answer)
          return;
        const char byte = static_cast<char>(status);
        answer->write(&byte, 1);
        answer->flush();
        answer->disconnectFromServer();
      });
    });
  }
}

void TesterLink::Follow(const QString &folder, const QString &pattern) {
  watcher_->Follow(QFileInfo(folder).absoluteFilePath(), pattern);
  if (watcher_->Following() && QFileInfo(folder).isDir())
    window_.ShowMessage(QStringLiteral("Following the log folder %1").arg(watcher_->Folder()));
}

void TesterLink::ChooseFolderToFollow() {
  const QString current = watcher_->Folder();
  const QString chosen =
      ask_ ? ask_(current)
           : QFileDialog::getExistingDirectory(&window_, QStringLiteral("Follow a log folder"), current);
  if (chosen.isEmpty())
    return;
  // The pattern remembered earlier is reused; nothing shown here ever stores one.
  const QString pattern = settings::Value(kPatternKey, QString()).toString();
  Follow(chosen, pattern);
  if (const QString problem = settings::SetValue(kFollowedKey, watcher_->Folder()); !problem.isEmpty())
    window_.ShowMessage(QStringLiteral("The log folder is followed but cannot be remembered: %1").arg(problem));
}

void TesterLink::StartUp() {
  if (started_)
    return;
  started_ = true;
  if (!watcher_->Following()) {
    const QString remembered = settings::Value(kFollowedKey, QString()).toString();
    if (!remembered.isEmpty())
      Follow(remembered, settings::Value(kPatternKey, QString()).toString());
  }
  // Moved out first, because started_ is now set and Show must show each request instead of
  // queueing it again.
  std::vector<Waiting> waiting = std::move(waiting_);
  waiting_.clear();
  // Requests from SetStartRequest have no `done`, and Show calls `done` directly when a board
  // fails, so they get one that does nothing.
  for (Waiting &w : waiting)
    Show(
        w.request, w.done ? std::move(w.done) : [](int) {});
}

void TesterLink::ShowLogFile(const QString &path, const QString &text, const QDateTime &written) {
  const QString source =
      QFileInfo(path).fileName() + QStringLiteral(", ") + written.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  window_.RunCommand([&] { window_.Finder().ShowLog(text, source); });
  window_.ShowMessage(QStringLiteral("Read the log %1").arg(source));
}

void TesterLink::Show(const RemoteRequest &request, std::function<void(int)> done) {
  if (!started_) {
    // The board the window starts with comes first; this goes over it.
    waiting_.push_back({request, std::move(done)});
    return;
  }
  if (!request.folder.empty() && BoardFolder(request.folder) != window_.State().DataDir)
    window_.RunCommand([&] { window_.Session().LoadFolder(request.folder); });
  // A requested folder that did not load answers kShownFailed at once, without touching the find
  // panel.
  if (!request.folder.empty() && !window_.CommandSet().BoardShown()) {
    done(kShownFailed);
    return;
  }
  FindController &finder = window_.Finder();
  window_.RunCommand([&] {
    finder.ShowLog(QString::fromLatin1(request.text.data(), static_cast<qsizetype>(request.text.size())),
                   QString::fromUtf8(request.source.data(), static_cast<qsizetype>(request.source.size())));
  });
  // To the front, also from a minimised window.
  window_.setWindowState((window_.windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
  window_.show();
  window_.raise();
  window_.activateWindow();

  // The answer is the rows of this text, once they are matched.
  const std::string expected = finder.Session().Text();
  // The marks signal and the timer both hold `finish`, and whichever comes first calls `done`;
  // exchange empties it, so it runs at most once.
  auto answer = std::make_shared<std::function<void(int)>>(std::move(done));
  auto waiting = std::make_shared<QMetaObject::Connection>();
  auto finish = [answer, waiting](int status) {
    QObject::disconnect(*waiting);
    if (*answer)
      std::exchange(*answer, {})(status);
  };
  *waiting = connect(finder.Panel(), &FindPanel::MarksChanged, this, [&finder, expected, finish] {
    const FindSession &session = finder.Session();
    if (session.Text() != expected)
      return finish(kShownFailed); // another text came first
    // Marks also change while matching is under way, so the answer waits until matching is over
    // and the result belongs to the current text.
    if (!session.Matching() && session.ResultIsCurrent())
      finish(ExitStatusOf(session.Result()));
  });
  // After kMatchMs with no answer the client gets kShownFailed; `this` as context drops the timer
  // if the link is destroyed first.
  QTimer::singleShot(kMatchMs, this, [finish] { finish(kShownFailed); });
}

} // namespace kelvo
