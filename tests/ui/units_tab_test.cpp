// The Units tab and a unit's repair report, on the real window: the units of
// the board's design newest first, narrowed by the panel's filter, a unit
// chosen; Ctrl+S writes its report as PDF or CSV with every row, a formula
// in a note neutralised; and `kelvo FOLDER --unit SERIAL --export FILE`
// without a window. On a SQLite file of the test's own, or on the test
// run's PostgreSQL server when KELVO_TEST_PG_DIR names its socket folder.
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>

#include "UiTestSupport.h"
#include "notes/UnitRecords.h"
#include "platform/CsvWriter.h"
#include "ui/panels/lists/ListsController.h"
#include "ui/panels/lists/ListsPanel.h"
#include "ui/panels/notes/NotesController.h"
#include "ui/panels/units/UnitsController.h"
#include "ui/panels/units/UnitsTab.h"

using namespace kelvo;
using kelvo::test::TempDir;

namespace {

QString ServerFolder() { return qEnvironmentVariable("KELVO_TEST_PG_DIR"); }

// Every case starts from an empty database on the server.
bool EmptyServer() {
  QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("reset"));
  db.setConnectOptions(QStringLiteral("host=%1 dbname=kelvo user=kelvo").arg(ServerFolder()));
  bool ok = db.open();
  if (ok) {
    QSqlQuery q(db);
    ok = q.exec(QStringLiteral("SET client_min_messages = warning")) &&
         q.exec(QStringLiteral("DROP SCHEMA public CASCADE")) && q.exec(QStringLiteral("CREATE SCHEMA public"));
  }
  db = QSqlDatabase();
  QSqlDatabase::removeDatabase(QStringLiteral("reset"));
  return ok;
}

QString FileText(const QString &path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

QString PdfText(const QString &pdf) {
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
  p.waitForFinished(30000);
  return QString::fromUtf8(p.readAllStandardOutput()).simplified();
}

} // namespace

class UnitsTabTest : public QObject, kelvo::test::WindowOnBoard {
  Q_OBJECT

  QString location_;
  QString board_;
  QStringList told_;

  UnitsTab *Tab() { return form->Units().Tab(); }

  // A window on a board whose records hold units A1 (two rows), then B22,
  // then a3 (one each), added in that order; the lists panel open.
  void Start() {
    MakeWindow(kelvo::test::OnePartBoard(), false);
    form->NotesOfBoard().SetTeller([this](const QString &m) { told_ << m; });
    form->NotesOfBoard().SetRecordsLocation(location_);
    QVERIFY(ShowWindow());
    board_ = form->NotesOfBoard().Board();
    QVERIFY(!board_.isEmpty());
    UnitRecords units(form->NotesOfBoard().Records());
    const Station bench{QStringLiteral("bench-1"), QStringLiteral("ana")};
    QString why;
    QVERIFY2(
        units.AddTest(board_, QStringLiteral("A1"), {{0, "R11"}, {1, "U4.16"}}, QStringLiteral("log a"), bench, why),
        qPrintable(why));
    QTest::qWait(1100); // one second apart: "newest" is told by the time seen
    QVERIFY(units.AddTest(board_, QStringLiteral("B22"), {{0, "C3"}}, QStringLiteral("log b"), bench, why));
    QTest::qWait(1100);
    QVERIFY(units.AddTest(board_, QStringLiteral("a3"), {{3, "163"}}, QStringLiteral("log c"), bench, why));
    form->Run(CommandId::Lists);
    QVERIFY(Tab());
    QTRY_COMPARE(Tab()->Model()->rowCount(), 3);
  }

  QStringList Serials() {
    QStringList s;
    for (int r = 0; r < Tab()->Model()->rowCount(); ++r)
      s << Tab()->Model()->Row(r)->serial;
    return s;
  }

private slots:
  void init() {
    told_.clear();
    dir_ = std::make_unique<TempDir>();
    if (ServerFolder().isEmpty()) {
      location_ = QString::fromStdString(dir_->File("records.sqlite"));
    } else {
      QVERIFY(EmptyServer());
      location_ = QStringLiteral("postgresql:///kelvo?host=%1&user=kelvo&sslmode=disable").arg(ServerFolder());
    }
  }
  void cleanup() { CloseWindow(); }

  // Newest first, narrowed by the panel's filter without regard to case,
  // and a unit chosen (click or Enter) is offered to the find panel.
  void theUnitsTabListsUnitsNewestFirstAndFilters() {
    Start();
    QCOMPARE(Serials(), (QStringList{"a3", "B22", "A1"}));
    ListsPanel *panel = form->Lists().Panel();
    panel->SetFilter(QStringLiteral("a"));
    QCOMPARE(Serials(), (QStringList{"a3", "A1"}));
    panel->SetFilter(QStringLiteral("22"));
    QCOMPARE(Serials(), (QStringList{"B22"}));
    QSignalSpy chosen(&form->Units(), &UnitsController::UnitChosen);
    QTableView *view = Tab()->View();
    view->setCurrentIndex(Tab()->Model()->index(0, 0));
    QTest::keyClick(view, Qt::Key_Return);
    QCOMPARE(chosen.size(), 1);
    QCOMPARE(chosen.front().front().value<std::string>(), std::string("B22"));
    panel->SetFilter({});
    QCOMPARE(Tab()->Model()->rowCount(), 3);
    // Another unit recorded elsewhere shows once the records are read again.
    QString why;
    QVERIFY(UnitRecords(form->NotesOfBoard().Records())
                .AddTest(board_, QStringLiteral("Z9"), {{0, "R1"}}, {}, Station::Here(), why));
    form->Run(CommandId::RefreshNotes);
    QTRY_COMPARE(Tab()->Model()->rowCount(), 4);
    QVERIFY(told_.isEmpty());
  }

