// A followed log folder, in the real window: a tester's log is read into the
// find panel once it is whole, the newest of a burst, never a file that is
// not text, and the folder is followed again after it went and came back.
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "UiTestSupport.h"
#include "app/TesterLink.h"
#include "platform/LogFolderWatcher.h"
#include "ui/commands/Commands.h"
#include "ui/panels/find/FindPanel.h"

using namespace kelvo;
using namespace kelvo::test;

namespace {

// Opens the file in the given mode and writes all the bytes. The default WriteOnly empties a file
// that is already there, while Append adds to its end. A failed check returns from this helper
// only: the failure is recorded, but the calling test carries on past the call.
void Write(const QString &path, const QByteArray &bytes, QIODevice::OpenMode mode = QIODevice::WriteOnly) {
  QFile f(path);
  QVERIFY(f.open(mode));
  QCOMPARE(f.write(bytes), bytes.size());
}

} // namespace

// Each test gets a fresh temporary folder with an empty "logs" folder inside it, and a window on a
// one-part board whose watcher has shortened settle and retry intervals. cleanup closes the window
// before the folder is removed.
class LogFolderTest : public QObject, public WindowOnBoard {
  Q_OBJECT

  std::unique_ptr<TempDir> logs_;
  // logs_ is made in init, so this is only valid inside a test or after init has run.
  QString LogDir() const { return QString::fromStdString(logs_->Path()) + QStringLiteral("/logs"); }
  QString Log(const QString &name) const { return LogDir() + QLatin1Char('/') + name; }
  // Reached through the window each time, so after CloseWindow and MakeWindow it is the new
  // window's watcher.
  LogFolderWatcher &Watcher() { return form->Link().Watcher(); }
  FindPanel *Panel() { return form->Finder().Panel(); }

private slots:
  // The folder is made before the window, and the remembered followed folder is emptied before
  // MakeWindow, so the window starts out following nothing.
  void init() {
    logs_ = std::make_unique<TempDir>();
    QVERIFY(QDir().mkpath(LogDir()));
    // No folder remembered from an earlier run.
    QVERIFY(settings::SetValue(QStringLiteral("tester/followedFolder"), QString()).isEmpty());
    MakeWindow(OnePartBoard("U1"), false);
    QVERIFY(ShowWindow());
    // The waits below are timed against these values: 100 ms between pieces is under the 200 ms
    // settle, and 400 ms is two settle intervals.
    Watcher().SetSettleMs(200);
    Watcher().SetRetryMs(100);
  }
  void cleanup() {
    CloseWindow();
    logs_.reset();
  }

  // Eight pieces 100 ms apart keep the file changing for about 800 ms, and no gap reaches the 200
  // ms settle. A single LogRead is expected, carrying all eight lines together.
  void aLogWrittenSlowlyInPiecesIsReadOnceWhole() {
    Watcher().Follow(LogDir());
    QSignalSpy read(&Watcher(), &LogFolderWatcher::LogRead);
    QByteArray whole;
    // Pieces closer together than the settle interval, each flushed on its own.
    for (int piece = 0; piece < 8; ++piece) {
      const QByteArray line = QByteArray("step ") + QByteArray::number(piece) + " U1.1 open FAIL\n";
      Write(Log(QStringLiteral("unit-7.log")), line, QIODevice::Append);
      whole += line;
      QTest::qWait(100);
    }
    QTRY_COMPARE_WITH_TIMEOUT(read.size(), 1, 5000);
    // Three settle intervals with the file unchanged: a second read would show up here.
    QTest::qWait(600); // no second read of the same file
    QCOMPARE(read.size(), 1);
    QVERIFY(Panel() && Panel()->IsOpen());
    QCOMPARE(Panel()->Text(), QString::fromLatin1(whole));
    QVERIFY2(Panel()->windowTitle().contains(QStringLiteral("unit-7.log")), qPrintable(Panel()->windowTitle()));
    // Once matched, the first found row is gone to: its pin is picked.
    QTRY_VERIFY(form->Finder().Session().ResultIsCurrent() && !form->Finder().Session().Matching());
    QTRY_VERIFY2(form->StatusText(0).contains(QStringLiteral("U1")), qPrintable(form->StatusText(0)));
  }

  // A log already in the folder when following starts is not read. A log written under a hidden
  // ".part" name and then renamed onto station.log is read, and the signal's first argument is the
  // renamed-to path.
  void aLogReplacedByARenameIsRead() {
    Write(Log(QStringLiteral("station.log")), "U1.1 old unit\n");
    Watcher().Follow(LogDir());
    QSignalSpy read(&Watcher(), &LogFolderWatcher::LogRead);
    QTest::qWait(400);
    QCOMPARE(read.size(), 0); // what was there before is not news
    Write(Log(QStringLiteral(".station.log.part")), "U1.1 new unit FAIL\n");
    QVERIFY(::rename(QFile::encodeName(Log(QStringLiteral(".station.log.part"))).constData(),
                     QFile::encodeName(Log(QStringLiteral("station.log"))).constData()) == 0);
    QTRY_COMPARE_WITH_TIMEOUT(read.size(), 1, 5000);
    QCOMPARE(read.at(0).at(0).toString(), Log(QStringLiteral("station.log")));
    QCOMPARE(Panel()->Text(), QStringLiteral("U1.1 new unit FAIL\n"));
  }

