// A unit's failures as a checklist in the find panel, on the real main
// window and a SQLite file in a temporary folder: the serial read from a
// pasted log sets the unit, its found rows become the record's rows, each
// takes a state, the progress counts them, F3 goes to the next open row, a
// finished row's badge carries a tick, and the unit's next log adds its rows
// as a retest that keeps the states and marks the rows found first.
#include <QAbstractItemModel>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>

#include "BoardWriter.h"
#include "UiTestSupport.h"
#include "app/MainWindow.h"
#include "notes/RecordsDatabase.h"
#include "notes/UnitRecords.h"
#include "support/RecordingSurface.h"
#include "support/TempDir.h"
#include "ui/panels/find/ChecklistBar.h"
#include "ui/panels/find/FindPanel.h"
#include "ui/panels/find/UnitChecklist.h"
#include "ui/panels/notes/NotesController.h"
#include "view/Drawing.h"

using namespace kelvo;

namespace {

BoardDescription Board() {
  BoardDescription b;
  b.BaseScale = 8000;
  b.Pins = {MakePin("U9", 1, 2000, 2000, "T", "GND", 101), MakePin("U9", 42, 2500, 2000, "T", "N162", 163),
            MakePin("U9", 3, 3000, 2000, "T", "GND", 103), MakePin("R12", 1, 6000, 4000, "T", "GND", 104),
            MakePin("C1", 1, 4000, 5000, "T", "VCC", 106)};
  b.Parts = {MakePart("U9", 1800, 1800, 3200, 2200, "T"), MakePart("R12", 5900, 3900, 6600, 4100, "T"),
             MakePart("C1", 3900, 4900, 4100, 5100, "T")};
  b.Outline = {MakeOutlinePoint(1000, 1000, "T"), MakeOutlinePoint(1000, 1000, "B"), MakeOutlinePoint(9000, 1000, "T"),
               MakeOutlinePoint(9000, 6000, "T"), MakeOutlinePoint(1000, 6000, "T"), MakeOutlinePoint(1000, 1000, "T")};
  return b;
}

} // namespace

class UnitChecklistTest : public QObject, kelvo::test::WindowOnBoard {
  Q_OBJECT

  void Start() {
    MakeWindow(Board(), true);
    form->NotesOfBoard().SetDatabasePath(QString::fromStdString(dir->Path() + "/records/records.db"));
    form->NotesOfBoard().SetTeller([](const QString &why) { QFAIL(qPrintable(why)); });
    QVERIFY(ShowWindow());
    QVERIFY(ResizeWindow(1200, 800));
  }
  FindPanel *Find() { return form->Finder().Panel(); }
  QTreeView *List() { return Find()->findChild<QTreeView *>(QStringLiteral("findResults")); }
  QAbstractItemModel *Rows() { return List()->model(); }
  QString Found(int row) { return Rows()->index(row, 2).data().toString(); }
  QString Progress() { return Find()->Checklist().Progress(); }
  void Paste(const QString &log) {
    QGuiApplication::clipboard()->setText(log);
    QTest::keyClick(form.get(), Qt::Key_V, Qt::ControlModifier);
    QVERIFY(Find());
    QTRY_VERIFY(!Find()->Matching());
  }
  void Choose(int row, RowState state) {
    List()->setCurrentIndex(Rows()->index(row, 0));
    auto *box = Find()->findChild<QComboBox *>(QStringLiteral("rowState"));
    QVERIFY(box->isEnabled());
    box->setCurrentIndex(box->findData(static_cast<int>(state)));
  }
  const MarkGroup *Group(std::uint32_t badge) {
    for (const MarkGroup &g : state->Marks.Found)
      if (g.badge == badge)
        return &g;
    return nullptr;
  }

private slots:
  void init() { QSettings(QStringLiteral("kelvo"), QStringLiteral("kelvo")).clear(); }
  void cleanup() { CloseWindow(); }

