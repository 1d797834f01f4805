// The find panel closed, reopened and cleared by a load; the net trace; and
// the arrows at the board's edge toward found items out of sight.
#include "FindWindow.h"

using namespace kelvo;
using kelvo::test::Count;
using kelvo::test::CountNear;
using kelvo::test::TempDir;

class FindTraceTest : public QObject, kelvo::test::FindWindow {
  Q_OBJECT

private slots:
  // A view mode one test turns on is remembered: each starts from none.
  void init() { QSettings(QStringLiteral("kelvo"), QStringLiteral("kelvo")).clear(); }
  void cleanup() { CloseWindow(); }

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
};

QTEST_MAIN(FindTraceTest)
#include "find_trace_test.moc"
