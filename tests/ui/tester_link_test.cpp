// One window per user, driven from outside: a second start of the real
// program hands its report to the window open in this test, which shows the
// rows, and ends with the status they give; with no window open it opens
// one, also over a socket left by a window that crashed; another user's
// socket is never talked to, and another user's request never shown.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <csignal>
#include <grp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include "UiTestSupport.h"
#include "app/RemoteRequest.h"
#include "app/TesterLink.h"
#include "board/BoardFiles.h"
#include "ui/panels/find/FindPanel.h"

using namespace kelvo;
using namespace kelvo::test;

namespace {

// A Unix socket bound at `path`, listening or (with `close`) left behind.
int BindAt(const std::string &path, bool close) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  std::snprintf(a.sun_path, sizeof a.sun_path, "%s", path.c_str());
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 || ::listen(fd, 4) != 0)
    return -1;
  if (close) {
    ::close(fd);
    return 0;
  }
  return fd;
}

// Becomes the user "nobody"; false when this process cannot.
bool BecomeNobody() { return ::setgroups(0, nullptr) == 0 && ::setgid(65534) == 0 && ::setuid(65534) == 0; }

} // namespace

class TesterLinkTest : public QObject, public WindowOnBoard {
  Q_OBJECT

  std::unique_ptr<TempDir> runtime_;
  std::unique_ptr<TempDir> files_;
  QString File(const char *name) const { return QString::fromStdString(files_->File(name)); }

