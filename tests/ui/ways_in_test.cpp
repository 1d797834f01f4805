// Boards in: the command line, the last folder, drag and drop, and what a
// failed load says.
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QMimeData>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTest>
#include <QToolButton>
#include <QUrl>
#include <array>
#include <filesystem>
#include <memory>

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include "BoardWriter.h"
#include "UiTestSupport.h"
#include "app/CommandLine.h"
#include "app/MainWindow.h"
#include "board/BoardFiles.h"
#include "support/TempDir.h"
#include "ui/dialogs/ComponentSearchDialog.h"
#include "ui/dialogs/FolderDialog.h"
#include "ui/dialogs/ProbeSearchDialog.h"

using namespace kelvo;
using kelvo::test::AnswerMessageBox;
using kelvo::test::SeenBox;
using kelvo::test::TempDir;
using kelvo::test::WhenModal;

namespace {

// Builds a one-part board named by `part`, "U1" unless given; folders written with "Q7" let a test
// tell from Pins[1].Part which folder was actually loaded.
BoardDescription Board(const char *part = "U1") { return kelvo::test::OnePartBoard(part); }

// Counts the times a file in `folder` named `name` is saved: the settings
// are written to a file of their own and renamed into place, one event for
// each save however close together two come. (Opening the file to write, as
// the settings also do, is no save.)
// Whether the process waits for events: its main thread asleep in poll, as
// an event loop with nothing to do is.
bool WaitsForEvents(qint64 pid) {
  // /proc/<pid>/wchan names the kernel function the process's main thread sleeps in; a poll-family
  // name there means it is idle. If the file cannot be opened, as after the process has gone, the
  // answer is false and the caller's loop runs on to its other limits.
  QFile wchan(QStringLiteral("/proc/%1/wchan").arg(pid));
  return wchan.open(QIODevice::ReadOnly) && wchan.readAll().contains("poll");
}

// Watches one folder through inotify and counts IN_MOVED_TO events whose name matches; the count
// is cumulative, so each Count() adds only the events that arrived since the last call.
class FileWrites {
public:
  // Non-blocking, so Count() returns once the queue is empty instead of waiting; close-on-exec, so
  // a program started afterwards does not inherit the descriptor.
  FileWrites(const std::string &folder, std::string name)
      : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)), name_(std::move(name)) {
    // Only a rename into the folder is watched, so writing the file in place adds nothing. If
    // inotify_init1 failed, fd_ is -1, this call fails too and watch_ stays -1.
    watch_ = ::inotify_add_watch(fd_, folder.c_str(), IN_MOVED_TO);
  }
  // Closing the inotify descriptor also drops the watch.
  ~FileWrites() { ::close(fd_); }
  // Copying is removed because two copies would both close the same descriptor.
  FileWrites(const FileWrites &) = delete;
  FileWrites &operator=(const FileWrites &) = delete;

  // Both the instance and the watch must exist; the caller checks this before trusting any count.
  [[nodiscard]] bool Watching() const { return fd_ >= 0 && watch_ >= 0; }
  // Drains every pending event and returns the running total.
  int Count() {
    // The buffer is aligned for inotify_event, so casting at each record offset stays aligned.
    alignas(inotify_event) std::array<char, 4096> buffer{};
    // On an empty queue, read gives -1 with EAGAIN, which ends the loop.
    for (ssize_t n; (n = ::read(fd_, buffer.data(), buffer.size())) > 0;)
      for (ssize_t at = 0; at < n;) {
        const auto *e = reinterpret_cast<const inotify_event *>(buffer.data() + at);
        // A record with len 0 concerns the watched folder itself and has no name. The kernel pads
        // the name with NULs, so comparing against the C string matches the file name alone.
        if (e->len > 0 && name_ == e->name)
          ++count_;
        // Each record is its fixed header followed by len bytes of name, so this steps to the next
        // record.
        at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
      }
    // Events counted on earlier calls stay counted, so the total never goes down.
    return count_;
  }

private:
  // The inotify descriptor, -1 if creating it failed.
  int fd_;
  int watch_ = -1;
  std::string name_;
  // Total of matching saves since construction.
  int count_ = 0;
};

