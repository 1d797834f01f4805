// What the find panel shows of a tester's log it read, on the real main
// window: each word tinted in its row's colour with a tooltip naming the
// row, the summary line, the unit's serial, passed rows listed unticked; a
// paste on the board that leaves the keyboard on the board; the rows'
// number badges on the board, above the rings.
#include <QAbstractItemModel>
#include <QApplication>
#include <QClipboard>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSettings>
#include <QTest>
#include <QToolTip>
#include <QTreeView>
#include <algorithm>
#include <random>

#include "BoardWriter.h"
#include "UiTestSupport.h"
#include "app/MainWindow.h"
#include "render/QtSurface.h"
#include "support/RecordingSurface.h"
#include "support/TempDir.h"
#include "ui/dialogs/MessageBoxes.h"
#include "ui/panels/find/EntryTint.h"
#include "ui/panels/find/FindPanel.h"
#include "ui/panels/notes/NotesController.h"
#include "view/Drawing.h"
#include "view/Mapping.h"

using namespace kelvo;
using kelvo::test::Count;
using kelvo::test::CountNear;

namespace {

QColor Colour(std::size_t k) { return QtSurface::ToQColor(FoundColor(k)); }

// At Scale 8000 a world value v is pixel v / 7.8125.
BoardDescription Board() {
  BoardDescription b;
  b.BaseScale = 8000;
  b.Pins = {MakePin("U9", 1, 2000, 2000, "T", "GND", 101),  MakePin("U9", 42, 2500, 2000, "T", "N162", 163),
            MakePin("U9", 3, 3000, 2000, "T", "GND", 103),  MakePin("R12", 1, 6000, 4000, "B", "GND", 70000),
            MakePin("R12", 2, 6500, 4000, "B", "VCC", 105), MakePin("C1", 1, 4000, 5000, "T", "VCC", 106)};
  b.Nails = {MakeNail(163, 2500, 2400, "T"), MakeNail(7, 5000, 3000, "B")};
  b.Parts = {MakePart("U9", 1800, 1800, 3200, 2200, "T"), MakePart("R12", 5900, 3900, 6600, 4100, "B"),
             MakePart("C1", 3900, 4900, 4100, 5100, "T")};
  b.Outline = {MakeOutlinePoint(1000, 1000, "T"), MakeOutlinePoint(1000, 1000, "B"), MakeOutlinePoint(9000, 1000, "T"),
               MakeOutlinePoint(9000, 6000, "T"), MakeOutlinePoint(1000, 6000, "T"), MakeOutlinePoint(1000, 1000, "T")};
  return b;
}

} // namespace

class FindReadingTest : public QObject, kelvo::test::WindowOnBoard {
  Q_OBJECT

  void Start() {
    MakeWindow(Board(), true);
    form->NotesOfBoard().SetDatabasePath(QString::fromStdString(dir->Path() + "/notes/notes.db"));
    form->NotesOfBoard().SetTeller([](const QString &why) { QFAIL(qPrintable(why)); });
    QVERIFY(ShowWindow());
    QVERIFY(ResizeWindow(1200, 800));
    form->Run(CommandId::HomeView);
  }

  FindPanel *Find() { return form->Finder().Panel(); }
  FindEntry *Entry() { return Find()->findChild<FindEntry *>(QStringLiteral("findEntry")); }
  QAbstractItemModel *Rows() { return Find()->findChild<QTreeView *>(QStringLiteral("findResults"))->model(); }
  QLineEdit *UnitField() { return Find()->findChild<QLineEdit *>(QStringLiteral("unitField")); }
  QImage Image() { return form->Surface().Image(); }
  QPoint PinPixel(int k) const { return {ToScreen(*state, state->Pins[k].X), ToScreen(*state, state->Pins[k].Y)}; }
  void OpenAndType(const QString &text) {
    QTest::keyClick(form.get(), Qt::Key_F, Qt::ControlModifier);
    QVERIFY(Find());
    Find()->SetText(text);
    QTRY_VERIFY(!Find()->Matching());
  }
  // The tints of the entry as "from-to #colour" or "from-to dotted".
  QStringList Tints() {
    QStringList tints;
    for (const QTextEdit::ExtraSelection &s : Entry()->extraSelections()) {
      const QString where = QStringLiteral("%1-%2 ").arg(s.cursor.selectionStart()).arg(s.cursor.selectionEnd());
      tints << where + (s.format.underlineStyle() == QTextCharFormat::DotLine
                            ? QStringLiteral("dotted")
                            : s.format.background().color().name(QColor::HexRgb));
    }
    return tints;
  }

private slots:
  void init() { QSettings(QStringLiteral("kelvo"), QStringLiteral("kelvo")).clear(); }
  void cleanup() { CloseWindow(); }