  // The real program as the second start, with this test's runtime folder
  // and no display: it can only hand over, never open a window.
  int SecondStart(const QStringList &args, QString *err = nullptr) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString::fromStdString(runtime_->Path()));
    p.setProcessEnvironment(env);
    p.start(qEnvironmentVariable("KELVO_BIN"), args);
    // The window answers from this test's event loop: keep it turning.
    if (!QTest::qWaitFor([&] { return p.state() == QProcess::NotRunning; }, 30000)) {
      p.kill();
      p.waitForFinished();
      return -1;
    }
    if (err)
      *err = QString::fromUtf8(p.readAllStandardError());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  }

  // Waits for a forked child, turning the event loop meanwhile.
  static int Reap(pid_t child) {
    int status = 0;
    if (!QTest::qWaitFor([&] { return ::waitpid(child, &status, WNOHANG) == child; }, 30000))
      return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

private slots:
  void initTestCase() { QVERIFY(!qEnvironmentVariableIsEmpty("KELVO_BIN")); }

  void init() {
    runtime_ = std::make_unique<TempDir>();
    files_ = std::make_unique<TempDir>();
    ::chmod(runtime_->Path().c_str(), 0700);
    qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(runtime_->Path()));
    MakeWindow(OnePartBoard("U1"), false);
    QVERIFY(ShowWindow());
  }
  void cleanup() {
    CloseWindow();
    runtime_.reset();
    files_.reset();
  }

  void aSecondProcessHandsOverItsReportAndEndsWithItsStatus() {
    QVERIFY(form->Link().Serve(LinkPath()));
    struct Case {
      const char *name;
      QByteArray report;
      int status;
    };
    const Case cases[] = {{"all on the board", "U1.1 open FAIL\n", kShownAllFound},
                          {"some not on the board", "U1.1 open FAIL\nR999 open FAIL\n", kShownSomeMissing},
                          {"named nothing", "the fixture was cold today\n", kShownNothingNamed}};
    const QString board = QString::fromStdString(dir->Path());
    for (const Case &c : cases) {
      qInfo("case %s", c.name);
      const QString report = File("unit.log");
      {
        QFile f(report);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(c.report);
      }
      QString err;
      QCOMPARE(SecondStart({board, QStringLiteral("--report"), report}, &err), c.status);
      QVERIFY2(err.isEmpty(), qPrintable(err));
      QVERIFY(form->Finder().Panel() && form->Finder().Panel()->IsOpen());
      QCOMPARE(form->Finder().Panel()->Text(), QString::fromLatin1(c.report));
      QVERIFY(form->Finder().Panel()->windowTitle().contains(QStringLiteral("unit.log")));
    }
    // --find, with no report, the same way.
    QCOMPARE(SecondStart({board, QStringLiteral("--find"), QStringLiteral("U1.1")}), kShownAllFound);
    QCOMPARE(form->Finder().Panel()->Text(), QStringLiteral("U1.1"));
  }

  void aSecondProcessNamingAnotherBoardHasItLoaded() {
    QVERIFY(form->Link().Serve(LinkPath()));
    TempDir other;
    WriteBoard(other.Path(), OnePartBoard("U7"));
    QFile f(File("u7.log"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("U7.1 short FAIL\n");
    f.close();
    QCOMPARE(SecondStart({QString::fromStdString(other.Path()), QStringLiteral("--report"), File("u7.log")}),
             kShownAllFound);
    QCOMPARE(form->State().DataDir, BoardFolder(other.Path()));
    QCOMPARE(form->Finder().Panel()->Text(), QStringLiteral("U7.1 short FAIL\n"));
  }

  void withNoWindowOpenItOpensOneEvenOverASocketLeftBehind() {
    // A window that crashed left its socket: nobody listens on it.
    const std::string link = QFile::encodeName(LinkPath()).toStdString();
    QCOMPARE(BindAt(link, true), 0);
    QFile f(File("first.log"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("U1.1 FAIL\n");
    f.close();
    TempDir config;
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString::fromStdString(runtime_->Path()));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), QString::fromStdString(config.Path()));
    env.insert(QStringLiteral("XDG_DATA_HOME"), QString::fromStdString(config.Path()));
    p.setProcessEnvironment(env);
    p.start(qEnvironmentVariable("KELVO_BIN"),
            {QString::fromStdString(dir->Path()), QStringLiteral("--report"), File("first.log")});
    // The new window takes the socket over and answers a third start.
    HandOver handed;
    (void)QTest::qWaitFor(
        [&] {
          handed = HandOverRequest(link, RemoteRequest{{}, "U1.1 FAIL R999 FAIL\n", "third"}, 10000);
          return handed.outcome == HandOver::Outcome::Answered || p.state() == QProcess::NotRunning;
        },
        20000);
    const bool running = p.state() == QProcess::Running;
    p.kill();
    p.waitForFinished();
    QVERIFY2(running, p.readAllStandardError().constData());
    QCOMPARE(int(handed.outcome), int(HandOver::Outcome::Answered));
    QCOMPARE(handed.status, kShownSomeMissing);
  }

  void anotherUsersSocketIsNeverUsed() {
    if (::getuid() != 0)
      QSKIP("needs root to run a server as another user");
    TempDir shared;
    ::chmod(shared.Path().c_str(), 0777);
    const std::string path = shared.File("kelvo-window");
    int ready[2];
    QVERIFY(::pipe(ready) == 0);
    const pid_t child = ::fork();
    if (child == 0) {
      // Another user's server that would answer "all found" to anything.
      ::alarm(20);
      if (!BecomeNobody())
        ::_exit(3);
      const int fd = BindAt(path, false);
      ::write(ready[1], "r", 1);
      for (;;) {
        const int c = ::accept(fd, nullptr, nullptr);
        char buffer[4096];
        pollfd in{c, POLLIN, 0};
        while (::poll(&in, 1, 200) > 0 && ::read(c, buffer, sizeof buffer) > 0) {
        }
        ::write(c, "\0", 1);
        ::close(c);
      }
    }
    char r = 0;
    QCOMPARE(::read(ready[0], &r, 1), ssize_t{1});
    struct stat st {};
    QVERIFY(::stat(path.c_str(), &st) == 0 && st.st_uid == 65534);
    const HandOver handed = HandOverRequest(path, RemoteRequest{{}, "U1.1 FAIL\n", "secret"}, 3000);
    ::kill(child, SIGKILL);
    Reap(child);
    ::close(ready[0]);
    ::close(ready[1]);
    QCOMPARE(int(handed.outcome), int(HandOver::Outcome::NoWindow));
    QVERIFY(!handed.why.isEmpty());
  }

  void anotherUsersRequestIsNeverShown() {
    if (::getuid() != 0)
      QSKIP("needs root to connect as another user");
    // A socket that another user can reach, as a careless folder might let them.
    TempDir shared;
    ::chmod(shared.Path().c_str(), 0777);
    const QString path = QString::fromStdString(shared.File("kelvo-window"));
    QVERIFY(form->Link().Serve(path));
    QVERIFY(::chmod(QFile::encodeName(path).constData(), 0777) == 0);
    const QByteArray request = EncodeRequest(RemoteRequest{{}, "U1.1 planted FAIL\n", "intruder"});
    const std::string where = QFile::encodeName(path).toStdString();
    const pid_t child = ::fork();
    if (child == 0) {
      ::alarm(20);
      if (!BecomeNobody())
        ::_exit(3);
      const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
      sockaddr_un a{};
      a.sun_family = AF_UNIX;
      std::snprintf(a.sun_path, sizeof a.sun_path, "%s", where.c_str());
      if (::connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0)
        ::_exit(4);
      ::send(fd, request.constData(), static_cast<size_t>(request.size()), MSG_NOSIGNAL);
      pollfd in{fd, POLLIN, 0};
      char status = 0;
      // An answer means the request was taken.
      ::_exit(::poll(&in, 1, 10000) > 0 && ::read(fd, &status, 1) == 1 ? 1 : 0);
    }
    QCOMPARE(Reap(child), 0);
    QVERIFY(!form->Finder().Panel() || !form->Finder().Panel()->Text().contains(QStringLiteral("planted")));
    QCOMPARE(form->StatusMessage(), QStringLiteral("A request from another user was refused"));
  }
};

QTEST_MAIN(TesterLinkTest)
#include "tester_link_test.moc"