// Feeds the parser an argv as main would see it, with the program name first, so argc counts it.
CommandLine Parse(const QStringList &args) {
  // The byte arrays must outlive the parse, because argv holds pointers into them; pointers are
  // taken only after every array is in place.
  std::vector<QByteArray> bytes;
  for (const QString &a : args)
    bytes.push_back(a.toLatin1());
  std::vector<const char *> argv{"kelvo"};
  for (const QByteArray &b : bytes)
    argv.push_back(b.constData());
  return ParseCommandLine(static_cast<int>(argv.size()), argv.data());
}

// A drag of `urls` as a file manager offers it.
std::unique_ptr<QMimeData> Urls(const QList<QUrl> &urls) {
  auto data = std::make_unique<QMimeData>();
  data->setUrls(urls);
  return data;
}

QUrl LocalUrl(const std::string &path) {
  // The bytes of the path, percent-encoded, as a file manager sends them.
  return QUrl(QStringLiteral("file://") + QString::fromLatin1(QByteArray::fromStdString(path).toPercentEncoding("/")));
}

} // namespace

// Each way a board folder gets in: parsed command lines, the program run as a process, the start
// folder, the remembered last folder, drag and drop, and the message a failed load shows.
class WaysInTest : public QObject, kelvo::test::WindowOnBoard {
  Q_OBJECT

  // A main window whose own folder holds Board(); `setUp` runs before it shows.
  void Start(const std::function<void()> &setUp = {}) {
    // setUp runs after the window exists but before it shows, so a start folder or a message-box
    // answer is already in place for the load made at start.
    MakeWindow(Board(), true);
    if (setUp)
      setUp();
    QVERIFY(ShowWindow(10000));
  }

