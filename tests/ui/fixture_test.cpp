// The fixture check on the real window and headless: the Fixture tab of the
// lists panel lists a wiring fault above the warnings, goes to a finding's
// items as a found row does, follows the panel's filter and says so when the
// data is clean; `kelvo FOLDER --check [--json]` prints the same and ends
// with 5 on a wiring fault.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include "BoardWriter.h"
#include "UiTestSupport.h"
#include "search/FixtureCheck.h"
#include "ui/panels/fixture/FixtureTab.h"
#include "ui/panels/lists/ListsController.h"
#include "ui/panels/lists/ListsPanel.h"

using namespace kelvo;

namespace {

// Both sides inside 0..10000 x 0..5000. Top: U1 (box 1), pins U1.1 (slot 1,
// GND, probe 1) and U1.2 (slot 2, VCC, probe 2), nails 1 and 2. Bottom: R1
// (box 2), pins R1.1 (slot 3, GND, probe 1) and R1.2 (slot 4, SIG, probe 3),
// nail 3. Nothing to find.
BoardDescription CleanBoard() {
  BoardDescription b;
  b.BaseScale = 12000;
  // Both sides get the same four corners, so each side's outline is the rectangle 0..10000 x
  // 0..5000; the order mixes the sides' points.
  b.Outline = {MakeOutlinePoint(0, 0, "T"),        MakeOutlinePoint(0, 0, "B"),    MakeOutlinePoint(10000, 0, "T"),
               MakeOutlinePoint(10000, 5000, "T"), MakeOutlinePoint(0, 5000, "T"), MakeOutlinePoint(10000, 0, "B"),
               MakeOutlinePoint(10000, 5000, "B"), MakeOutlinePoint(0, 5000, "B")};
  b.Parts = {MakePart("U1", 1000, 1000, 1400, 1350, "T"), MakePart("R1", 3200, 2100, 3000, 2000, "B")};
  // Probe 1 reaches U1.1 and R1.1, but both are on GND, so one probe on one net is no finding. The
  // nets are GND and VCC on top, GND and SIG on the bottom, and three on the board.
  b.Pins = {MakePin("U1", 1, 1100, 1300, "T", "GND", 1), MakePin("U1", 2, 1300, 1300, "T", "VCC", 2),
            MakePin("R1", 1, 3050, 2050, "B", "GND", 1), MakePin("R1", 2, 3150, 2050, "B", "SIG", 3)};
  // Each nail's number is a probe some pin is wired to (1, 2, 3), so no nail is left without a
  // pin.
  b.Nails = {MakeNail(1, 1100, 1500, "T"), MakeNail(2, 1300, 1500, "T"), MakeNail(3, 3150, 2300, "B")};
  return b;
}

// The clean board with a third pin of R1 (slot 5) wired to probe 3 on net
// `net`: probe 3 then reaches SIG and that net, a wiring fault on the bottom.
BoardDescription WiringFaultBoard(const char *net = "N5") {
  BoardDescription b = CleanBoard();
  // The added pin takes slot 5, between R1.1 and R1.2 in place. Probe 3 then reaches R1.2 on SIG
  // and R1.3 on `net`.
  b.Pins.push_back(MakePin("R1", 3, 3100, 2050, "B", net, 3));
  return b;
}

// The clean board with nail 9 on the bottom that no pin is wired to: a
// warning only.
BoardDescription StrayNailBoard() {
  BoardDescription b = CleanBoard();
  // Probe 9 is wired to no pin, so nail 9 stands alone.
  b.Nails.push_back(MakeNail(9, 4000, 2300, "B"));
  return b;
}

// Both findings at once. The pins fill slots 1..5, and nail 9 comes fourth, so its slot is 4, the
// number the tests expect in Marks.Chosen.nails.
BoardDescription BothBoard() {
  BoardDescription b = WiringFaultBoard();
  b.Nails.push_back(MakeNail(9, 4000, 2300, "B"));
  return b;
}

// Status stays -1 when the run times out or does not end normally, so neither case can pass for
// exit code 0.
struct Headless {
  int status = -1;
  QByteArray out;
  QByteArray err;
};

// The program run without a display on `args`.
Headless RunProgram(const QStringList &args) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // With the display variables and any forced Qt platform removed, the run shows whether the
  // command-line check works on a machine with no display.
  env.remove(QStringLiteral("DISPLAY"));
  env.remove(QStringLiteral("WAYLAND_DISPLAY"));
  env.remove(QStringLiteral("QT_QPA_PLATFORM"));
  p.setProcessEnvironment(env);
  // The program under test is named by the KELVO_BIN environment variable.
  p.start(qEnvironmentVariable("KELVO_BIN"), args);
  Headless h;
  // After 30 seconds the run is given up and the result has status -1 and no output, which fails
  // every status comparison.
  if (!p.waitForFinished(30000))
    return h;
  h.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  h.out = p.readAllStandardOutput();
  h.err = p.readAllStandardError();
  return h;
}