  void theReportHoldsEveryRow_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("PDF") << "report.pdf";
    QTest::newRow("CSV") << "report.csv";
  }
  // Ctrl+S in the tab: the chosen unit's rows with their states, notes,
  // technicians, stations and times; a note that looks like a formula does
  // not run in a spreadsheet.
  void theReportHoldsEveryRow() {
    QFETCH(QString, name);
    Start();
    QString why;
    UnitRecords units(form->NotesOfBoard().Records());
    std::optional<UnitRecord> record = units.Record(board_, QStringLiteral("A1"), why);
    QVERIFY(record);
    UnitRow row = record->rows.at(0);
    row.state = RowState::Repaired;
    row.note = QStringLiteral("=1+1");
    QVERIFY(units.SetRow(row, {QStringLiteral("rework"), QStringLiteral("ben")}).Saved());
    const QString path = QString::fromStdString(dir_->File(name.toStdString()));
    QString suggested;
    form->Units().SetSavePath([&](const QString &s) {
      suggested = s;
      return path;
    });
    Tab()->View()->setCurrentIndex(Tab()->Model()->index(2, 0)); // A1, the oldest
    QTest::keyClick(Tab()->View(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(suggested, QStringLiteral("unit-A1.pdf"));
    QVERIFY(QFile::exists(path));
    if (name.endsWith(QLatin1String(".csv"))) {
      const QStringList lines = FileText(path).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
      QCOMPARE(lines.size(), 3);
      QCOMPARE(lines[0], QStringLiteral("\"Serial\",\"Board\",\"Item\",\"State\",\"Note\",\"Technician\",\"Station\","
                                        "\"Time\""));
      QVERIFY2(lines[1].startsWith(QStringLiteral("\"A1\",\"%1\",\"part R11\",\"repaired\",\"'=1+1\",\"ben\","
                                                  "\"rework\",\"")
                                       .arg(board_)),
               qPrintable(lines[1]));
      QVERIFY2(lines[2].startsWith(
                   QStringLiteral("\"A1\",\"%1\",\"pin U4.16\",\"open\",\"\",\"ana\",\"bench-1\",").arg(board_)),
               qPrintable(lines[2]));
    } else {
      const QString text = PdfText(path);
      QVERIFY2(text.contains(QStringLiteral("Repair report of unit A1")), qPrintable(text));
      QVERIFY2(text.contains(QStringLiteral("part R11 repaired =1+1 ben rework")), qPrintable(text));
      QVERIFY2(text.contains(QStringLiteral("pin U4.16 open ana bench-1")), qPrintable(text));
      QVERIFY(!text.contains(QStringLiteral("C3"))); // another unit's row
    }
  }

  // Without a window: the exit status says what became of it.
  void theUnitsReportIsWrittenWithoutAWindow() {
    Start();
    const QString folder = QString::fromStdString(dir->Path());
    const QString csv = QString::fromStdString(dir_->File("out.csv"));
    struct Case {
      const char *name;
      QStringList args;
      int status;
    };
    const std::vector<Case> cases = {
        {"a known unit", {folder, "--unit", "B22", "--export", csv, "--records", location_}, 0},
        {"no such unit", {folder, "--unit", "Q77", "--export", csv, "--records", location_}, 6},
        {"neither PDF nor CSV", {folder, "--unit", "B22", "--export", "r.txt", "--records", location_}, 2},
        {"--unit without --export", {folder, "--unit", "B22"}, 2},
        {"a password in the location",
         {folder, "--unit", "B22", "--export", csv, "--records", "postgresql://ana:secret@db/rec"},
         2},
        {"no board there",
         {QString::fromStdString(dir_->Path()), "--unit", "B22", "--export", csv, "--records", location_},
         1},
    };
    for (const Case &c : cases) {
      QFile::remove(csv);
      QProcess p;
      p.start(qEnvironmentVariable("KELVO_BIN"), c.args);
      QVERIFY(p.waitForFinished(60000));
      QVERIFY2(p.exitCode() == c.status, qPrintable(QStringLiteral("%1: %2, %3")
                                                        .arg(QString::fromLatin1(c.name))
                                                        .arg(p.exitCode())
                                                        .arg(QString::fromLocal8Bit(p.readAllStandardError()))));
      QCOMPARE(QFile::exists(csv), c.status == 0);
    }
  }

private:
  std::unique_ptr<TempDir> dir_;
};

QTEST_MAIN(UnitsTabTest)
#include "units_tab_test.moc"