  // Sends a drag over the board and, if it was accepted, the drop.
  bool DragAndDrop(const QMimeData *data) {
    // A point over the board; both events go straight to the form widget.
    const QPoint at(400, 300);
    QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(form.get(), &enter);
    // A refused drag sends no drop, and returning false lets the refusal tests assert that.
    if (!enter.isAccepted())
      return false;
    QDropEvent drop(QPointF(at), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(form.get(), &drop);
    return true;
  }

private slots:
  // Clears the settings store the program reads, so the last folder and view choices of one test
  // never reach the next; everyLoadThatWorksBecomesTheLastFolder relies on starting empty.
  void init() { QSettings(QStringLiteral("kelvo"), QStringLiteral("kelvo")).clear(); }

  void cleanup() { CloseWindow(); }

  // ---------------------------------------------------------------- command line

  void commandLinesAreReadAsTheyStand_data() {
    // The action is kept as an int so the data column needs no registered enum type.
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("action");
    QTest::addColumn<QByteArray>("folder");
    QTest::addColumn<QString>("error");
    using A = CommandLine::Action;
    // An empty byte array stands for "no folder given", matching how the check turns an unset
    // folder into an empty array.
    QTest::newRow("nothing") << QStringList{} << int(A::Run) << QByteArray() << "";
    QTest::newRow("a folder") << QStringList{"/boards/x"} << int(A::Run) << QByteArray("/boards/x") << "";
    // The folder must come back byte for byte, 0xff 0xfe included, not decoded or replaced.
    QTest::newRow("a folder not UTF-8") << QStringList{QString::fromLatin1("/b\xff\xfe")} << int(A::Run)
                                        << QByteArray("/b\xff\xfe") << "";
    QTest::newRow("a folder with a newline") << QStringList{"/a\nb"} << int(A::Run) << QByteArray("/a\nb") << "";
    QTest::newRow("--last") << QStringList{"--last"} << int(A::Run) << QByteArray() << "";
    QTest::newRow("--help") << QStringList{"--help"} << int(A::Help) << QByteArray() << "";
    QTest::newRow("-h") << QStringList{"-h"} << int(A::Help) << QByteArray() << "";
    QTest::newRow("--version") << QStringList{"--version"} << int(A::Version) << QByteArray() << "";
    // The folder in front of --export is still taken as the folder.
    QTest::newRow("--export") << QStringList{"x", "--export", "o.png"} << int(A::Export) << QByteArray("x") << "";
    QTest::newRow("unknown option") << QStringList{"--bogus"} << int(A::Error) << QByteArray()
                                    << "Unknown option 'bogus'.";
    QTest::newRow("two folders") << QStringList{"a", "b"} << int(A::Error) << QByteArray()
                                 << "one folder at most, not 2";
    QTest::newRow("--last and a folder") << QStringList{"--last", "a"} << int(A::Error) << QByteArray()
                                         << "--last and a folder cannot go together";
    QTest::newRow("--side without --export")
        << QStringList{"--side", "B"} << int(A::Error) << QByteArray() << "--side, --size and --fit go with --export";
    // --find alone is allowed; it goes to the window rather than being an error.
    QTest::newRow("--find without --export, for the window")
        << QStringList{"b", "--find", "U1"} << int(A::Run) << QByteArray("b") << "";
    QTest::newRow("--watch-pattern without --watch") << QStringList{"--watch-pattern", "*.log"} << int(A::Error)
                                                     << QByteArray() << "--watch-pattern goes with --watch";
    QTest::newRow("--watch with --export")
        << QStringList{"--export", "o.png", "--watch", "/logs"} << int(A::Error) << QByteArray()
        << "--watch, --watch-pattern and --new-window go with the window, not with --export";
    QTest::newRow("--fit X") << QStringList{"--export", "o.png", "--fit", "X"} << int(A::Error) << QByteArray()
                             << "--fit takes found or board, not \"X\"";
    QTest::newRow("--report - to standard output")
        << QStringList{"--export", "-", "--report", "-"} << int(A::Error) << QByteArray()
        << "--report - and --export - cannot both use the standard streams";
    QTest::newRow("--side X") << QStringList{"--export", "o.png", "--side", "X"} << int(A::Error) << QByteArray()
                              << "--side takes T, B or both, not \"X\"";
    // 10x10 is below the 64x64 minimum named in the message.
    QTest::newRow("--size 10x10") << QStringList{"--export", "o.png", "--size", "10x10"} << int(A::Error)
                                  << QByteArray() << "--size takes WxH from 64x64 to 16384x16384, not \"10x10\"";
    // Repeats are counted and reported, not silently overwritten by the last value.
    QTest::newRow("--find twice") << QStringList{"b", "--export", "o.png", "--find", "R999", "--find", "U1.3"}
                                  << int(A::Error) << QByteArray() << "--find was given 2 times; it takes one value";
    QTest::newRow("--export twice") << QStringList{"--export", "a.png", "--export", "b.png"} << int(A::Error)
                                    << QByteArray() << "--export was given 2 times; it takes one value";
    QTest::newRow("--report three times")
        << QStringList{"--export", "a.png", "--report", "a", "--report", "b", "--report", "c"} << int(A::Error)
        << QByteArray() << "--report was given 3 times; it takes one value";
    QTest::newRow("--export without a name")
        << QStringList{"--export"} << int(A::Error) << QByteArray() << "Missing value after '--export'.";
  }

  void commandLinesAreReadAsTheyStand() {
    QFETCH(QStringList, args);
    QFETCH(int, action);
    QFETCH(QByteArray, folder);
    QFETCH(QString, error);
    const CommandLine cl = Parse(args);
    QCOMPARE(int(cl.action), action);
    // An unset folder compares as an empty array, so the "nothing" and "--last" rows expect no
    // folder.
    QCOMPARE(cl.folder ? QByteArray::fromStdString(*cl.folder) : QByteArray(), folder);
    QCOMPARE(cl.error, error);
    // A mistake is told in one line and where to read more, not the whole
    // summary.
    if (cl.action == CommandLine::Action::Error)
      QCOMPARE(cl.text, QStringLiteral("kelvo: ") + error + QStringLiteral("\ntry kelvo --help\n"));
  }

  void exportOptionsAreTaken() {
    const CommandLine cl = Parse({"b", "--export", "/tmp/o.png", "--side", "b", "--size", "800x600"});
    QCOMPARE(int(cl.action), int(CommandLine::Action::Export));
    QCOMPARE(cl.exportPath, std::string("/tmp/o.png"));
    // The side is given in lower case here and stored as upper-case 'B'.
    QCOMPARE(cl.side, 'B');
    QCOMPARE(cl.size, QSize(800, 600));
    // sideGiven is true only when --side was written, so the second parse, which has none, expects
    // false.
    QVERIFY(cl.sideGiven && !cl.report && cl.find.isEmpty() && !cl.fitBoard);
    const CommandLine marked = Parse(
        {"b", "--export", "o.pdf", "--report", "-", "--find", QString::fromLatin1("U9.42 \xC3\x84"), "--fit", "Board"});
    QCOMPARE(int(marked.action), int(CommandLine::Action::Export));
    QVERIFY(!marked.sideGiven && marked.fitBoard);
    QCOMPARE(marked.report.value_or(""), std::string("-"));
    QCOMPARE(marked.find, QStringLiteral("U9.42 \u00C4")); // the shell's bytes read as UTF-8
  }

  // Whatever --help offers, the manual page tells; and it names each exit
  // status the headless runs give.
  void everyOptionOfTheSummaryIsInTheManualPage() {
    // KELVO_SOURCE_DIR comes from the build, so the page template is read from the source tree.
    QFile page(QStringLiteral(KELVO_SOURCE_DIR "/data/kelvo.1.in"));
    QVERIFY(page.open(QIODevice::ReadOnly));
    const QString manual = QString::fromUtf8(page.readAll());
    const CommandLine help = Parse({"--help"});
    // Captures each option name after "--"; duplicates are dropped in the loop below.
    static const QRegularExpression kOption(QStringLiteral("--([a-z][a-z-]*)"));
    QStringList options;
    for (const QRegularExpressionMatch &m : kOption.globalMatch(help.text))
      if (!options.contains(m.captured(1)))
        options << m.captured(1);
    // At least nine distinct options, so a help text the pattern fails to match cannot let the
    // loop below pass with nothing checked.
    QVERIFY2(options.size() >= 9, qPrintable(options.join(u' ')));
    for (const QString &option : options) {
      // roff writes each hyphen as "\-", so --last appears as \-\-last after a .B, .BI or .BR
      // macro.
      const QString roff = QStringLiteral("\\-\\-") + option;
      QVERIFY2(manual.contains(QStringLiteral(".B ") + roff) || manual.contains(QStringLiteral(".BI ") + roff) ||
                   manual.contains(QStringLiteral(".BR ") + roff),
               qPrintable(QStringLiteral("--%1 has no entry in the manual page").arg(option)));
    }
    // Each status 0 to 4 must appear as ".B n" somewhere after the first EXIT STATUS heading;
    // section(…, 1) keeps the text from that heading to the end.
    for (const char *status : {"0", "1", "2", "3", "4"})
      QVERIFY2(manual.contains(QStringLiteral(".SH EXIT STATUS")) &&
                   manual.section(QStringLiteral(".SH EXIT STATUS"), 1).contains(QStringLiteral(".B ") + status),
               status);
  }

  // The program itself, with no display: what it prints and how it ends.
  void theProgramAnswersWithoutADisplay_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    QTest::newRow("--help") << QStringList{"--help"} << 0 << "Usage: kelvo [options] [FOLDER]"
                            << "";
    QTest::newRow("--version") << QStringList{"--version"} << 0 << "kelvo 1.1.4.1"
                               << "";
    QTest::newRow("unknown option") << QStringList{"--frobnicate"} << 2 << ""
                                    << "kelvo: Unknown option 'frobnicate'.";
    QTest::newRow("two folders") << QStringList{"a", "b"} << 2 << ""
                                 << "kelvo: one folder at most, not 2\ntry kelvo --help\n";
    QTest::newRow("a window but no display") << QStringList{} << 1 << ""
                                             << "Kelvo needs a display";
  }