// Numbers become their decimal text, so probe 3 compares as "3" whether the JSON writes it as a
// number or a string.
QStringList Strings(const QJsonValue &v) {
  QStringList out;
  for (const QJsonValue &e : v.toArray())
    out << (e.isString() ? e.toString() : QString::number(e.toInteger()));
  return out;
}

} // namespace

class FixtureTest : public QObject, kelvo::test::WindowOnBoard {
  Q_OBJECT

  void Start(const BoardDescription &board) {
    // The tests open the Fixture tab through the same keys and widgets a user would.
    MakeWindow(board, false);
    QVERIFY(ShowWindow());
    QVERIFY(ResizeWindow(1200, 800));
    // Ctrl+L opens the lists panel. It may only show after the event loop runs, hence the QTRY
    // below.
    QTest::keyClick(form.get(), Qt::Key_L, Qt::ControlModifier);
    QVERIFY(Panel());
    QTRY_VERIFY(Panel()->isVisible());
    Tabs()->setCurrentWidget(Tab());
  }
  ListsPanel *Panel() { return form->Lists().Panel(); }
  FixtureTab *Tab() { return form->Lists().Fixture(); }
  QTabWidget *Tabs() { return Panel()->findChild<QTabWidget *>(QStringLiteral("listsTabs")); }
  // The tab's title carries the count of findings, for example "Fixture (2)". The headings are not
  // counted.
  QString Title() { return Tabs()->tabText(Tabs()->indexOf(Tab())); }
  QString Cell(int row, int column) { return Tab()->Model()->index(row, column).data().toString(); }
  QString Label(const char *name) { return Tab()->findChild<QLabel *>(QString::fromLatin1(name))->text(); }
  void ClickRow(int row) {
    QTableView *view = Tab()->View();
    // Column 1 holds a finding's text. Clicking its cell chooses the row the way a user would.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(row, 1)).center());
  }

private slots:
  // Runs after each test function, so each GUI test builds its own window through Start.
  void cleanup() { CloseWindow(); }

  void aWiringFaultIsListedFirstUnderItsKindAndStandsOut() {
    Start(BothBoard());
    std::vector<std::uint8_t> colours;
    // Pins are numbered from 1 to PinCount, so colour k is stored at k - 1.
    for (std::uint32_t k = 1; k <= state->PinCount; ++k)
      colours.push_back(state->Pins[k].Color);
    QCOMPARE(Title(), QStringLiteral("Fixture (2)"));
    const FixtureModel *m = Tab()->Model();
    // Four rows: the wiring fault's heading and finding, then the warning's heading and finding.
    QCOMPARE(m->rowCount(), 4);
    // A heading per kind, the wiring fault's first, each with its count.
    QVERIFY(m->IsHeading(0) && m->IsHeading(2));
    QCOMPARE(Cell(0, 0), QStringLiteral("Probe wired to more than one net \u2014 wiring fault, 1"));
    QCOMPARE(Cell(1, 0), QStringLiteral("Wiring fault"));
    QCOMPARE(Cell(1, 1), QStringLiteral("Probe 3 is wired to 2 nets: N5 (1 pin), SIG (1 pin)"));
    // R1.2 and R1.3, the two pins on probe 3, and nail 3.
    QCOMPARE(Cell(1, 2), QStringLiteral("2 pins, 1 nail"));
    QCOMPARE(Cell(2, 0), QStringLiteral("Nail wired to no pin \u2014 warning, 1"));
    QCOMPARE(Cell(3, 0), QStringLiteral("Warning"));
    QCOMPARE(Cell(3, 1), QStringLiteral("Nail 9 is wired to no pin"));
    // The fault in a colour of its own; a warning in the list's.
    QVERIFY(m->index(1, 1).data(Qt::ForegroundRole).isValid());
    QVERIFY(!m->index(3, 1).data(Qt::ForegroundRole).isValid());
    QCOMPARE(Label("fixtureSummary"), QStringLiteral("1 wiring fault, 1 warning."));
    // Bottom of BothBoard: nets GND, SIG and N5 give 3; pins R1.1, R1.2 and R1.3 give 3; nails 3
    // and 9 give 2.
    QVERIFY(Label("fixtureCoverage")
                .contains(QStringLiteral("Bottom: 3 nets, 3 with a probe; 3 pins, 3 reached; 2 nails")));
    // The check marks nothing and colours nothing of the board.
    QVERIFY(state->Marks.Chosen.pins.empty());
    for (std::uint32_t k = 1; k <= state->PinCount; ++k)
      QCOMPARE(state->Pins[k].Color, colours[k - 1]);
  }