  // Twenty files 45 ms apart arrive in about 900 ms, each one within the 200 ms settle of the one
  // before. Only one read is expected, and it is of the last file. The names are zero-padded to
  // two digits: unit-00 up to unit-19.
  void twentyLogsInOneSecondGiveTheNewest() {
    Watcher().Follow(LogDir());
    QSignalSpy read(&Watcher(), &LogFolderWatcher::LogRead);
    for (int unit = 0; unit < 20; ++unit) {
      Write(Log(QStringLiteral("unit-%1.log").arg(unit, 2, 10, QLatin1Char('0'))),
            QByteArray("U1.1 FAIL unit ") + QByteArray::number(unit) + "\n");
      QTest::qWait(45);
    }
    QTRY_COMPARE_WITH_TIMEOUT(read.size(), 1, 5000);
    QTest::qWait(500);
    QCOMPARE(read.size(), 1);
    QCOMPARE(read.at(0).at(0).toString(), Log(QStringLiteral("unit-19.log")));
    QCOMPARE(Panel()->Text(), QStringLiteral("U1.1 FAIL unit 19\n"));
  }

  // Each case makes its file in turn, and each must raise Skipped with that file's path and a
  // status message naming it, never LogRead. binary.log is ten control bytes repeated 200 times
  // (2000 bytes), fifo.log is a named pipe, and huge.log is one line extended to 200 << 20 =
  // 209,715,200 bytes.
  void filesThatAreNotTextAreSkippedAndSaidSo() {
    Watcher().Follow(LogDir());
    QSignalSpy read(&Watcher(), &LogFolderWatcher::LogRead);
    QSignalSpy skipped(&Watcher(), &LogFolderWatcher::Skipped);
    struct Case {
      const char *name;
      std::function<void(const QString &)> make;
    };
    const Case cases[] = {
        {"binary.log",
         [](const QString &p) { Write(p, QByteArray("\x01\x02\x03\x04\x05\x06\x07\x08\x0e\x0f").repeated(200)); }},
        {"fifo.log", [](const QString &p) { QVERIFY(::mkfifo(QFile::encodeName(p).constData(), 0600) == 0); }},
        {"huge.log",
         [](const QString &p) {
           Write(p, "U1.1 FAIL\n");
           // truncate grows the file without writing data, so it takes almost no disk space.
           QVERIFY(::truncate(QFile::encodeName(p).constData(), off_t{200} << 20) == 0); // sparse
         }},
    };
    for (const Case &c : cases) {
      qInfo("case %s", c.name);
      const QString path = Log(QString::fromLatin1(c.name));
      c.make(path);
      // Checking the last skipped path, not just the count, makes each case wait for its own skip.
      QTRY_VERIFY_WITH_TIMEOUT(!skipped.isEmpty() && skipped.last().at(0).toString() == path, 5000);
      QVERIFY2(form->StatusMessage().contains(QString::fromLatin1(c.name)), qPrintable(form->StatusMessage()));
      QCOMPARE(read.size(), 0);
    }
    // Exactly one skip per case: no file is skipped twice.
    QCOMPARE(skipped.size(), 3);
    // The window is still live and the next log is read.
    Write(Log(QStringLiteral("good.log")), "U1.1 FAIL\n");
    QTRY_COMPARE_WITH_TIMEOUT(read.size(), 1, 5000);
    QCOMPARE(Panel()->Text(), QStringLiteral("U1.1 FAIL\n"));
  }

  // The 300 ms gap lets the watcher report the folder gone before it comes back. Only a log
  // written after "is back" is shown, and it must be read.
  void aFolderRemovedAndMadeAgainIsFollowedAgain() {
    Watcher().Follow(LogDir());
    QSignalSpy read(&Watcher(), &LogFolderWatcher::LogRead);
    QVERIFY(QDir(LogDir()).removeRecursively());
    QTRY_VERIFY_WITH_TIMEOUT(form->StatusMessage().contains(QStringLiteral("is not there")), 5000);
    QTest::qWait(300);
    QVERIFY(QDir().mkpath(LogDir()));
    QTRY_VERIFY_WITH_TIMEOUT(form->StatusMessage().contains(QStringLiteral("is back")), 5000);
    Write(Log(QStringLiteral("after.log")), "U1.1 FAIL after\n");
    QTRY_COMPARE_WITH_TIMEOUT(read.size(), 1, 5000);
    QCOMPARE(Panel()->Text(), QStringLiteral("U1.1 FAIL after\n"));
  }

  // The folder question is answered by a lambda, so running the command follows LogDir without a
  // dialog. The new window follows nothing until it is shown, which shows the remembered folder is
  // taken up at showing rather than at construction.
  void theFolderChosenIsFollowedAgainAtTheNextStart() {
    form->Link().SetFolderQuestion([this](const QString &) { return LogDir(); });
    form->Run(CommandId::FollowLogFolder);
    QCOMPARE(Watcher().Folder(), LogDir());
    CloseWindow();
    MakeWindow(OnePartBoard("U1"), false);
    QVERIFY(form->Link().Watcher().Folder().isEmpty());
    QVERIFY(ShowWindow());
    QCOMPARE(form->Link().Watcher().Folder(), LogDir());
  }
};

QTEST_MAIN(LogFolderTest)
#include "log_folder_test.moc"
