// The find panel and the net trace on the real main window: the panel docked
// beside the board, rows in colours of their own, a row gone to, F3, the
// arrows toward what is out of sight, closing and loading, copy and marks.
#include <QAbstractItemModel>
#include <QApplication>
#include <QClipboard>
#include <QIcon>
#include <QLabel>
#include <QMainWindow>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTest>
#include <QTextBlock>
#include <QToolButton>
#include <QTreeView>
#include <QWindow>
#include <cmath>
#include <memory>

#include "BoardWriter.h"
#include "UiTestSupport.h"
#include "app/MainWindow.h"
#include "board/BoardFiles.h"
#include "support/TempDir.h"
#include "ui/dialogs/ComponentSearchDialog.h"
#include "ui/dialogs/FolderDialog.h"
#include "ui/dialogs/ProbeSearchDialog.h"
#include "ui/panels/find/FindPanel.h"
#include "ui/panels/notes/NotesController.h"
#include "view/Drawing.h"
#include "view/Mapping.h"

using namespace kelvo;
using kelvo::test::AnswerSearch;
using kelvo::test::Count;
using kelvo::test::CountNear;
using kelvo::test::LitNear;
using kelvo::test::TempDir;

namespace {

const QColor kTraced(0, 191, 255);

// The colour of the k-th row that found something.
QColor Colour(std::size_t k) { return QtSurface::ToQColor(FoundColor(k)); }

// Pixels of any row's colour.
int Found(const QImage &img) {
  int n = 0;
  for (Color c : kFoundColors)
    n += Count(img, QtSurface::ToQColor(c));
  return n;
}

// At Scale 8000 a world value v is pixel v / 7.8125; markers are 2 pixels.
BoardDescription Board() {
  BoardDescription b;
  b.BaseScale = 8000;
  b.Pins = {MakePin("U9", 1, 2000, 2000, "T", "GND", 101),  MakePin("U9", 42, 2500, 2000, "T", "N162", 163),
            MakePin("U9", 3, 3000, 2000, "T", "GND", 103),  MakePin("R12", 1, 6000, 4000, "B", "GND", 70000),
            MakePin("R12", 2, 6500, 4000, "B", "VCC", 105), MakePin("C1", 1, 4000, 5000, "T", "VCC", 106)};
  b.Nails = {MakeNail(163, 2500, 2400, "T"), MakeNail(7, 5000, 3000, "B")};
  b.Parts = {MakePart("U9", 1800, 1800, 3200, 2200, "T"), MakePart("R12", 5900, 3900, 6600, 4100, "B")};
  b.Outline = {MakeOutlinePoint(1000, 1000, "T"), MakeOutlinePoint(1000, 1000, "B"), MakeOutlinePoint(9000, 1000, "T"),
               MakeOutlinePoint(9000, 6000, "T"), MakeOutlinePoint(1000, 6000, "T"), MakeOutlinePoint(1000, 1000, "T")};
  return b;
}

} // namespace

class FindTest : public QObject, kelvo::test::WindowOnBoard {
  Q_OBJECT

  void Start() {
    MakeWindow(Board(), true);
    // Notes of the test's own, and any problem with them told here.
    form->NotesOfBoard().SetDatabasePath(QString::fromStdString(dir->Path() + "/notes/notes.db"));
    form->NotesOfBoard().SetTeller([](const QString &why) { QFAIL(qPrintable(why)); });
    QVERIFY(ShowWindow());
    QVERIFY(ResizeWindow(1200, 800));
    form->Run(CommandId::HomeView);
  }

  FindPanel *Find() { return form->Finder().Panel(); }
  QTreeView *List() { return Find()->findChild<QTreeView *>(QStringLiteral("findResults")); }
  QAbstractItemModel *Rows() { return List()->model(); }
  QStringList RowTexts() {
    QStringList rows;
    for (int r = 0; r < Rows()->rowCount(); ++r)
      rows << Rows()->index(r, 0).data().toString() + QLatin1Char('|') + Rows()->index(r, 1).data().toString() +
                  QLatin1Char('|') + Rows()->index(r, 2).data().toString();
    return rows;
  }
  bool Ticked(int row) { return Rows()->index(row, 0).data(Qt::CheckStateRole).toInt() == Qt::Checked; }
  // Types into the find panel and waits for its rows.
  void Type(const QString &text) {
    Find()->SetText(text);
    QTRY_VERIFY(!Find()->Matching());
  }
  void OpenAndType(const QString &text) {
    QTest::keyClick(form.get(), Qt::Key_F, Qt::ControlModifier);
    QVERIFY(Find());
    Type(text);
  }
  void ClickRow(int row, int column = 1) {
    QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, List()->visualRect(Rows()->index(row, column)).center());
  }
  FindEntry *Entry() { return Find()->findChild<FindEntry *>(QStringLiteral("findEntry")); }
  // The longest line the entry lays out.
  int LongestShownLine() {
    int longest = 0;
    for (QTextBlock b = Entry()->document()->begin(); b.isValid(); b = b.next())
      longest = std::max(longest, b.length());
    return longest;
  }
  QPoint PinPixel(int k) const { return {ToScreen(*state, state->Pins[k].X), ToScreen(*state, state->Pins[k].Y)}; }
  QPoint NailPixel(int k) const { return {ToScreen(*state, state->Nails[k].X), ToScreen(*state, state->Nails[k].Y)}; }
  QImage Image() { return form->Surface().Image(); }
  std::vector<int> PinColours() const {
    std::vector<int> codes;
    for (std::size_t i = 1; i <= state->PinCount; ++i)
      codes.push_back(state->Pins[i].Color);
    return codes;
  }
  // The middle of pin k's or nail k's marker, which spans a marker to the
  // right of and above its point.
  QPoint PinMarker(int k) const { return PinPixel(k) + QPoint(MarkerSize(*state) / 2, -MarkerSize(*state) / 2); }
  QPoint NailMarker(int k) const { return NailPixel(k) + QPoint(MarkerSize(*state) / 2, -MarkerSize(*state) / 2); }
  // The middle of the board area the panels leave visible.
  QPoint Middle() {
    const DrawArea a = form->Canvas().BoardArea();
    return {a.left + a.width / 2, a.top + a.height / 2};
  }
  // The Scale that fits the top outline (8000 x 5000) into the visible area.
  std::int32_t TopFit() {
    const DrawArea a = form->Canvas().BoardArea();
    return static_cast<std::int32_t>(
        std::ceil(std::max(8000 * 1024.0 / (a.width - 32), 5000 * 1024.0 / (a.height - 32))));
  }