  void aFindingGoesToItsItemsAsAFoundRowDoes() {
    Start(BothBoard());
    QVERIFY(state->CurSide == kTop);
    // The wiring fault: its pins and nail, all on the bottom, ringed there.
    ClickRow(1);
    QVERIFY(state->CurSide == kBottom);
    // Slots 4 and 5 are R1.2 and R1.3, the pins on probe 3; nail slot 3 is nail 3.
    QCOMPARE(state->Marks.Chosen.pins, (std::vector<std::uint32_t>{4, 5}));
    QCOMPARE(state->Marks.Chosen.nails, (std::vector<std::uint32_t>{3}));
    // One nail: picked, as a click on it would.
    ClickRow(3);
    QCOMPARE(form->StatusText(3), QStringLiteral("Probe:9"));
    QVERIFY(!state->SelIsPin);
    QCOMPARE(state->Marks.Chosen.nails, (std::vector<std::uint32_t>{4}));
    // A heading goes nowhere.
    ClickRow(0);
    QCOMPARE(state->Marks.Chosen.nails, (std::vector<std::uint32_t>{4}));
  }

  void thePanelsFilterNarrowsTheFindings() {
    Start(BothBoard());
    QLineEdit *filter = Panel()->findChild<QLineEdit *>(QStringLiteral("listsFilter"));
    // Lower-case "n5" still matches N5, so the filter ignores case.
    filter->setText(QStringLiteral("n5")); // a net of the finding
    QCOMPARE(Title(), QStringLiteral("Fixture (1)"));
    QCOMPARE(Cell(1, 1), QStringLiteral("Probe 3 is wired to 2 nets: N5 (1 pin), SIG (1 pin)"));
    // R1 matches the fault through its pins' part. The stray nail belongs to no part, so only one
    // finding remains.
    filter->setText(QStringLiteral("R1")); // the part of its pins
    QCOMPARE(Title(), QStringLiteral("Fixture (1)"));
    filter->setText(QStringLiteral("9")); // the nail's number
    QCOMPARE(Title(), QStringLiteral("Fixture (1)"));
    QCOMPARE(Cell(1, 1), QStringLiteral("Nail 9 is wired to no pin"));
    // No item answers U7*, so the count drops to 0, the model empties and the summary says why.
    filter->setText(QStringLiteral("U7*"));
    QCOMPARE(Title(), QStringLiteral("Fixture (0)"));
    QCOMPARE(Tab()->Model()->rowCount(), 0);
    QVERIFY(Label("fixtureSummary").contains(QStringLiteral("None answers the filter")));
    // Clearing the filter brings both findings back.
    filter->clear();
    QCOMPARE(Title(), QStringLiteral("Fixture (2)"));
  }

  void aCleanBoardSaysNoFindingsWithItsCoverage() {
    Start(CleanBoard());
    QCOMPARE(Title(), QStringLiteral("Fixture (0)"));
    QCOMPARE(Tab()->Model()->rowCount(), 0);
    QVERIFY(Label("fixtureSummary").startsWith(QStringLiteral("No findings")));
    // The Board line counts GND once across both sides: 3 nets, 4 pins, 3 nails.
    QCOMPARE(Label("fixtureCoverage"), QStringLiteral("Coverage\n"
                                                      "Top: 2 nets, 2 with a probe; 2 pins, 2 reached; 2 nails\n"
                                                      "Bottom: 2 nets, 2 with a probe; 2 pins, 2 reached; 1 nail\n"
                                                      "Board: 3 nets, 3 with a probe; 4 pins, 4 reached; 3 nails"));
  }