  // Each word that made a row wears its row's colour, and its tooltip names
  // the row; a word shaped like a part's name that names nothing is dotted.
  void eachWordIsTintedInItsRowsColourWithATooltipNamingTheRow() {
    Start();
    //                        0         1
    //                        0123456789012345678
    OpenAndType(QStringLiteral("U9.42 FAIL\nC1 open"));
    QStringList rows;
    for (int r = 0; r < Rows()->rowCount(); ++r)
      rows << Rows()->index(r, 0).data().toString();
    QCOMPARE(rows.mid(0, 2), (QStringList{"U9.42", "C1"}));
    const QStringList tints = Tints();
    QVERIFY2(tints.contains(QStringLiteral("0-5 ") + Colour(0).name()), qPrintable(tints.join(u',')));
    QVERIFY2(tints.contains(QStringLiteral("11-13 ") + Colour(1).name()), qPrintable(tints.join(u',')));
    const QString row1 = QStringLiteral("Row 1: U9.42 pin \u00B7 1 pin \u00B7 top");
    QCOMPARE(Find()->Tint().ToolTipAt(2), row1);
    QCOMPARE(Find()->Tint().ToolTipAt(7), QString()); // FAIL made no row
    // The tooltip the pointer brings, as escaped rich text.
    const QRect at = Entry()->cursorRect([&] {
      QTextCursor c(Entry()->document());
      c.setPosition(2);
      return c;
    }());
    QHelpEvent help(QEvent::ToolTip, at.center() + QPoint(1, 0), Entry()->viewport()->mapToGlobal(at.center()));
    QApplication::sendEvent(Entry()->viewport(), &help);
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), PlainToolTip(row1));
  }

  // Designator-shaped words that named nothing are underlined with dots,
  // and a typed character keeps the tints with their words.
  void aDesignatorShapedWordThatNamedNothingIsDotted() {
    Start();
    OpenAndType(QStringLiteral("R0603 U9.42"));
    const QStringList tints = Tints();
    QVERIFY2(tints.contains(QStringLiteral("0-5 dotted")), qPrintable(tints.join(u',')));
    QVERIFY2(tints.contains(QStringLiteral("6-11 ") + Colour(0).name()), qPrintable(tints.join(u',')));
    QCOMPARE(Find()->Tint().ToolTipAt(1), QStringLiteral("Shaped like a part's name, but names nothing here"));
  }

  // A new text for a tinted entry scrolled down (a board loaded, a log
  // pasted) moves the scroll bar while the document is being emptied and
  // holds its cursors aside: the tints must be made anew only after that, or
  // their cursors, deleted then, stay in the document's list and every later
  // edit walks them. Typing afterwards, and the tints wear the new reading.
  void aNewTextForATintedEntryScrolledDownKeepsTheEntrySound() {
    Start();
    QTest::keyClick(form.get(), Qt::Key_F, Qt::ControlModifier);
    QVERIFY(Find());
    QString report;
    for (int line = 0; line < 300; ++line)
      report += QStringLiteral("STEP %1 U9.42 FAIL C1 open R12.2 PASS\n").arg(line);
    for (int text = 0; text < 3; ++text) {
      Find()->SetText(report);
      QTRY_VERIFY(!Find()->Matching());
      QTRY_VERIFY(!Tints().isEmpty());
      Entry()->verticalScrollBar()->setValue(Entry()->verticalScrollBar()->maximum());
      QVERIFY(Entry()->verticalScrollBar()->value() > 0);
      QTRY_VERIFY(!Tints().isEmpty());
      // The board loaded again: the entry is emptied for it.
      form->Session().LoadFolder(dir->Path());
      QCOMPARE(Find()->Text(), QString());
    }
    Find()->SetText(QStringLiteral("U9.42 FAIL\nC1 open"));
    for (const char c : {'x', ' ', 'y'})
      QTest::keyClick(Entry(), c);
    QTest::keyClick(Entry(), Qt::Key_Backspace);
    QTest::keyClick(Entry(), Qt::Key_Backspace);
    QTest::keyClick(Entry(), Qt::Key_Backspace);
    QTRY_VERIFY(!Find()->Matching());
    QTRY_COMPARE(Tints().size(), 2);
  }

  // The summary says what was read, the numbers that are not zero only.
  void theSummaryLineCountsWhatWasRead() {
    Start();
    OpenAndType(QStringLiteral("R12 FAIL\nU9.42 PASS\nR999 FAIL\nfoo\n"));
    QCOMPARE(Find()->Summary(), QStringLiteral("2 failures \u00B7 1 found \u00B7 1 passed \u00B7 1 not on this board "
                                               "\u00B7 4 words unread"));
    QVERIFY(Find()->findChild<QLabel *>(QStringLiteral("findSummary"))->isVisible());
    Find()->SetText(QString());
    QTRY_VERIFY(!Find()->Matching());
    QCOMPARE(Find()->Summary(), QString());
  }

  // The serial read from the log shows in the Unit field; what the user
  // types there stays while the log is edited, and a new paste reads anew.
  void theUnitFieldShowsTheSerialReadUntilTheUserTypesOne() {
    Start();
    OpenAndType(QStringLiteral("Board SN: 2419A00317\nR12 FAIL\n"));
    QCOMPARE(UnitField()->text(), QStringLiteral("2419A00317"));
    QCOMPARE(Rows()->index(0, 0).data().toString(), QStringLiteral("R12")); // a serial is never an item
    UnitField()->selectAll();
    QTest::keyClicks(UnitField(), QStringLiteral("BENCH-7"));
    QCOMPARE(Find()->Unit(), QStringLiteral("BENCH-7"));
    Entry()->setFocus();
    Entry()->moveCursor(QTextCursor::End);
    QTest::keyClicks(Entry(), QStringLiteral("C1 FAIL"));
    QTRY_VERIFY(!Find()->Matching());
    QCOMPARE(Find()->Unit(), QStringLiteral("BENCH-7"));
    Find()->SetText(QStringLiteral("S/N 555123\nC1 FAIL\n"));
    QTRY_VERIFY(!Find()->Matching());
    QCOMPARE(Find()->Unit(), QStringLiteral("555123"));
  }

  // An item named only on passing lines is listed as passed, unticked and
  // not ringed; ticking it rings it.
  void passedRowsAreListedUntickedAndRingedOnlyWhenTicked() {
    Start();
    OpenAndType(QStringLiteral("U9.42 PASS\nC1 FAIL\n"));
    QCOMPARE(Rows()->index(0, 0).data().toString(), QStringLiteral("U9.42"));
    QVERIFY(Rows()->index(0, 2).data().toString().endsWith(QStringLiteral("\u00B7 passed")));
    QCOMPARE(Rows()->index(0, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    QCOMPARE(Rows()->index(1, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    QCOMPARE(CountNear(Image(), PinPixel(2), 8, Colour(0)), 0);
    Find()->SetTicked(0, true);
    QTRY_VERIFY(CountNear(Image(), PinPixel(2), 8, Colour(0)) > 10);
  }

  // Ctrl+V on the board opens the panel with the log and leaves the
  // keyboard on the board: z runs the home view and the log is unchanged.
  // Ctrl+F is how the entry takes the keyboard.
  void ctrlVOnTheBoardLeavesTheKeyboardOnTheBoard() {
    Start();
    const std::int32_t home = state->Scale;
    QTest::keyClick(form.get(), Qt::Key_Plus);
    QVERIFY(state->Scale != home);
    const QString log = QStringLiteral("R12 FAIL\nU9.42 OPEN\n");
    QGuiApplication::clipboard()->setText(log);
    QTest::keyClick(form.get(), Qt::Key_V, Qt::ControlModifier);
    QVERIFY(Find() && Find()->isVisible());
    QTRY_VERIFY(!Find()->Matching());
    QWidget *focus = QApplication::focusWidget();
    QVERIFY(focus);
    QVERIFY(focus != Entry() && !Find()->isAncestorOf(focus));
    const std::int32_t zoomed = state->Scale;
    QTest::keyClick(focus, Qt::Key_Z);
    QVERIFY(state->Scale != zoomed); // the home view ran
    QCOMPARE(Find()->Text(), log);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_5);
    QCOMPARE(Find()->Text(), log);
    QCOMPARE(Rows()->rowCount(), 3); // R12, U9.42 and the other words: no probe 5
    QTest::keyClick(form.get(), Qt::Key_F, Qt::ControlModifier);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(Entry()));
  }

  // Each ticked row is numbered beside its items on the board, in its
  // colour, after the rings; a pin row's ring comes after its part's frame.
  void theRowsNumbersAreDrawnBesideTheirItemsAboveTheRings() {
    Start();
    OpenAndType(QStringLiteral("U9 FAIL\nU9.42 FAIL\nR12 FAIL\n"));
    QCOMPARE(state->Marks.Found.size(), std::size_t(3));
    test::RecordingSurface rec;
    DrawBoard(*state, rec);
    // The recorder writes a colour as its code in hex.
    auto hex = [](std::size_t k) {
      return QStringLiteral("%1").arg(FoundColor(k), 6, 16, QLatin1Char('0')).toStdString();
    };
    auto first = [&](const std::string &prefix, const std::string &suffix) {
      for (std::size_t i = 0; i < rec.calls.size(); ++i)
        if (rec.calls[i].rfind(prefix, 0) == 0 && rec.calls[i].size() >= suffix.size() &&
            rec.calls[i].compare(rec.calls[i].size() - suffix.size(), suffix.size(), suffix) == 0)
          return i;
      return rec.calls.size();
    };
    const std::size_t frame = first("Rectangle", hex(0) + " w2"), pinRing = first("Ellipse", hex(1) + " w2");
    const std::size_t one = first("Text", " 1 " + hex(0)), two = first("Text", " 2 " + hex(1));
    QVERIFY(frame < pinRing);
    QVERIFY(one < rec.calls.size() && two < rec.calls.size());
    QVERIFY(pinRing < one && pinRing < two);
    // R12 lies below: its number shows when the bottom is drawn.
    QCOMPARE(first("Text", " 3 " + hex(2)), rec.calls.size());
    // On screen: the badge of row 2 left of pin U9.42's ring, in its colour.
    const QPoint pin = PinPixel(2);
    const std::int32_t m = MarkerSize(*state);
    QVERIFY(Count(Image(), QRect(pin.x() - 30, pin.y() - m - 4, 25, kBadgeHeight + 1), Colour(1)) > 10);
    // Closed, the panel takes its numbers with it: the picture is the plain one.
    Find()->close();
    test::RecordingSurface plain;
    DrawBoard(*state, plain);
    QVERIFY(std::none_of(plain.calls.begin(), plain.calls.end(),
                         [&](const std::string &c) { return c.find(hex(0)) != std::string::npos; }));
  }
};

QTEST_MAIN(FindReadingTest)
#include "find_reading_test.moc"