  void theProgramAnswersWithoutADisplay() {
    QFETCH(QStringList, args);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, err);
    QProcess p;
    // Removing all three variables leaves Qt no display to find, including an offscreen platform
    // the surrounding environment may set.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    p.setProcessEnvironment(env);
    // KELVO_BIN must name the built program in the test environment.
    p.start(qEnvironmentVariable("KELVO_BIN"), args);
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), status);
    const QString stdOut = QString::fromLocal8Bit(p.readAllStandardOutput());
    const QString stdErr = QString::fromLocal8Bit(p.readAllStandardError());
    // contains() with an empty expectation always passes, so rows with "" check only the other
    // stream.
    QVERIFY2(stdOut.contains(out), qPrintable(stdOut));
    QVERIFY2(stdErr.contains(err), qPrintable(stdErr));
    // A successful run must leave standard error empty.
    if (status == 0)
      QVERIFY(stdErr.isEmpty());
  }

  // ---------------------------------------------------------------- start-up

  void aFolderNamedAtStartIsLoadedInsteadOfTheProgramsOwn() {
    TempDir other;
    // The folder name ends in the byte 0xff, so it is not valid UTF-8.
    WriteBoard(other.Path() + "/b\xff", Board("Q7"));
    Start([&] { form->Session().SetStartFolder(other.Path() + "/b\xff"); });
    QVERIFY(state->Pins[1].Part == "Q7");
    // DataDir keeps the raw bytes and gains a trailing "/".
    QCOMPARE(state->DataDir, other.Path() + "/b\xff/");
  }

  void aFolderNamedAtStartThatFailsSaysSoAsUsual() {
    SeenBox box;
    Start([&] {
      form->Session().SetStartFolder("/nonexistent/board");
      // The answer is set up before the window shows, because the failing load at start raises the
      // box.
      AnswerMessageBox(&box);
    });
    QVERIFY(box.seen);
    QCOMPARE(box.text, QStringLiteral("Files not find!"));
    QVERIFY(box.details.startsWith(QStringLiteral("Folder: /nonexistent/board/ (missing)\ninfo.pos: missing")));
    // With no board loaded, redrawing stays off.
    QVERIFY(!form->Button(QStringLiteral("redrawButton"))->isEnabled());
  }

  void everyLoadThatWorksBecomesTheLastFolder() {
    // Empty because init cleared the store.
    QCOMPARE(settings::LastFolder(), std::string());
    Start();
    // The load made at start stores its folder with a trailing "/".
    QCOMPARE(settings::LastFolder(), dir->Path() + "/");
    TempDir broken; // a failed load changes nothing
    SeenBox box;
    AnswerMessageBox(&box);
    // An empty folder holds none of the board files, so this load fails.
    state->DataDir = broken.Folder();
    form->RunCommand([this] { form->Session().LoadAndShow(); });
    QVERIFY(box.seen);
    QCOMPARE(settings::LastFolder(), dir->Path() + "/");
  }

  // The real program, started with --last ten times: each run loads the
  // remembered folder and remembers it again, exactly as it was. Once, every
  // start added a "/" to it.
  void theLastFolderStaysTheSameRunAfterRun() {
    // A private config folder via XDG_CONFIG_HOME, so the real program reads and writes
    // <config>/kelvo/kelvo.conf and nothing else.
    TempDir config, boards;
    const std::string board = boards.Path() + "/board";
    WriteBoard(board, Board("Q7"));
    const std::string file = config.Path() + "/kelvo/kelvo.conf";
    std::filesystem::create_directory(config.Path() + "/kelvo");
    // As another program might have left it: two separators at the end.
    WriteBytes(file, [&] {
      // The seeded value ends in "//"; each run must store it with exactly one "/".
      const std::string text = "[General]\nlastFolder=" + board + "//\n";
      return std::vector<std::uint8_t>(text.begin(), text.end());
    }());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), QString::fromStdString(config.Path()));
    // The offscreen platform lets the real program open its window with no display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    auto read = [&file] {
      QFile settings(QString::fromStdString(file));
      return settings.open(QIODevice::ReadOnly) ? settings.readAll() : QByteArray();
    };
    // A load saves the last folder, then the recent ones.
    const QByteArray last = QByteArray::fromStdString("lastFolder=@ByteArray(" + board + "/)\n");
    const QByteArray recent = QByteArray::fromStdString("\\path=@ByteArray(" + board + "/)\n");
    QByteArray first;
    for (int run = 1; run <= 10; ++run) {
      // A fresh watcher each run counts only the saves made by that run.
      FileWrites writes(config.Path() + "/kelvo", "kelvo.conf");
      QVERIFY(writes.Watching());
      QProcess p;
      p.setProcessEnvironment(env);
      p.start(qEnvironmentVariable("KELVO_BIN"), {QStringLiteral("--last")});
      QVERIFY(p.waitForStarted());
      // The run has done its part once it has saved and waits for events
      // again: both saves of a load come in one go, with no event between.
      // Stopped between them, a run would leave the recent ones out, or a
      // lock that holds up the next run's save.
      QElapsedTimer clock;
      clock.start();
      // Waits until at least one save has landed and the main thread sleeps in poll, giving up
      // after 20 seconds or when the process ends.
      while (!(writes.Count() > 0 && WaitsForEvents(p.processId())) && clock.elapsed() < 20000 &&
             p.state() == QProcess::Running)
        QTest::qWait(20);
      // terminate() asks the process to quit; waitForFinished then bounds how long that may take.
      p.terminate();
      QVERIFY(p.waitForFinished(10000));
      // Count() is cumulative, so saves seen inside the loop still count here.
      QVERIFY2(writes.Count() > 0, qPrintable(QStringLiteral("run %1 did not remember its folder").arg(run)));
      const QByteArray text = read();
      // Run 1 must hold both lines; every later run must leave the file byte-identical to run 1,
      // so the folder never grows a "/".
      if (run == 1) {
        first = text;
        QVERIFY2(text.contains(last) && text.contains(recent), text.constData());
      }
      QCOMPARE(text, first);
    }
  }

  void withNoLastFolderTheChooserOpensAtStart() {
    QString title;
    kelvo::test::ModalPoll poll;
    Start([&] {
      form->Session().SetChooseFolderAtStart();
      // The chooser is found once it becomes modal; its title is recorded and it is rejected so
      // that no folder is chosen.
      poll = WhenModal([&title](QWidget *w) {
        title = w->windowTitle();
        static_cast<QDialog *>(w)->reject();
      });
    });
    QCOMPARE(title, QStringLiteral("Directory"));
    // Rejecting the chooser leaves zero pins.
    QCOMPARE(state->PinCount, std::uint16_t(0)); // nothing loaded
    QVERIFY(!form->Button(QStringLiteral("redrawButton"))->isEnabled());
  }

  // ---------------------------------------------------------------- drag and drop

  void droppingAFolderOrABoardFileLoadsItsFolder_data() {
    QTest::addColumn<QString>("what");
    QTest::newRow("the folder") << "folder";
    QTest::newRow("Pins.pos") << "Pins.pos";
    QTest::newRow("info.pos") << "info.pos";
    QTest::newRow("a folder named in bytes that are not UTF-8") << "bad";
  }

  void droppingAFolderOrABoardFileLoadsItsFolder() {
    QFETCH(QString, what);
    Start();
    TempDir other;
    // The "bad" row names the folder with bytes 0xff 0xfe.
    const std::string board = other.Path() + (what == QLatin1String("bad") ? "/b\xff\xfe" : "/dropped");
    WriteBoard(board, Board("Q7"));
    // The folder rows drop the folder itself; the other rows drop the named board file inside it.
    const std::string path =
        what == QLatin1String("folder") || what == QLatin1String("bad") ? board : board + "/" + what.toStdString();
    const auto data = Urls({LocalUrl(path)});
    QVERIFY(DragAndDrop(data.get()));
    // Whether a folder or a file was dropped, the loaded folder is the board folder, with a
    // trailing "/".
    QCOMPARE(state->DataDir, board + "/");
    QVERIFY(state->Pins[1].Part == "Q7");
    // A load through a drop also becomes the last folder.
    QCOMPARE(settings::LastFolder(), board + "/");
  }

  void anythingElseIsRefused_data() {
    QTest::addColumn<QString>("what");
    QTest::newRow("another file") << "other";
    QTest::newRow("two folders") << "two";
    QTest::newRow("a folder that is gone") << "gone";
    QTest::newRow("not a local file") << "web";
    QTest::newRow("text, no file at all") << "text";
    QTest::newRow("a FIFO under a board file's name") << "fifo";
  }

  void anythingElseIsRefused() {
    QFETCH(QString, what);
    Start();
    TempDir other;
    WriteBoard(other.Path() + "/b", Board("Q7"));
    // A file that is no board file.
    WriteBytes(other.File("notes.txt"), {1, 2, 3});
    std::filesystem::create_directories(other.Path() + "/c");
    // Folder c holds only a FIFO named Pins.pos, so the drag names a board file's name that is not
    // a regular file.
    QCOMPARE(mkfifo((other.Path() + "/c/Pins.pos").c_str(), 0644), 0);
    // Every row except "text" replaces this; the "text" row sets plain text and carries no URLs.
    auto data = std::make_unique<QMimeData>();
    if (what == QLatin1String("other"))
      data = Urls({LocalUrl(other.File("notes.txt"))});
    else if (what == QLatin1String("two"))
      data = Urls({LocalUrl(other.Path() + "/b"), LocalUrl(other.Path() + "/b")});
    else if (what == QLatin1String("gone"))
      data = Urls({LocalUrl(other.Path() + "/gone")});
    else if (what == QLatin1String("web"))
      data = Urls({QUrl(QStringLiteral("https://example.com/board"))});
    else if (what == QLatin1String("fifo"))
      data = Urls({LocalUrl(other.Path() + "/c/Pins.pos")});
    else
      data->setText(QString::fromStdString(other.Path() + "/b"));
    // Refused at drag-enter, so no drop is sent.
    QVERIFY(!DragAndDrop(data.get()));
    // The board loaded at start stays, U1 and all.
    QCOMPARE(state->DataDir, dir->Path() + "/");
    QVERIFY(state->Pins[1].Part == "U1");
  }

  // ---------------------------------------------------------------- why a load failed

  void theBoxSaysEachFileThatFailedAndWhy_data() {
    QTest::addColumn<QString>("spoil");
    QTest::addColumn<QString>("details");
    QTest::newRow("a file missing") << "missing"
                                    << "Folder: %1/\nNails.pos: missing";
    QTest::newRow("a folder in a file's place") << "dir"
                                                << "Folder: %1/\nKelvoBD.pos: not a regular file";
    // 100 bytes is not a multiple of the 80-byte record size.
    QTest::newRow("cut short") << "short"
                               << "Folder: %1/\nPins.pos: size 100 bytes is not a whole number of 80-byte records";
    // 24 × 201 bytes make 201 records of 24 bytes, one over the limit.
    QTest::newRow("too many records") << "many"
                                      << "Folder: %1/\nKelvoBD.pos: holds 201 records, more than the 200 the "
                                         "format holds";
    QTest::newRow("info.pos too short") << "info"
                                        << "Folder: %1/\ninfo.pos: shorter than 4 bytes (2 bytes)";
    // DataDir ends up naming the Pins.pos file itself rather than a folder.
    QTest::newRow("not a folder at all") << "file"
                                         << "Folder: %1/ (not a folder)\ninfo.pos: missing";
  }

  void theBoxSaysEachFileThatFailedAndWhy() {
    QFETCH(QString, spoil);
    QFETCH(QString, details);
    Start();
    TempDir other;
    std::string board = other.Path() + "/board";
    WriteBoard(board, Board());
    if (spoil == QLatin1String("missing"))
      std::filesystem::remove(board + "/Nails.pos");
    else if (spoil == QLatin1String("dir"))
      std::filesystem::remove(board + "/KelvoBD.pos"), std::filesystem::create_directory(board + "/KelvoBD.pos");
    else if (spoil == QLatin1String("short"))
      std::filesystem::resize_file(board + "/Pins.pos", 100);
    else if (spoil == QLatin1String("many"))
      std::filesystem::resize_file(board + "/KelvoBD.pos", 24 * 201);
    else if (spoil == QLatin1String("info"))
      std::filesystem::resize_file(board + "/info.pos", 2);
    else
      board += "/Pins.pos";
    SeenBox box;
    AnswerMessageBox(&box);
    state->DataDir = board + "/";
    form->RunCommand([this] { form->Session().LoadAndShow(); });
    QVERIFY(box.seen);
    QCOMPARE(box.text, QStringLiteral("Files not find!"));
    // %1 becomes the board path, the same string DataDir was built from.
    QString expected = details.arg(QString::fromStdString(board));
    // A path that is not a folder reports every file missing; info.pos is already in the row's
    // text, the other four follow in this order.
    if (spoil == QLatin1String("file"))
      expected += QStringLiteral("\nNails.pos: missing\nPins.pos: missing\nPinsBD.pos: missing\nKelvoBD.pos: missing");
    QCOMPARE(box.details, expected);
  }
};

// QTEST_MAIN supplies main(); the .moc include is needed because a Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(WaysInTest)
#include "ways_in_test.moc"