  // ---------------------------------------------------------------- headless

  void theHeadlessCheckEndsByWhatItFound_data() {
    // Board 3 writes no folder, so the program is pointed at one that does not exist.
    QTest::addColumn<int>("board"); // 0 clean, 1 wiring fault, 2 a stray nail, 3 no board
    QTest::addColumn<bool>("json");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("kinds");
    QTest::newRow("clean, text") << 0 << false << 0 << QStringList{};
    QTest::newRow("clean, JSON") << 0 << true << 0 << QStringList{};
    // A wiring fault ends the check with exit status 5.
    QTest::newRow("wiring fault, text") << 1 << false << 5 << QStringList{"probe-on-two-nets"};
    QTest::newRow("wiring fault, JSON") << 1 << true << 5 << QStringList{"probe-on-two-nets"};
    // A warning alone still ends with 0.
    QTest::newRow("a warning only, JSON") << 2 << true << 0 << QStringList{"nail-without-pin"};
    // A missing board ends with 1 and prints nothing on standard output.
    QTest::newRow("no board") << 3 << false << 1 << QStringList{};
    QTest::newRow("no board, JSON") << 3 << true << 1 << QStringList{};
  }

  void theHeadlessCheckEndsByWhatItFound() {
    QFETCH(int, board);
    QFETCH(bool, json);
    QFETCH(int, status);
    QFETCH(QStringList, kinds);
    kelvo::test::TempDir dir;
    const std::string folder = dir.Path() + "/board";
    if (board != 3)
      WriteBoard(folder, board == 0 ? CleanBoard() : board == 1 ? WiringFaultBoard() : StrayNailBoard());
    QStringList args{QString::fromStdString(folder), QStringLiteral("--check")};
    if (json)
      args << QStringLiteral("--json");
    const Headless h = RunProgram(args);
    QVERIFY2(h.status == status, qPrintable(QStringLiteral("exit %1: %2").arg(h.status).arg(QString(h.err))));
    if (board == 3) {
      QVERIFY(h.out.isEmpty());
      // The message is matched as the program prints it, word for word.
      QVERIFY(h.err.contains("Files not find!"));
      return;
    }
    if (!json) {
      const QString out = QString::fromUtf8(h.out);
      // Each expected kind must show its heading and finding line. A kind other than the probe
      // fault puts no demand on the text here.
      for (const QString &kind : kinds)
        QVERIFY2(out.contains(QStringLiteral("Probe wired to more than one net (wiring fault, 1):\n"
                                             "  Probe 3 is wired to 2 nets: N5 (1 pin), SIG (1 pin)\n")) ||
                     kind != QStringLiteral("probe-on-two-nets"),
                 qPrintable(out));
      // "No findings." appears only when nothing was found.
      if (kinds.isEmpty())
        QVERIFY2(out.contains(QStringLiteral("\nNo findings.\n")), qPrintable(out));
      QVERIFY2(out.contains(QStringLiteral("Coverage:\n  Top: ")) && out.contains(QStringLiteral("\n  Board: ")),
               qPrintable(out));
      return;
    }
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(h.out, &error);
    QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(error.errorString()));
    const QJsonObject root = doc.object();
    QCOMPARE(root.value(QStringLiteral("board")).toString(), QString::fromStdString(folder));
    // wiringFault is true exactly when the run was expected to end with 5.
    QCOMPARE(root.value(QStringLiteral("wiringFault")).toBool(), status == 5);
    const QJsonArray findings = root.value(QStringLiteral("findings")).toArray();
    QStringList seen;
    for (const QJsonValue &f : findings)
      seen << f.toObject().value(QStringLiteral("kind")).toString();
    QCOMPARE(seen, kinds);
    const QJsonObject top = root.value(QStringLiteral("coverage")).toObject().value(QStringLiteral("top")).toObject();
    // All three boards add their extras on the bottom, so the top keeps its 2 nets (GND, VCC) and
    // 2 reached pins.
    QCOMPARE(top.value(QStringLiteral("nets")).toInt(), 2);
    QCOMPARE(top.value(QStringLiteral("pinsReached")).toInt(), 2);
    if (board == 1) {
      const QJsonObject f = findings.at(0).toObject();
      QCOMPARE(f.value(QStringLiteral("severity")).toString(), QStringLiteral("wiring-fault"));
      QCOMPARE(Strings(f.value(QStringLiteral("nets"))), (QStringList{"N5", "SIG"}));
      QCOMPARE(Strings(f.value(QStringLiteral("probes"))), QStringList{"3"});
      QStringList items;
      for (const QJsonValue &item : f.value(QStringLiteral("items")).toArray())
        items << item.toObject().value(QStringLiteral("type")).toString() + QLatin1Char(' ') +
                     item.toObject().value(QStringLiteral("name")).toString() + QLatin1Char(' ') +
                     item.toObject().value(QStringLiteral("side")).toString();
      // The fault's items list the pins before the nail, each with its side letter.
      QCOMPARE(items, (QStringList{"pin R1.2 B", "pin R1.3 B", "nail 3 B"}));
      QCOMPARE(root.value(QStringLiteral("totals")).toObject().value(QStringLiteral("probe-on-two-nets")).toInt(), 1);
    }
    // The stray nail's finding names probe 9, the nail's own number.
    if (board == 2)
      QCOMPARE(Strings(findings.at(0).toObject().value(QStringLiteral("probes"))), QStringList{"9"});
  }

  // A net named with terminal controls: the JSON carries the name, escaped;
  // the text output carries none of them.
  void namesReachNoTerminalAsControls() {
    kelvo::test::TempDir dir;
    const std::string folder = dir.Path() + "/board";
    // The literal is split so that "5" is not read as part of the hex escape \x9b. The name holds
    // ESC, a clear-screen sequence, the byte 0x9B and BEL.
    WriteBoard(folder, WiringFaultBoard("N\x1b[2J\x9b"
                                        "5\a"));
    const Headless text = RunProgram({QString::fromStdString(folder), QStringLiteral("--check")});
    QCOMPARE(text.status, 5);
    const QString out = QString::fromUtf8(text.out);
    QVERIFY2(out.contains(QStringLiteral("Probe 3 is wired to 2 nets: N")), qPrintable(out));
    // Newline is the only control character allowed in the text output.
    for (QChar c : out)
      QVERIFY2(c == QLatin1Char('\n') || c.category() != QChar::Other_Control,
               qPrintable(QString::number(c.unicode())));
    const Headless json =
        RunProgram({QString::fromStdString(folder), QStringLiteral("--check"), QStringLiteral("--json")});
    QCOMPARE(json.status, 5);
    // The raw JSON bytes hold no ESC, yet the parsed name below must still equal the original. The
    // name is therefore written escaped and read back whole.
    QVERIFY(!json.out.contains('\x1b'));
    const QJsonObject f =
        QJsonDocument::fromJson(json.out).object().value(QStringLiteral("findings")).toArray().at(0).toObject();
    // fromLatin1 turns the byte 0x9B into U+009B, the character the parsed JSON string holds.
    QCOMPARE(Strings(f.value(QStringLiteral("nets"))).value(0), QString::fromLatin1("N\x1b[2J\x9b"
                                                                                    "5\a"));
  }

  void theCheckRefusesOptionsItCannotGoWith_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("error");
    // --json without a mode has nothing to format.
    QTest::newRow("--json alone") << QStringList{"--json"} << "--json goes with --check, --report or --find";
    QTest::newRow("--check --export") << QStringList{"--check", "--export", "o.png"}
                                      << "--check and --export cannot go together";
    QTest::newRow("--check --last") << QStringList{"--check", "--last"}
                                    << "--last goes with the window, not with --check";
    QTest::newRow("--check --find") << QStringList{"--check", "--find", "U1"}
                                    << "--side, --size, --report, --find and --fit go with --export";
    QTest::newRow("--check two folders") << QStringList{"--check", "a", "b"} << "one folder at most, not 2";
  }

  void theCheckRefusesOptionsItCannotGoWith() {
    QFETCH(QStringList, args);
    QFETCH(QString, error);
    const Headless h = RunProgram(args);
    // A refused option line ends with status 2 and prints nothing on standard output. Standard
    // error holds exactly the program name, the message and the help hint.
    QCOMPARE(h.status, 2);
    QVERIFY(h.out.isEmpty());
    QCOMPARE(QString::fromUtf8(h.err), QStringLiteral("kelvo: ") + error + QStringLiteral("\ntry kelvo --help\n"));
  }
};

// Creates the application and runs each private slot in turn, with cleanup after each.
QTEST_MAIN(FixtureTest)
#include "fixture_test.moc"
