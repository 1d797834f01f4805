// The two-side view on the real main window: the toggle, the fit on entering
// and the single view back on leaving, picks, the wheel and the find overlay
// in either pane (the bottom seen through from the top, or from below), the
// linked cursor, the picture saved, and the list of commands that runs it.
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>
#include <cmath>
#include <memory>

#include "BoardWriter.h"
#include "UiTestSupport.h"
#include "app/MainWindow.h"
#include "board/BoardFiles.h"
#include "render/QtSurface.h"
#include "support/TempDir.h"
#include "ui/commands/HelpWindow.h"
#include "ui/panels/find/FindPanel.h"
#include "view/Drawing.h"
#include "view/Mapping.h"
#include "view/Navigation.h"
#include "view/Panes.h"

using namespace kelvo;
using kelvo::test::Count;
using kelvo::test::CountNear;
using kelvo::test::LitNear;
using kelvo::test::TempDir;

namespace {

const QColor kPicked(0, 255, 0);
const QColor kDivider(96, 96, 96);

// At Scale 16000 a world value v is pixel v / 15.625: the whole board fits a
// pane of a 1200 pixel wide client (598 pixels).
constexpr std::int32_t kScale = 16000;

BoardDescription Board() {
  BoardDescription b;
  b.BaseScale = 8000;
  b.Pins = {MakePin("U9", 1, 2000, 2000, "T", "GND", 101), MakePin("R12", 1, 6000, 4000, "B", "VCC", 105),
            MakePin("C1", 2, 4000, 5000, "T", "VCC", 106)};
  b.Nails = {MakeNail(7, 5000, 3000, "B")};
  b.Parts = {MakePart("U9", 1800, 1800, 3200, 2200, "T"), MakePart("R12", 5900, 3900, 6600, 4100, "B")};
  b.Outline = {MakeOutlinePoint(1000, 1000, "T"), MakeOutlinePoint(1000, 1000, "B"), MakeOutlinePoint(9000, 1000, "T"),
               MakeOutlinePoint(9000, 6000, "T"), MakeOutlinePoint(1000, 6000, "T"), MakeOutlinePoint(1000, 1000, "T")};
  return b;
}

} // namespace

class TwoSidesTest : public QObject, kelvo::test::WindowOnBoard {
  Q_OBJECT

  void Start(const BoardDescription &board = Board()) {
    MakeWindow(board, false);
    QVERIFY(ShowWindow());
    QVERIFY(ResizeWindow(1200, 800));
    form->Run(CommandId::HomeView);
    state->Scale = kScale;
    form->Run(CommandId::Redraw);
  }
  void ToggleWithKeys() { QTest::keyClick(form.get(), Qt::Key_B, Qt::ControlModifier); }
  // The bottom seen from below (mirrored) instead of through from the top.
  void SeenFromBelow() {
    QTest::keyClick(form.get(), Qt::Key_M, Qt::ControlModifier);
    QVERIFY(form->Canvas().View().BottomFromBelow());
  }