private slots:
  // A view mode one test turns on is remembered: each starts from none.
  void init() { QSettings(QStringLiteral("kelvo"), QStringLiteral("kelvo")).clear(); }
  void cleanup() { CloseWindow(); }

  void ctrlFDocksThePanelBesideTheBoardAndLeavesTheBoardLive() {
    Start();
    QVERIFY(!Find());
    QTest::keyClick(form.get(), Qt::Key_F, Qt::ControlModifier);
    QVERIFY(Find());
    QTRY_VERIFY(Find()->isVisible());
    QCOMPARE(form->DockHost()->dockWidgetArea(Find()), Qt::RightDockWidgetArea);
    QVERIFY(!Find()->isFloating());
    QVERIFY(Find()->features() & QDockWidget::DockWidgetFloatable);
    // The board gives the panel its room at once: none of it lies under it.
    QVERIFY(form->Canvas().width() + Find()->width() <= form->width());
    QCOMPARE(form->Canvas().BoardArea().width, form->Canvas().width());
    // The board's keys and mouse go on working.
    const std::int32_t scale = state->Scale;
    QTest::keyClick(form.get(), Qt::Key_Minus);
    QCOMPARE(state->Scale, scale + 4000);
    QTest::mouseClick(form->windowHandle(), Qt::LeftButton, Qt::NoModifier, PinPixel(1) + QPoint(1, -1));
    QCOMPARE(form->StatusText(0), QStringLiteral("Part:U9"));
  }

  void typingListsEachItemAndRingsItInItsRowsColour() {
    Start();
    const std::vector<int> codes = PinColours();
    OpenAndType(QStringLiteral("U9.42 GND #7 nonsense"));
    QCOMPARE(RowTexts(),
             (QStringList{QStringLiteral("U9.42|pin|1 pin \u00B7 top"),
                          QStringLiteral("GND|net|3 pins \u00B7 top and bottom"),
                          QStringLiteral("#7|probe|1 nail \u00B7 bottom"), QStringLiteral("1 other word||")}));
    // GND stands in a longer text: listed, not drawn until ticked.
    QVERIFY(Ticked(0) && !Ticked(1) && Ticked(2));
    // A colour a row, in order, the net's kept for it.
    QCOMPARE(Find()->RowColor(0), FoundColor(0));
    QCOMPARE(Find()->RowColor(1), FoundColor(1));
    QCOMPARE(Find()->RowColor(2), FoundColor(2));
    QCOMPARE(state->Marks.Found.size(), std::size_t(2));
    QVERIFY(CountNear(Image(), PinPixel(2), 8, Colour(0)) > 10);
    QCOMPARE(Count(Image(), Colour(1)), 0);                     // GND's pins are not ringed
    QCOMPARE(CountNear(Image(), PinPixel(1), 8, Colour(0)), 0); // U9.1 is no part of U9.42's row
    QCOMPARE(PinColours(), codes);                              // the colour codes stay as they were
    // Each row shows its colour: a ring of it on black.
    for (int row : {0, 1, 2}) {
      const QImage swatch = Rows()->index(row, 0).data(Qt::DecorationRole).value<QIcon>().pixmap(14, 14).toImage();
      QVERIFY2(Count(swatch, Colour(static_cast<std::size_t>(row))) > 8, qPrintable(QString::number(row)));
      QVERIFY(Count(swatch, Qt::black) > 60);
    }
    QVERIFY(Rows()->index(3, 0).data(Qt::DecorationRole).isNull());
    // Each further character matches anew.
    Type(QStringLiteral("U9.42 GND #7 nonsense C"));
    QCOMPARE(RowTexts().last(), QStringLiteral("2 other words||"));
    Type(QStringLiteral("U9.42 GND #7 nonsense C1"));
    QVERIFY(RowTexts().contains(QStringLiteral("C1|part|1 pin \u00B7 top")));
  }

  // A tick box clicked ticks it and goes nowhere; a ticked net is ringed in
  // its colour, an unticked row's items are not.
  void tickingARowRingsItsItemsAndUntickingTakesThemOff() {
    Start();
    OpenAndType(QStringLiteral("R12.2 short to GND"));
    QVERIFY(!Ticked(1));
    QCOMPARE(Count(Image(), Colour(1)), 0);
    QStyleOptionViewItem option;
    option.initFrom(List());
    option.rect = List()->visualRect(Rows()->index(1, 0));
    option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay |
                      QStyleOptionViewItem::HasDecoration;
    option.decorationSize = List()->iconSize().isValid() ? List()->iconSize() : QSize(16, 16);
    const QPoint box = List()->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, List()).center();
    const std::int32_t scale = state->Scale;
    QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, box);
    QVERIFY(Ticked(1));
    QCOMPARE(state->Scale, scale); // not gone to
    QVERIFY(CountNear(Image(), PinPixel(1), 8, Colour(1)) > 10);
    QVERIFY(CountNear(Image(), PinPixel(3), 8, Colour(1)) > 10);
    Find()->SetTicked(1, false);
    QCOMPARE(Count(Image(), Colour(1)), 0);
    QVERIFY(state->Marks.Found.size() == 1);
  }

  void searchMarksAndFindRingsShowTogether() {
    Start();
    const auto search = AnswerSearch({QStringLiteral("101")});
    QTest::mouseClick(form->Button(QStringLiteral("probeSearchButton")), Qt::LeftButton);
    QCOMPARE(state->Pins[1].Color, std::uint8_t(13));
    OpenAndType(QStringLiteral("U9"));
    const QImage img = Image();
    QVERIFY(CountNear(img, PinPixel(1), 3, QColor(255, 0, 0)) > 0); // the search's red
    QVERIFY(CountNear(img, PinPixel(1), 8, Colour(0)) > 10);        // and the find's ring
    QCOMPARE(state->Pins[1].Color, std::uint8_t(13));
  }

  // A tester's log with step numbers, values and a ground net, pasted on the
  // board: no step number rings a probe, the ground net is context, a
  // designator this board lacks gets its row.
  void ctrlVOnTheBoardOpensThePanelWithTheLogRead() {
    Start();
    const QString report = QStringLiteral("STEP 0001  R12   measured 1.2k  (10k  +/-5%)  FAIL\n"
                                          "STEP 0002  OPEN  probe #163  U9.42\n"
                                          "STEP 0003  U9 pin 3 short to GND\n"
                                          "STEP 0101  R999 open\n");
    QGuiApplication::clipboard()->setText(report);
    QTest::keyClick(form.get(), Qt::Key_V, Qt::ControlModifier);
    QVERIFY(Find() && Find()->isVisible());
    QCOMPARE(Find()->Text(), report);
    QTRY_VERIFY(!Find()->Matching());
    QCOMPARE(RowTexts(),
             (QStringList{QStringLiteral("R12|part|2 pins, 1 box \u00B7 bottom"),
                          QStringLiteral("probe #163|probe|1 pin, 1 nail \u00B7 top"),
                          QStringLiteral("U9.42|pin|1 pin \u00B7 top"), QStringLiteral("U9 pin 3|pin|1 pin \u00B7 top"),
                          QStringLiteral("GND|net|3 pins \u00B7 top and bottom"),
                          QStringLiteral("R999|part|not on this board"), QStringLiteral("17 other words||")}));
    QVERIFY(!Ticked(4));
    // Probe 101 (U9.1, by step 0101) and the ground's other pins stay bare.
    QCOMPARE(CountNear(Image(), PinPixel(1), 8, Colour(0)) + CountNear(Image(), PinPixel(1), 8, Colour(4)), 0);
    QVERIFY(CountNear(Image(), PinPixel(3), 8, Colour(3)) > 10);
  }

  // The words that named nothing open to show each with how often it stood.
  void theOtherWordsRowOpensToListThem() {
    Start();
    OpenAndType(QStringLiteral("FAIL U9 FAIL x"));
    const QModelIndex others = Rows()->index(1, 0);
    QCOMPARE(others.data().toString(), QStringLiteral("3 other words"));
    QCOMPARE(Rows()->rowCount(others), 2);
    List()->expand(others);
    QCOMPARE(Rows()->index(0, 0, others).data().toString(), QStringLiteral("FAIL"));
    QCOMPARE(Rows()->index(0, 2, others).data().toString(), QStringLiteral("2 times"));
    QCOMPARE(Rows()->index(1, 0, others).data().toString(), QStringLiteral("x"));
    QCOMPARE(Rows()->index(1, 2, others).data().toString(), QStringLiteral("once"));
  }

  void showGoesToTheSideWithMostOfItAndFitsIt_data() {
    QTest::addColumn<int>("how");
    QTest::newRow("Show button") << 0;
    QTest::newRow("Ctrl+Enter in the panel") << 1;
    QTest::newRow("Ctrl+Enter on the board") << 2;
  }

  void showGoesToTheSideWithMostOfItAndFitsIt() {
    QFETCH(int, how);
    Start();
    OpenAndType(QStringLiteral("R12 #7"));
    QVERIFY(state->CurSide == kTop);
    if (how == 0)
      Find()->findChild<QPushButton *>(QStringLiteral("showButton"))->click();
    else if (how == 1)
      QTest::keyClick(Entry(), Qt::Key_Return, Qt::ControlModifier);
    else
      QTest::keyClick(form.get(), Qt::Key_Return, Qt::ControlModifier);
    QVERIFY(state->CurSide == kBottom);
    QCOMPARE(form->StatusText(4), QStringLiteral("T/B: Bottom"));
    // R12's box (5900..6600) and nail 7 (5000, 3000) fill the visible area
    // less a margin: everything found lies inside it, and the scale grew.
    QVERIFY(state->Scale < 8000);
    const DrawArea area = form->Canvas().BoardArea();
    for (const QPoint p : {PinPixel(4), PinPixel(5), NailPixel(2)})
      QVERIFY(p.x() >= 40 && p.x() <= area.width - 40 && p.y() >= area.top + 40 &&
              p.y() <= area.top + area.height - 40);
    QVERIFY(Found(Image()) > 20);
  }

  // The panel docked beside the board, the board narrower: a chosen row's
  // item comes to the middle of the visible board area, close, picked.
  void choosingARowGoesToItsItemInTheVisibleBoardArea_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("side");
    QTest::addColumn<QStringList>("fields");
    QTest::newRow("a pin row: its pin") << 1 << "B" << QStringList{"Part:R12", "Pin:2", "Net:VCC", "Probe:105"};
    QTest::newRow("a probe row: its nail") << 2 << "T" << QStringList{"Part:", "Pin:", "Net:", "Probe:163"};
    QTest::newRow("a part row: its first pin") << 0 << "T" << QStringList{"Part:U9", "Pin:1", "Net:GND", "Probe:101"};
  }

  void choosingARowGoesToItsItemInTheVisibleBoardArea() {
    QFETCH(int, row);
    QFETCH(QString, side);
    QFETCH(QStringList, fields);
    Start();
    OpenAndType(QStringLiteral("U9 R12.2 #163 GND"));
    QVERIFY(form->Canvas().width() + Find()->width() <= form->width());
    const std::int32_t fit = TopFit();
    ClickRow(row);
    QCOMPARE(QString::fromLatin1(state->CurSide.View().data(), 1), side);
    QCOMPARE((QStringList{form->StatusText(0), form->StatusText(1), form->StatusText(2), form->StatusText(3)}), fields);
    QPoint at;
    if (row == 0) {
      // U9's box (1400 x 400) takes about a third of the area: its width
      // 1/sqrt(3) of the area's, the narrower fit of the two.
      const PartBox &b = state->Parts[1];
      at = QPoint((ToScreen(*state, b.X1) + ToScreen(*state, b.X2)) / 2,
                  (ToScreen(*state, b.Y1) + ToScreen(*state, b.Y2)) / 2);
      const DrawArea a = form->Canvas().BoardArea();
      const double share = std::max((ToScreen(*state, b.X2) - ToScreen(*state, b.X1)) / (a.width / std::sqrt(3.0)),
                                    (ToScreen(*state, b.Y2) - ToScreen(*state, b.Y1)) / (a.height / std::sqrt(3.0)));
      QVERIFY2(share > 0.98 && share <= 1.0, qPrintable(QString::number(share)));
    } else {
      at = row == 1 ? PinMarker(5) : NailMarker(1);
      // Four times closer than the whole board fitted, or the In limit.
      QVERIFY2(state->Scale <= std::max<std::int32_t>(1000, (fit + 3) / 4) || state->Scale == 1000,
               qPrintable(QString::number(state->Scale)));
    }
    QVERIFY2((at - Middle()).manhattanLength() <= 2,
             qPrintable(QStringLiteral("%1,%2").arg(at.x() - Middle().x()).arg(at.y() - Middle().y())));
    // Its ring pulses a moment.
    QVERIFY(form->Canvas().Aids().Pulsing());
    QVERIFY(form->Canvas().Aids().PulseRect()->contains(at));
    QTRY_VERIFY_WITH_TIMEOUT(!form->Canvas().Aids().Pulsing(), 3000);
  }

  // Seen from below, the board's own pixels run right to left: a row gone to
  // is still centred where it shows, beside the panel.
  void aRowSeenFromBelowIsCentredWhereItShows() {
    Start();
    QTest::keyClick(form.get(), Qt::Key_M, Qt::ControlModifier);
    OpenAndType(QStringLiteral("R12.2"));
    ClickRow(0);
    QVERIFY(state->CurSide == kBottom);
    QVERIFY(form->Canvas().View().MirrorsSingleView());
    const int width = form->Canvas().width();
    const int shownX = width - 1 - PinMarker(5).x();
    QVERIFY2(std::abs(shownX - Middle().x()) <= 2, qPrintable(QString::number(shownX)));
    QCOMPARE(form->StatusText(0), QStringLiteral("Part:R12"));
    // Picked where it is shown.
    QVERIFY(CountNear(Image(), QPoint(width - 1 - PinPixel(5).x(), PinPixel(5).y()), 4, QColor(0, 255, 0)) > 0);
  }

  // A row whose item is no pin or nail (a net) leaves no stale pick behind.
  void aNetRowClearsTheOldPick() {
    Start();
    OpenAndType(QStringLiteral("R12.2 short to GND"));
    ClickRow(0);
    QCOMPARE(form->StatusText(0), QStringLiteral("Part:R12"));
    ClickRow(1);
    QCOMPARE(form->StatusText(0), QStringLiteral("Part:"));
    QCOMPARE(form->StatusText(1), QStringLiteral("Pin:"));
    QCOMPARE(state->SelColor, std::uint8_t(0));
  }

  // F3 and Shift+F3 go through the rows that found something and are
  // ticked, round the end, from the board and from the panel alike.
  void f3AndShiftF3StepThroughTheRowsFromAnywhere() {
    Start();
    OpenAndType(QStringLiteral("U9 R999 R12.2 GND #163"));
    auto pick = [this] { return form->StatusText(0) + QLatin1Char(' ') + form->StatusText(3); };
    QTest::keyClick(form.get(), Qt::Key_F3);
    QCOMPARE(Find()->CurrentRow(), 0);
    QCOMPARE(pick(), QStringLiteral("Part:U9 Probe:101"));
    QTest::keyClick(form.get(), Qt::Key_F3); // past R999, not on this board
    QCOMPARE(Find()->CurrentRow(), 2);
    QCOMPARE(pick(), QStringLiteral("Part:R12 Probe:105"));
    QTest::keyClick(form.get(), Qt::Key_F3); // past GND, unticked
    QCOMPARE(Find()->CurrentRow(), 4);
    QCOMPARE(pick(), QStringLiteral("Part: Probe:163"));
    QTest::keyClick(Entry(), Qt::Key_F3); // round the end, from the entry
    QCOMPARE(Find()->CurrentRow(), 0);
    QTest::keyClick(List(), Qt::Key_F3, Qt::ShiftModifier);
    QCOMPARE(Find()->CurrentRow(), 4);
    QTest::keyClick(form.get(), Qt::Key_F3, Qt::ShiftModifier);
    QCOMPARE(Find()->CurrentRow(), 2);
    // With the panel closed F3 goes nowhere.
    Find()->close();
    const std::int32_t scale = state->Scale;
    QTest::keyClick(form.get(), Qt::Key_F3);
    QCOMPARE(state->Scale, scale);
    QCOMPARE(form->StatusText(0), QStringLiteral("Part:R12"));
  }

  void theRingsStayThroughViewCommandsUntilClearOrClose_data() {
    QTest::addColumn<bool>("close");
    QTest::newRow("Clear") << false;
    QTest::newRow("closing the panel") << true;
  }

  void theRingsStayThroughViewCommandsUntilClearOrClose() {
    QFETCH(bool, close);
    Start();
    OpenAndType(QStringLiteral("U9"));
    for (const char *button :
         {"rightButton", "zoomInButton", "turnButton", "flipButton", "flipButton", "homeViewButton", "redrawButton"}) {
      QTest::mouseClick(form->Button(QString::fromLatin1(button)), Qt::LeftButton);
      QVERIFY2(!state->Marks.Empty(), button);
      if (state->CurSide == kTop) // U9 lies on top
        QVERIFY2(Found(Image()) > 20, button);
    }
    if (close)
      Find()->close();
    else
      Find()->findChild<QPushButton *>(QStringLiteral("clearButton"))->click();
    QVERIFY(state->Marks.Empty());
    QCOMPARE(Found(Image()), 0);
  }

  // Esc in the panel closes it: its rings and the trace go, its text stays.
  // Opened again it brings them back, the text all selected, so that typing
  // replaces it.
  void closingTakesTheMarksAndReopeningBringsThemBackTheTextAllSelected() {
    Start();
    OpenAndType(QStringLiteral("U9"));
    QTest::mouseClick(form->windowHandle(), Qt::LeftButton, Qt::ControlModifier, PinPixel(6) + QPoint(1, -1));
    QVERIFY(!state->Marks.TracedPins.empty());
    QTest::keyClick(Entry(), Qt::Key_Escape);
    QVERIFY(!Find()->isVisible());
    QVERIFY(state->Marks.Empty());
    QCOMPARE(Found(Image()) + Count(Image(), kTraced), 0);
    QTest::keyClick(form.get(), Qt::Key_F, Qt::ControlModifier);
    QVERIFY(Find()->isVisible());
    QCOMPARE(Find()->Text(), QStringLiteral("U9"));
    QCOMPARE(Entry()->textCursor().selectedText(), QStringLiteral("U9"));
    QVERIFY(Found(Image()) > 20);
    QVERIFY(state->Marks.TracedPins.empty());
    QVERIFY(!Find()->findChild<QLabel *>(QStringLiteral("traceLine"))->isVisible());
    Entry()->setFocus();
    QTest::keyClicks(Entry(), QStringLiteral("R12"));
    QCOMPARE(Find()->Text(), QStringLiteral("R12"));
  }

  // A load used to leave the rows and the result of the board before in the
  // panel until the new board's match came back, and later brought the old
  // rings back with no panel open. Now a load empties the panel at once: no
  // text, no rows, no rings, no trace; Show and a row change nothing.
  void aLoadClearsTheTextTheRowsTheRingsAndTheTrace() {
    Start();
    OpenAndType(QStringLiteral("R12 #7 R12.2 U9"));
    form->Finder().TraceNet("GND");
    QCOMPARE(Rows()->rowCount(), 4);
    TempDir other;
    BoardDescription small;
    small.BaseScale = 8000;
    small.Pins = {MakePin("Q1", 1, 3000, 3000, "T", "GND", 1), MakePin("U9", 1, 3100, 3000, "T", "GND", 2)};
    small.Nails = {MakeNail(7, 3500, 3000, "T")};
    small.Parts = {MakePart("Q1", 2900, 2900, 3100, 3100, "T")};
    small.Outline = Board().Outline;
    WriteBoard(other.Path(), small);
    state->DataDir = other.Folder();
    form->RunCommand([this] { form->Session().LoadAndShow(); });
    QCOMPARE(state->PinCount, std::uint16_t(2));
    QCOMPARE(Find()->Text(), QString());
    QCOMPARE(Rows()->rowCount(), 0);
    QVERIFY(Find()->Result().rows.empty() && Find()->Result().all.Empty());
    QVERIFY(!Find()->findChild<QLabel *>(QStringLiteral("traceLine"))->isVisible());
    const std::int32_t scale = state->Scale;
    const SideStr side = state->CurSide;
    Find()->findChild<QPushButton *>(QStringLiteral("showButton"))->click();
    form->RunCommand([this] { form->Finder().GoToFoundRow(2); });
    QCOMPARE(state->Scale, scale);
    QVERIFY(state->CurSide == side);
    QCOMPARE(state->SelColor, std::uint8_t(0));
    QVERIFY(state->Marks.Empty());
    // Nothing comes back later either: the old text is not matched anew.
    QTest::qWait(100);
    QCOMPARE(Rows()->rowCount(), 0);
    QVERIFY(state->Marks.Empty());
  }

  void ctrlClickTracesTheNetAndListsItsPinsToGoTo() {
    Start();
    const std::vector<int> codes = PinColours();
    QTest::mouseClick(form->windowHandle(), Qt::LeftButton, Qt::ControlModifier, PinPixel(1) + QPoint(1, -1));
    // Picked as a click picks...
    QCOMPARE(form->StatusText(0), QStringLiteral("Part:U9"));
    QCOMPARE(form->StatusText(2), QStringLiteral("Net:GND"));
    // ...and its net traced on both sides, told and listed in the panel.
    QCOMPARE(state->Marks.TracedPins, (std::vector<std::uint32_t>{1, 3, 4}));
    QVERIFY(Find() && Find()->isVisible());
    auto *line = Find()->findChild<QLabel *>(QStringLiteral("traceLine"));
    QCOMPARE(line->text(), QStringLiteral("net GND: 3 pins (2 top, 1 bottom)"));
    QCOMPARE(line->textFormat(), Qt::PlainText);
    auto *pins = Find()->findChild<QTableView *>(QStringLiteral("traceRows"));
    QStringList listed;
    for (int r = 0; r < pins->model()->rowCount(); ++r)
      listed << pins->model()->index(r, 0).data().toString() + QLatin1Char(' ') +
                    pins->model()->index(r, 1).data().toString() + QLatin1Char(' ') +
                    pins->model()->index(r, 2).data().toString();
    QCOMPARE(listed, (QStringList{"U9.1 101 top", "U9.3 103 top", "R12.1 70000 bottom"}));
    QVERIFY(CountNear(Image(), PinPixel(3), 10, kTraced) > 10);
    QCOMPARE(PinColours(), codes);
    // A pin of the list is gone to as a found row is.
    QTest::mouseClick(pins->viewport(), Qt::LeftButton, {}, pins->visualRect(pins->model()->index(2, 0)).center());
    QVERIFY(state->CurSide == kBottom);
    QCOMPARE(form->StatusText(0), QStringLiteral("Part:R12"));
    QVERIFY((PinMarker(4) - Middle()).manhattanLength() <= 2);
    // Show fits the traced net: the side with most of it, all of it inside.
    Find()->findChild<QPushButton *>(QStringLiteral("showButton"))->click();
    QVERIFY(state->CurSide == kTop);
    const DrawArea area = form->Canvas().BoardArea();
    for (const QPoint p : {PinPixel(1), PinPixel(3)})
      QVERIFY(p.x() >= 40 && p.x() <= area.width - 40 && p.y() >= area.top + 40 &&
              p.y() <= area.top + area.height - 40);
    QTest::mouseClick(form->windowHandle(), Qt::LeftButton, Qt::ControlModifier, QPoint(5, 700));
    QVERIFY(state->Marks.TracedPins.empty());
    QVERIFY(!line->isVisible() && !pins->isVisible());
    QCOMPARE(Count(Image(), kTraced), 0);
  }

  // A pin near the right edge, Ctrl+clicked while no panel shows: the panel
  // that opens beside the board does not take it out of sight.
  void thePanelOpeningNeverHidesTheTracedPin() {
    Start();
    const int width = form->Canvas().width();
    PanPixels(*state, width - 30 - PinPixel(6).x(), 0);
    form->Run(CommandId::Redraw);
    QCOMPARE(PinPixel(6).x(), width - 30);
    QTest::mouseClick(form->windowHandle(), Qt::LeftButton, Qt::ControlModifier, PinPixel(6) + QPoint(1, -1));
    QVERIFY(Find() && Find()->isVisible());
    QVERIFY(form->Canvas().width() < width - 30);
    const DrawArea area = form->Canvas().BoardArea();
    QVERIFY(PinPixel(6).x() >= 0 && PinPixel(6).x() + 2 < area.width);
    QVERIFY(CountNear(Image(), PinPixel(6), 10, kTraced) > 10);
  }

  // Gone close to U9.1, C1 (lower right) and the R12 rows (the other side)
  // are out of sight: an arrow at the edge points to C1, in its row's colour.
  void arrowsAtTheEdgePointToFoundItemsOutOfSight() {
    Start();
    OpenAndType(QStringLiteral("U9.1 C1"));
    QVERIFY(form->Canvas().Aids().Arrows(form->Canvas().BoardArea()).empty()); // all in sight
    ClickRow(0);
    const DrawArea area = form->Canvas().BoardArea();
    QVERIFY(PinPixel(6).y() > area.top + area.height); // out of sight below
    const std::vector<ScreenAids::Arrow> arrows = form->Canvas().Aids().Arrows(area);
    QCOMPARE(arrows.size(), std::size_t(1));
    QCOMPARE(arrows[0].count, std::size_t(1));
    QCOMPARE(arrows[0].color, FoundColor(1));
    QVERIFY(arrows[0].direction.y() > 0.5 && arrows[0].direction.x() > 0);
    QVERIFY(std::abs(arrows[0].tip.y() - (area.top + area.height - kEdgeArrowInset)) < 1);
    // Painted over the board as the canvas shows it.
    QTRY_VERIFY_WITH_TIMEOUT(!form->Canvas().Aids().Pulsing(), 3000);
    const QImage shown = form->Canvas().grab().toImage();
    const QPoint tip = form->Canvas().FromBoard(arrows[0].tip.toPoint());
    QVERIFY(CountNear(shown, tip - (arrows[0].direction * 6).toPoint(), 4, Colour(1)) > 4);
    QCOMPARE(Count(form->Canvas().ShownPicture(), Colour(1)), 0); // a screen aid: not in pictures
  }

  void copyGivesTheSelectedRowsUnderAHeader() {
    Start();
    OpenAndType(QStringLiteral("U9.42 #7 R999 nonsense"));
    List()->selectionModel()->select(Rows()->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    List()->selectionModel()->select(Rows()->index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QTest::keyClick(List(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(),
             QStringLiteral("Item\tKind\tFound\nU9.42\tpin\t1 pin \u00B7 top\nR999\tpart\tnot on this board\n"));
  }

  // A found row's item noted as checked, then repaired, in one action each:
  // a note like any other, on the pin, the part or the probe's nail. A net
  // is no item a note goes on.
  void aFoundRowIsMarkedCheckedOrRepairedInOneAction_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("item");
    QTest::newRow("pin") << 1 << "R12 pin 2";
    QTest::newRow("part") << 0 << "part U9";
    QTest::newRow("probe") << 2 << "nail 163 (top)";
    QTest::newRow("net") << 3 << "";
  }

  void aFoundRowIsMarkedCheckedOrRepairedInOneAction() {
    QFETCH(int, row);
    QFETCH(QString, item);
    Start();
    OpenAndType(QStringLiteral("U9 R12.2 #163 GND"));
    List()->setCurrentIndex(Rows()->index(row, 0));
    auto *checked = Find()->findChild<QPushButton *>(QStringLiteral("markCheckedButton"));
    auto *repaired = Find()->findChild<QPushButton *>(QStringLiteral("markRepairedButton"));
    QCOMPARE(checked->isEnabled(), !item.isEmpty());
    QCOMPARE(repaired->isEnabled(), !item.isEmpty());
    if (item.isEmpty())
      return;
    checked->click();
    const std::vector<Note> &notes = form->NotesOfBoard().Notes();
    QCOMPARE(notes.size(), std::size_t(1));
    QCOMPARE(NoteItemText(notes[0].item), item);
    QCOMPARE(notes[0].state, NoteState::Checked);
    repaired->click();
    QCOMPARE(form->NotesOfBoard().Notes().size(), std::size_t(1));
    QCOMPARE(form->NotesOfBoard().Notes()[0].state, NoteState::Repaired);
  }

  void markupBinaryAndHugePastesStayPlainAndThePanelStaysLive() {
    Start();
    OpenAndType(QStringLiteral("<b>U9</b> U9.42"));
    QCOMPARE(RowTexts().first(), QStringLiteral("U9.42|pin|1 pin \u00B7 top"));
    QCOMPARE(RowTexts().last(), QStringLiteral("1 other word||"));
    QString binary;
    for (int i = 0; i < 5000; ++i)
      binary += QChar(static_cast<char16_t>(i * 7919 % 0xD7FF));
    Type(binary);
    QVERIFY(state->Marks.Empty());

    // Ten megabytes: matched away from the window, which keeps answering.
    QString huge;
    huge.reserve(10 << 20);
    while (huge.size() < (10 << 20))
      huge += QStringLiteral("FAIL U9.42 measured 1.2k GND #163 in a line of a long report\n");
    Find()->SetText(huge);
    QVERIFY(Find()->Matching());
    form->Run(CommandId::Redraw); // the board answers meanwhile
    QCOMPARE(form->StatusText(0), QStringLiteral("Part:"));
    QTRY_VERIFY_WITH_TIMEOUT(!Find()->Matching(), 60000);
    QCOMPARE(RowTexts().first(), QStringLiteral("U9.42|pin|1 pin \u00B7 top"));
    QVERIFY(RowTexts().last().endsWith(QStringLiteral("other words||")));
  }

  // The entry lays each line out whole: a line of megabytes took it minutes.
  // Such a line is shown cut short, and the whole text is what is matched:
  // U9.42 stands at the very end of a line of two megabytes.
  void aOneLinePasteOfMegabytesIsShownShortAndMatchedWhole_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("Ctrl+V on the board") << "board";
    QTest::newRow("Ctrl+V in the entry") << "entry";
  }

  void aOneLinePasteOfMegabytesIsShownShortAndMatchedWhole() {
    QFETCH(QString, how);
    Start();
    QString line = QStringLiteral("GND");
    line.reserve(2 << 20);
    while (line.size() < (2 << 20))
      line += QStringLiteral(" filler");
    line += QStringLiteral(" U9.42");
    QGuiApplication::clipboard()->setText(line);
    if (how == QLatin1String("board")) {
      QTest::keyClick(form.get(), Qt::Key_V, Qt::ControlModifier);
    } else {
      QTest::keyClick(form.get(), Qt::Key_F, Qt::ControlModifier);
      Entry()->setFocus();
      QTest::keyClick(Entry(), Qt::Key_V, Qt::ControlModifier);
    }
    QVERIFY(Find()->Shortened());
    QVERIFY(LongestShownLine() <= kLongestShownLine);
    QVERIFY(Entry()->toPlainText().startsWith(QStringLiteral("GND filler")));
    QVERIFY(Entry()->isReadOnly());
    QVERIFY(Find()->findChild<QLabel *>(QStringLiteral("shortenedNote"))->isVisible());
    QCOMPARE(Find()->Text(), line);
    QTRY_VERIFY_WITH_TIMEOUT(!Find()->Matching(), 30000);
    QCOMPARE(RowTexts().mid(0, 2), (QStringList{QStringLiteral("GND|net|3 pins \u00B7 top and bottom"),
                                                QStringLiteral("U9.42|pin|1 pin \u00B7 top")}));
    // Clear: an empty entry that takes typing again.
    Find()->findChild<QPushButton *>(QStringLiteral("clearButton"))->click();
    QVERIFY(!Find()->Shortened() && !Entry()->isReadOnly());
    QVERIFY(!Find()->findChild<QLabel *>(QStringLiteral("shortenedNote"))->isVisible());
    QCOMPARE(Find()->Text(), QString());
    QTest::keyClicks(Entry(), QStringLiteral("R12"));
    QCOMPARE(Find()->Text(), QStringLiteral("R12"));
  }

  // A paste of short lines goes into the entry as typed text would, also
  // the lines of a long report.
  void shortLinesPasteIntoTheEntryAsTheyAre() {
    Start();
    QTest::keyClick(form.get(), Qt::Key_F, Qt::ControlModifier);
    Entry()->setFocus();
    QTest::keyClicks(Entry(), QStringLiteral("U9 "));
    QString report;
    for (int i = 0; i < 2000; ++i)
      report += QStringLiteral("FAIL R12 measured 1.2k in a line of a long report\n");
    QGuiApplication::clipboard()->setText(report);
    QTest::keyClick(Entry(), Qt::Key_V, Qt::ControlModifier);
    QVERIFY(!Find()->Shortened());
    QCOMPARE(Find()->Text(), QStringLiteral("U9 ") + report);
    QTRY_VERIFY(!Find()->Matching());
    QCOMPARE(RowTexts().mid(0, 2), (QStringList{QStringLiteral("U9|part|3 pins, 1 box \u00B7 top"),
                                                QStringLiteral("R12|part|2 pins, 1 box \u00B7 bottom")}));
  }

  // What the middle button, Ctrl+V and a drop hand the entry. On X11 the
  // middle button hands it the selection, and when nobody owns one that is
  // data without any format at all: Qt's own handler crashed on it.
  void pastedDataGoesInAsPlainTextAndDataWithoutTextAsNothing_data() {
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("entry");
    QTest::newRow("no format at all") << ""
                                      << ""
                                      << "R1";
    QTest::newRow("markup without text") << "<b>U9</b>"
                                         << ""
                                         << "R1";
    QTest::newRow("plain text") << ""
                                << "2.42"
                                << "R12.42";
    QTest::newRow("markup and text") << "<i>U9</i>"
                                     << "2 <b>U9</b>"
                                     << "R12 <b>U9</b>";
  }

  void pastedDataGoesInAsPlainTextAndDataWithoutTextAsNothing() {
    QFETCH(QString, html);
    QFETCH(QString, text);
    QFETCH(QString, entry);
    Start();
    QTest::keyClick(form.get(), Qt::Key_F, Qt::ControlModifier);
    Entry()->setFocus();
    QTest::keyClicks(Entry(), QStringLiteral("R1"));
    QMimeData data;
    if (!html.isEmpty())
      data.setHtml(html);
    if (!text.isEmpty())
      data.setText(text);
    QCOMPARE(Entry()->canInsertFromMimeData(&data), !text.isEmpty());
    Entry()->insertFromMimeData(&data);
    QCOMPARE(Find()->Text(), entry);
    QCOMPARE(Entry()->document()->toHtml().contains(QStringLiteral("<b>U9")), false);
  }
};

QTEST_MAIN(FindTest)
#include "find_test.moc"