  void aUnitsFailuresAreWorkedThroughAsAChecklist() {
    Start();
    Paste(QStringLiteral("Board SN: 2419A00317\nU9.42 FAIL\nR12 FAIL\nC1 FAIL\nU9.3 PASS\n"));
    QCOMPARE(Find()->Unit(), QStringLiteral("2419A00317"));
    QCOMPARE(form->Finder().UnitSerial(), QStringLiteral("2419A00317"));
    // The three failures are the unit's rows, all open; the passed pin is none.
    QTRY_COMPARE(Progress(), QStringLiteral("0 of 3 done"));
    QVERIFY(Found(0).endsWith(QStringLiteral("\u00B7 open")));
    QVERIFY(!Found(3).contains(QStringLiteral("open")));
    QVERIFY(Find()->findChild<ChecklistBar *>(QStringLiteral("unitChecklist"))->isVisible());

    Choose(0, RowState::Checked);
    Choose(1, RowState::Repaired);
    QCOMPARE(Progress(), QStringLiteral("2 of 3 done"));
    QVERIFY(Found(0).endsWith(QStringLiteral("\u00B7 checked")));
    QCOMPARE(Find()->Checklist().Problem(), QString());
    // The finished rows' badges carry a tick, the open one's none.
    QVERIFY(Group(1) && Group(1)->finished);
    QVERIFY(Group(2) && Group(2)->finished);
    QVERIFY(Group(3) && !Group(3)->finished);
    test::RecordingSurface rec;
    DrawOverlay(*state, rec); // the overlay alone: the outline's lines are the pass's
    QCOMPARE(std::count_if(rec.calls.begin(), rec.calls.end(),
                           [](const std::string &c) { return c.rfind("LineTo", 0) == 0; }),
             std::ptrdiff_t(4)); // two strokes a tick, two ticks

    // F3 from the first row goes to the next row still open: C1, past R12.
    List()->setCurrentIndex(Rows()->index(0, 0));
    QTest::keyClick(form.get(), Qt::Key_F3);
    QCOMPARE(Find()->CurrentRow(), 2);

    // The unit's next log: a retest. Earlier states stay; U9.3 failing now
    // for the first time is new.
    Paste(QStringLiteral("Board SN: 2419A00317\nU9.42 FAIL\nU9.3 FAIL\n"));
    QTRY_COMPARE(Progress(), QStringLiteral("2 of 4 done"));
    QVERIFY(Found(0).endsWith(QStringLiteral("\u00B7 checked")));
    QVERIFY2(Found(1).endsWith(QStringLiteral("\u00B7 new \u00B7 open")), qPrintable(Found(1)));
    const UnitRecord *record = form->Finder().Checklist()->Record();
    QVERIFY(record);
    QCOMPARE(record->tests.size(), std::size_t(2));
  }

  // The Units tab's way in: a unit chosen brings its rows, their states and
  // its last log back, and says so.
  void openUnitBringsBackTheUnitsLastLogAndStates() {
    Start();
    Paste(QStringLiteral("S/N: 77A1\nR12 FAIL\nC1 FAIL\n"));
    QTRY_COMPARE(Progress(), QStringLiteral("0 of 2 done"));
    Choose(1, RowState::NoFaultFound);
    Find()->SetText(QStringLiteral("U9.42"));
    QTRY_VERIFY(!Find()->Matching());
    QSignalSpy changed(&form->Finder(), &FindController::UnitChanged);
    form->Finder().OpenUnit("77A1");
    QTRY_VERIFY(!Find()->Matching());
    QCOMPARE(Find()->Text(), QStringLiteral("S/N: 77A1\nR12 FAIL\nC1 FAIL\n"));
    QCOMPARE(Find()->Unit(), QStringLiteral("77A1"));
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.front().front().toString(), QStringLiteral("77A1"));
    QTRY_COMPARE(Progress(), QStringLiteral("1 of 2 done"));
    QVERIFY(Found(1).endsWith(QStringLiteral("\u00B7 no fault found")));
    // Brought back, not tested again.
    QCOMPARE(form->Finder().Checklist()->Record()->tests.size(), std::size_t(1));
  }

  // Another station changed a row since it was read: the choice is asked
  // once; keeping theirs shows theirs, writing mine saves mine over it.
  void aRowAnotherStationChangedAsksWhichToKeep() {
    Start();
    Paste(QStringLiteral("S/N: 9Q1\nR12 FAIL\nC1 FAIL\n"));
    QTRY_COMPARE(Progress(), QStringLiteral("0 of 2 done"));
    // The other station: its own connection to the same records.
    QString why;
    std::shared_ptr<RecordsDatabase> other =
        RecordsDatabase::Open(QString::fromStdString(dir->Path() + "/records/records.db"), why);
    QVERIFY2(other, qPrintable(why));
    UnitRecords theirs(other);
    const QString board = form->NotesOfBoard().Board();
    auto change = [&](int row, RowState state) {
      std::optional<UnitRecord> record = theirs.Record(board, QStringLiteral("9Q1"), why);
      QVERIFY2(record, qPrintable(why));
      UnitRow r = record->rows[static_cast<std::size_t>(row)];
      r.state = state;
      QVERIFY(theirs.SetRow(r, Station{QStringLiteral("bench-2"), QStringLiteral("ana")}).Saved());
    };
    int asked = 0;
    bool overwrite = false;
    form->Finder().SetConflictQuestion([&](const UnitRow &) {
      ++asked;
      return overwrite;
    });
    change(0, RowState::Repaired);
    Choose(0, RowState::Checked);
    QCOMPARE(asked, 1);
    QVERIFY2(Found(0).endsWith(QStringLiteral("\u00B7 repaired")), qPrintable(Found(0)));
    QCOMPARE(Progress(), QStringLiteral("1 of 2 done"));

    change(1, RowState::NoFaultFound);
    overwrite = true;
    Choose(1, RowState::Repaired);
    QCOMPARE(asked, 2);
    QVERIFY2(Found(1).endsWith(QStringLiteral("\u00B7 repaired")), qPrintable(Found(1)));
    std::optional<UnitRecord> kept = theirs.Record(board, QStringLiteral("9Q1"), why);
    QVERIFY(kept);
    QCOMPARE(kept->rows[1].state, RowState::Repaired);
    QCOMPARE(Find()->Checklist().Problem(), QString());
  }
};

QTEST_MAIN(UnitChecklistTest)
#include "unit_checklist_test.moc"