  // The panes of the board area, which a docked panel narrows.
  TwoSideLayout Layout() const {
    return TwoSides(form->Canvas().width(), form->height(), form->Canvas().View().BottomFromBelow());
  }
  QPoint Local(int k) const { return {ToScreen(*state, state->Pins[k].X), ToScreen(*state, state->Pins[k].Y)}; }
  // Where pin k shows in the window: in its side's pane, the bottom mirrored.
  QPoint Shown(int k) const {
    const TwoSideLayout l = Layout();
    const Point at = FromPane(state->Pins[k].Side == kBottom ? l.bottom : l.top, {Local(k).x(), Local(k).y()});
    return {at.x, at.y};
  }
  // A click inside pin k's marker: right of and above its corner, as shown.
  QPoint OnPin(int k) const {
    const bool mirrored = state->Pins[k].Side == kBottom && Layout().bottom.mirrored;
    return Shown(k) + QPoint(mirrored ? -1 : 1, -1);
  }
  // Where pin k would show in the bottom pane in the other orientation.
  QPoint OtherwiseShown(int k) const {
    const TwoSideLayout l = Layout();
    const Point local{Local(k).x(), Local(k).y()};
    const Point at = l.bottom.mirrored ? Point{l.bottom.left + local.x, local.y}
                                       : Point{l.bottom.left + l.bottom.width - 1 - local.x, local.y};
    return {at.x, at.y};
  }
  QImage Picture() { return form->Canvas().View().Picture(); }
  QStringList Fields() const {
    return {form->StatusText(0), form->StatusText(1), form->StatusText(2), form->StatusText(3)};
  }
  void Wheel(QPoint at, int delta) {
    QWheelEvent e(at, form->windowHandle()->mapToGlobal(at), {}, {0, delta}, Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(form->windowHandle(), &e);
  }

private slots:
  // What one test chose (the two-side view, the bottom from below) is
  // remembered: the next starts from nothing chosen.
  void init() { QSettings(QStringLiteral("kelvo"), QStringLiteral("kelvo")).clear(); }
  void cleanup() { CloseWindow(); }

  void ctrlBShowsEachSideInItsPaneAndBackKeepsTheView_data() {
    QTest::addColumn<bool>("fromBelow");
    QTest::newRow("the bottom seen through from the top") << false;
    QTest::newRow("the bottom seen from below") << true;
  }

  void ctrlBShowsEachSideInItsPaneAndBackKeepsTheView() {
    QFETCH(bool, fromBelow);
    Start();
    if (fromBelow)
      SeenFromBelow();
    QVERIFY(!form->Canvas().View().TwoSides());
    ToggleWithKeys();
    QVERIFY(form->Canvas().View().TwoSides());
    const TwoSideLayout l = Layout();
    QImage img = Picture();
    QCOMPARE(img.size(), form->size());
    QCOMPARE(img.pixelColor(l.top.width + 1, 400), kDivider);
    QCOMPARE(l.bottom.mirrored, fromBelow);
    // The top pin in the left pane; the bottom pin in the right one, mirrored
    // or not as chosen, and not where the other orientation would have it.
    QVERIFY(LitNear(img, OnPin(1), 1) > 0);
    QVERIFY(LitNear(img, OnPin(2), 1) > 0);
    QCOMPARE(LitNear(img, OtherwiseShown(2), 3), 0);
    QCOMPARE(state->CurSide, kTop);

    // A wheel notch in the bottom pane, then back to one side: the view as
    // the two panes left it, on the side that was current.
    const std::int32_t beforeScale = state->Scale;
    Wheel(Shown(2), 120);
    QVERIFY(state->Scale < beforeScale);
    const std::int32_t scale = state->Scale;
    const QPoint pin = Local(1);
    ToggleWithKeys();
    QVERIFY(!form->Canvas().View().TwoSides());
    QCOMPARE(state->Scale, scale);
    QCOMPARE(Local(1), pin);
    QCOMPARE(state->CurSide, kTop);
    QVERIFY(LitNear(form->Surface().Image(), pin + QPoint(1, -1), 1) > 0);
    QCOMPARE(form->StatusText(kFieldSide), QStringLiteral("T/B: Top"));
  }

  // Entering fits both sides into their panes when either is cut off, and
  // leaves a view that shows them whole as it is.
  void enteringFitsBothSidesOnlyWhenEitherIsCutOff_data() {
    QTest::addColumn<QString>("start");
    QTest::addColumn<bool>("fits");
    QTest::newRow("both in sight") << "in sight" << false;
    QTest::newRow("the home view, wider than a pane") << "home" << true;
    QTest::newRow("a bottom nail far out") << "far nail" << true;
  }

  void enteringFitsBothSidesOnlyWhenEitherIsCutOff() {
    QFETCH(QString, start);
    QFETCH(bool, fits);
    BoardDescription board = Board();
    if (start == QLatin1String("far nail"))
      board.Nails.push_back(MakeNail(9, 30000, 20000, "B"));
    Start(board);
    if (start == QLatin1String("home"))
      form->Run(CommandId::HomeView); // Scale 8000: the outline spans 1024 pixels
    const std::int32_t scale = state->Scale;
    const double x = state->Pins[1].X;
    ToggleWithKeys();
    const TwoSideLayout l = Layout();
    const int height = form->height() - 41 - 21;
    if (!fits) {
      QCOMPARE(state->Scale, scale);
      QCOMPARE(state->Pins[1].X, x);
      return;
    }
    // Both sides' extent: the outline (1000, 1000)-(9000, 6000), or out to
    // the far nail at (30000, 20000).
    const double right = start == QLatin1String("far nail") ? 30000 : 9000;
    const double bottom = start == QLatin1String("far nail") ? 20000 : 6000;
    const int expected = static_cast<int>(
        std::ceil(std::max((right - 1000) * 1024.0 / (l.top.width - 32), (bottom - 1000) * 1024.0 / (height - 32))));
    QCOMPARE(state->Scale, expected);
    QVERIFY(WhollyVisible(*state, DrawArea{0, 41, l.top.width, height}, Sides::Both));
  }

  // Leaving returns to the single view as it was before entering when
  // nothing moved the view in between; after a move it keeps what the panes
  // show.
  void leavingReturnsToTheSingleViewAsItWasWhenNothingMoved_data() {
    QTest::addColumn<QString>("between");
    QTest::addColumn<bool>("restored");
    QTest::newRow("nothing") << "nothing" << true;
    QTest::newRow("a redraw") << "space" << true;
    QTest::newRow("a pick") << "pick" << true;
    QTest::newRow("the bottom seen from below and back") << "ctrl+m twice" << true;
    QTest::newRow("a pan") << "4" << false;
    QTest::newRow("a wheel notch") << "wheel" << false;
    QTest::newRow("the other side current") << "B" << false;
  }

  void leavingReturnsToTheSingleViewAsItWasWhenNothingMoved() {
    QFETCH(QString, between);
    QFETCH(bool, restored);
    Start();
    form->Run(CommandId::HomeView);             // wider than a pane: entering fits
    QTest::keyClick(form.get(), Qt::Key_Right); // a view of the user's own
    const QImage single = form->Surface().Image().copy();
    const std::int32_t scale = state->Scale;
    const double x = state->Pins[1].X, y = state->Pins[1].Y, outline = state->Outline[4].X;
    ToggleWithKeys();
    QVERIFY(state->Scale != scale);
    const std::int32_t fitted = state->Scale;
    if (between == QLatin1String("space"))
      QTest::keyClick(form.get(), Qt::Key_Space);
    else if (between == QLatin1String("pick"))
      QTest::mouseClick(form->windowHandle(), Qt::LeftButton, Qt::NoModifier, OnPin(1));
    else if (between == QLatin1String("ctrl+m twice"))
      SeenFromBelow(), QTest::keyClick(form.get(), Qt::Key_M, Qt::ControlModifier);
    else if (between == QLatin1String("4"))
      QTest::keyClick(form.get(), Qt::Key_4);
    else if (between == QLatin1String("wheel"))
      Wheel(Shown(1), 120);
    else if (between == QLatin1String("B"))
      QTest::keyClick(form.get(), Qt::Key_B);
    ToggleWithKeys();
    QVERIFY(!form->Canvas().View().TwoSides());
    if (restored) {
      QCOMPARE(state->Scale, scale);
      QCOMPARE(state->Pins[1].X, x);
      QCOMPARE(state->Pins[1].Y, y);
      QCOMPARE(state->Outline[4].X, outline);
      QCOMPARE(state->CurSide, kTop);
      if (between != QLatin1String("pick")) // a pick is kept, and marked
        QCOMPARE(form->Surface().Image(), single);
    } else {
      QVERIFY(state->Scale != scale);
      if (between != QLatin1String("wheel"))
        QCOMPARE(state->Scale, fitted);
      QCOMPARE(state->CurSide, between == QLatin1String("B") ? kBottom : kTop);
    }
  }

  // A small cross in the other pane marks the board point under the
  // pointer; it is painted over the picture, never into it, and goes with
  // the pointer.
  void theOtherPaneMarksTheBoardPointUnderThePointer_data() {
    QTest::addColumn<bool>("fromBelow");
    QTest::addColumn<bool>("inBottomPane");
    QTest::newRow("over the top, seen through") << false << false;
    QTest::newRow("over the bottom, seen through") << false << true;
    QTest::newRow("over the top, seen from below") << true << false;
    QTest::newRow("over the bottom, seen from below") << true << true;
  }

  void theOtherPaneMarksTheBoardPointUnderThePointer() {
    QFETCH(bool, fromBelow);
    QFETCH(bool, inBottomPane);
    Start();
    if (fromBelow)
      SeenFromBelow();
    ToggleWithKeys();
    const TwoSideLayout l = Layout();
    const Pane &over = inBottomPane ? l.bottom : l.top, &other = inBottomPane ? l.top : l.bottom;
    const QPoint pointer(over.left + 150, 450);
    const Point linked = FromPane(other, ToPane(over, {pointer.x(), pointer.y()}));
    const QPoint at(linked.x, linked.y);
    QTest::mouseMove(form->windowHandle(), pointer);
    const auto shown = [this] { return form->Canvas().grab().toImage(); };
    const QPoint canvas = form->Canvas().FromBoard(at);
    const QColor white(255, 255, 255);
    QImage img = shown();
    for (const QPoint arm : {QPoint(5, 0), QPoint(-5, 0), QPoint(0, 5), QPoint(0, -5)})
      QCOMPARE(img.pixelColor(canvas + arm), white);
    QVERIFY(img.pixelColor(canvas) != white); // the point itself stays in sight
    // Not in the pane under the pointer, nor in the board's own picture.
    QVERIFY(img.pixelColor(form->Canvas().FromBoard(pointer) + QPoint(5, 0)) != white);
    QCOMPARE(CountNear(Picture(), at, 8, white), 0);
    // Gone with the pointer, and in the single view.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&form->Canvas(), &leave);
    QCOMPARE(kelvo::test::CountNear(shown(), canvas, 8, white), 0);
    const QPoint back = pointer + QPoint(0, 20); // a move to where it was would be no move
    QTest::mouseMove(form->windowHandle(), back);
    QCOMPARE(shown().pixelColor(canvas + QPoint(5, 20)), white);
    ToggleWithKeys();
    QCOMPARE(kelvo::test::Count(shown(), white), 0);
  }

  // The panes' own passes prune what they keep; while the view is off none
  // run, so leaving it must let their label layouts and stamps go.
  void leavingLetsThePanesKeepNothing() {
    Start();
    ToggleWithKeys();
    QVERIFY(form->Canvas().View().TwoSides());
    auto &pane = dynamic_cast<QtSurface &>(form->Canvas().View().SurfaceFor(kBottom));
    QVERIFY(&pane != &dynamic_cast<QtSurface &>(form->Canvas().View().SurfaceFor(kTop)));
    QVERIFY(pane.KeptStamps() + pane.KeptLabels() > 0);
    ToggleWithKeys();
    QVERIFY(!form->Canvas().View().TwoSides());
    QCOMPARE(pane.KeptStamps() + pane.KeptLabels(), std::size_t{0});
    QCOMPARE(pane.LabelCacheBytes() + pane.StampCacheBytes(), std::size_t{0});
  }

  void theBottomSideStaysCurrentThroughTheToggle() {
    Start();
    QTest::keyClick(form.get(), Qt::Key_B); // the bottom side, alone
    QCOMPARE(state->CurSide, kBottom);
    ToggleWithKeys();
    QCOMPARE(form->StatusText(kFieldSide), QStringLiteral("T/B: Bottom"));
    ToggleWithKeys();
    QCOMPARE(state->CurSide, kBottom);
    // Seen alone again, unmirrored as always.
    QVERIFY(LitNear(form->Surface().Image(), Local(2) + QPoint(1, -1), 1) > 0);
  }

  void aClickPicksInEitherPaneOnThatPanesSide() {
    Start();
    ToggleWithKeys();
    QTest::mouseClick(form->windowHandle(), Qt::LeftButton, Qt::NoModifier, OnPin(1));
    QCOMPARE(Fields(), (QStringList{"Part:U9", "Pin:1", "Net:GND", "Probe:101"}));
    QVERIFY(CountNear(Picture(), Shown(1), 4, kPicked) > 0);

    QTest::mouseClick(form->windowHandle(), Qt::LeftButton, Qt::NoModifier, OnPin(2));
    QCOMPARE(Fields(), (QStringList{"Part:R12", "Pin:1", "Net:VCC", "Probe:105"}));
    const QImage img = Picture();
    QVERIFY(CountNear(img, Shown(2), 4, kPicked) > 0);
    // One pick at a time: the top pin's marker went back to its colour.
    QCOMPARE(CountNear(img, Shown(1), 4, kPicked), 0);

    // The divider picks nothing and changes nothing.
    QTest::mouseClick(form->windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(Layout().top.width + 1, 300));
    QCOMPARE(form->StatusText(0), QStringLiteral("Part:R12"));
  }

  void theWheelZoomsAboutThePointerInTheMirroredPane() {
    Start();
    SeenFromBelow();
    ToggleWithKeys();
    const QPoint at = Shown(2) + QPoint(-3, -3);
    const TwoSideLayout l = Layout();
    const Point local = ToPane(l.bottom, {at.x(), at.y()});
    const double wx = local.x / 1024.0 * state->Scale - state->Pins[2].X;
    Wheel(at, 120);
    // The board point under the pointer still is, in the pane's own pixels.
    QVERIFY(std::abs(ToScreen(*state, state->Pins[2].X + wx) - local.x) <= 1);
    // And in the other pane the same board point lies as far from the divider.
    const std::int32_t topX = FromPane(l.top, {ToScreen(*state, state->Pins[2].X + wx), 0}).x;
    QVERIFY(std::abs((l.top.width - 1 - topX) - (at.x() - l.bottom.left)) <= 1);
  }

  void dragsInTheMirroredPaneMoveTheBoardAsSeenThere() {
    Start();
    SeenFromBelow();
    ToggleWithKeys();
    QWindow *w = form->windowHandle();
    // The middle button: the board follows the pointer in the pane.
    const QPoint from = Shown(2) + QPoint(-30, 20), to = from + QPoint(25, -10);
    const QPoint before = Shown(2);
    QTest::mousePress(w, Qt::MiddleButton, Qt::NoModifier, from);
    QTest::mouseMove(w, to);
    QTest::mouseRelease(w, Qt::MiddleButton, Qt::NoModifier, to);
    const QPoint moved = Shown(2) - before - (to - from);
    QVERIFY2(std::abs(moved.x()) <= 1 && std::abs(moved.y()) <= 1,
             qPrintable(QStringLiteral("%1 %2").arg(moved.x()).arg(moved.y())));

    // A zoom box dragged down and to the right in the pane: one step in,
    // centred on the box in that pane.
    const std::int32_t scale = state->Scale;
    const QPoint a = Shown(2) + QPoint(-40, -40), b = Shown(2) + QPoint(40, 40);
    QTest::mousePress(w, Qt::RightButton, Qt::NoModifier, a);
    QTest::mouseMove(w, b);
    QTest::mouseRelease(w, Qt::RightButton, Qt::NoModifier, b);
    QVERIFY(state->Scale < scale);
    QVERIFY(!state->Dragging);
    const TwoSideLayout l = Layout();
    const QPoint centre(l.bottom.left + l.bottom.width / 2, form->frameGeometry().height() / 2);
    QVERIFY2(std::abs(Shown(2).x() - centre.x()) <= 3,
             qPrintable(QStringLiteral("%1 %2").arg(Shown(2).x()).arg(centre.x())));
  }

  void ctrlClickInTheBottomPaneTracesTheNetOnBothSides() {
    Start();
    ToggleWithKeys();
    QTest::mouseClick(form->windowHandle(), Qt::LeftButton, Qt::ControlModifier, OnPin(2));
    QCOMPARE(form->StatusText(0), QStringLiteral("Part:R12"));
    QCOMPARE(state->Marks.TracedPins, (std::vector<std::uint32_t>{2, 3}));
    const QColor traced(0, 191, 255);
    QVERIFY(CountNear(Picture(), Shown(2), 10, traced) > 10);
    QVERIFY(CountNear(Picture(), Shown(3), 10, traced) > 10);
  }

  void theFindOverlayShowsInBothPanes() {
    Start();
    ToggleWithKeys();
    QTest::keyClick(form.get(), Qt::Key_F, Qt::ControlModifier);
    QVERIFY(form->Finder().Panel());
    form->Finder().Panel()->SetText(QStringLiteral("U9 R12 C1"));
    QTRY_VERIFY(!form->Finder().Panel()->Matching());
    QCOMPARE(state->Marks.Found.size(), std::size_t(3));
    // Each part's row in its own colour, in its side's pane.
    const QImage img = Picture();
    for (int k : {1, 2, 3})
      QVERIFY(CountNear(img, Shown(k), 10, QtSurface::ToQColor(FoundColor(static_cast<std::size_t>(k - 1)))) > 10);
    // Rings only where an item of the pane's side is.
    QCOMPARE(CountNear(img, QPoint(Layout().bottom.left + Local(1).x(), Local(1).y()), 10,
                       QtSurface::ToQColor(FoundColor(0))),
             0);
  }

  // Fit and Show in the two-side view take both sides: a nail far out on the
  // bottom, past everything on top, must come into its pane as well.
  void fitAndShowTakeBothSides_data() {
    QTest::addColumn<bool>("show");
    QTest::newRow("Home") << false;
    QTest::newRow("Show") << true;
  }

  void fitAndShowTakeBothSides() {
    QFETCH(bool, show);
    BoardDescription board = Board();
    board.Nails.push_back(MakeNail(9, 30000, 20000, "B"));
    Start(board);
    ToggleWithKeys();
    if (show) {
      QTest::keyClick(form.get(), Qt::Key_F, Qt::ControlModifier);
      QVERIFY(form->Finder().Panel());
      form->Finder().Panel()->SetText(QStringLiteral("U9 #9"));
      QTRY_VERIFY(!form->Finder().Panel()->Matching());
      form->Finder().Panel()->findChild<QPushButton *>(QStringLiteral("showButton"))->click();
    } else {
      QTest::keyClick(form.get(), Qt::Key_Home);
    }
    // Both sides' extent: the outline's corner (1000, 1000) on top (or U9's
    // box from 1800 for Show) to the far nail at (30000, 20000).
    const double left = show ? 1800 : 1000, top = show ? 1800 : 1000;
    const int margin = show ? 48 : 16;
    const TwoSideLayout l = Layout();
    const int height = form->height() - 41 - 21;
    const int expected = static_cast<int>(std::ceil(std::max((30000 - left) * 1024.0 / (l.top.width - 2 * margin),
                                                             (20000 - top) * 1024.0 / (height - 2 * margin))));
    QCOMPARE(state->Scale, expected);
    const QPoint nail(ToScreen(*state, state->Nails[2].X), ToScreen(*state, state->Nails[2].Y));
    const QPoint pin = Local(1);
    for (const QPoint p : {nail, pin}) {
      QVERIFY(p.x() >= 0 && p.x() < l.top.width);
      QVERIFY(p.y() >= 41 && p.y() < 41 + height);
    }
  }

  void theSavedPictureHoldsBothPanes() {
    Start();
    ToggleWithKeys();
    const std::string path = dir->Path() + "/both.png";
    QString error;
    QVERIFY2(form->Pictures().ExportTo(path, error), qPrintable(error));
    const QImage png(QString::fromStdString(path));
    QCOMPARE(png.width(), form->width());
    QCOMPARE(png.pixelColor(Layout().top.width + 1, 200), kDivider);
    QVERIFY(LitNear(png, OnPin(2) - QPoint(0, 41), 1) > 0); // the tool strip is left out
  }

  void theListOfCommandsRunsTheToggleAndWaitsForABoard() {
    Start();
    QTest::keyClick(form.get(), Qt::Key_F1);
    HelpWindow *help = form->Help();
    QVERIFY(help);
    QTRY_VERIFY(help->isVisible());
    QVERIFY(help->windowFlags() & Qt::Tool);
    QVERIFY(help->ShownCommands().contains(QStringLiteral("Two sides")));
    help->SetFilter(QStringLiteral("ctrl+b"));
    QCOMPARE(help->ShownCommands(), QStringList{QStringLiteral("Two sides")});
    QVERIFY(help->Run(QStringLiteral("Two sides")));
    QVERIFY(form->Canvas().View().TwoSides());
    QVERIFY(help->Run(QStringLiteral("Two sides")));
    QVERIFY(!form->Canvas().View().TwoSides());
    // A row that only tells runs nothing; nor does a name it lacks.
    QVERIFY(!help->Run(QStringLiteral("Trace a net")));
    QVERIFY(!help->Run(QStringLiteral("Two sides\n")));

    // Without a board, the view commands wait for one.
    state->DataDir = dir->Path() + "/nothing-here/";
    kelvo::test::SeenBox box;
    kelvo::test::AnswerMessageBox(&box);
    form->RunCommand([this] { form->Session().LoadAndShow(); });
    QCOMPARE(box.text, QStringLiteral("Files not find!"));
    QVERIFY(!form->CommandSet().BoardShown());
    QVERIFY(!help->Run(QStringLiteral("Two sides")));
    QVERIFY(!help->Run(QStringLiteral("Zoom in")));
    ToggleWithKeys(); // nor does the key
    QVERIFY(!form->Canvas().View().TwoSides());
  }
};

QTEST_MAIN(TwoSidesTest)
#include "two_sides_test.moc"
