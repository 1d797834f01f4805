// The bottom side seen from below (Ctrl+M), alone and in its pane: off until
// the user turns it on, the specified picture untouched while off, every
// pointer action landing where the mirrored picture shows things; and the
// view's choices remembered for the next start.
#include <QSettings>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>
#include <cmath>
#include <filesystem>
#include <memory>

#include "BoardWriter.h"
#include "UiTestSupport.h"
#include "app/MainWindow.h"
#include "board/BoardFiles.h"
#include "paper/Pictures.h"
#include "platform/UserSettings.h"
#include "view/Drawing.h"
#include "view/Mapping.h"
#include "view/Navigation.h"
#include "view/Panes.h"

using namespace kelvo;
using kelvo::test::CountNear;
using kelvo::test::LitNear;

namespace {

const QColor kPicked(0, 255, 0);

// At the base scale 10240 a world value v is pixel v / 10: the bottom pin
// R12.1 at (400, 300), the top pin U9.1 at (200, 200). R12.1 is marked, so
// the pass writes its label.
BoardDescription Board() {
  BoardDescription b;
  b.BaseScale = 10240;
  b.Pins = {MakePin("U9", 1, 2000, 2000, "T", "GND", 101), MakePin("R12", 1, 4000, 3000, "B", "VCC", 105, 13)};
  b.Nails = {MakeNail(7, 5000, 4000, "B")};
  b.Parts = {MakePart("U9", 1800, 1800, 3200, 2200, "T"), MakePart("R12", 3900, 2900, 4600, 3100, "B")};
  b.Outline = {MakeOutlinePoint(1000, 1000, "T"), MakeOutlinePoint(1000, 1000, "B"), MakeOutlinePoint(9000, 1000, "T"),
               MakeOutlinePoint(9000, 6000, "T"), MakeOutlinePoint(1000, 500, "B"),  MakeOutlinePoint(8000, 500, "B")};
  return b;
}

} // namespace

class ViewModesTest : public QObject, kelvo::test::WindowOnBoard {
  Q_OBJECT

  void Start(const char *breakFile = nullptr) {
    MakeWindow(Board(), false);
    if (breakFile) {
      std::filesystem::remove(dir->File(breakFile));
      kelvo::test::AnswerMessageBox(box.get());
    }
    QVERIFY(ShowWindow());
    QVERIFY(ResizeWindow(1000, 700));
    if (!breakFile)
      form->Run(CommandId::HomeView);
  }
  void CtrlM() { QTest::keyClick(form.get(), Qt::Key_M, Qt::ControlModifier); }
  int Width() const { return form->width(); }
  // Pin k as its own pass places it, and where the window shows it: the
  // bottom seen from below runs right to left.
  QPoint Local(int k) const { return {ToScreen(*state, state->Pins[k].X), ToScreen(*state, state->Pins[k].Y)}; }
  QPoint Shown(int k) const {
    const QPoint l = Local(k);
    return form->Canvas().View().MirrorsSingleView() ? QPoint(Width() - 1 - l.x(), l.y()) : l;
  }
  // Inside pin k's marker as shown: the marker grows up and away from its
  // corner, to the left when mirrored.
  QPoint OnPin(int k) const { return Shown(k) + QPoint(form->Canvas().View().MirrorsSingleView() ? -1 : 1, -1); }

  // The picture the core's pass draws for the state as it is, on a surface
  // of its own: straight, or through the mirror with the caption that says
  // so, as the window must.
  QImage Reference(bool mirrored) {
    QtSurface surface;
    surface.SetFont(form->font());
    surface.Resize(form->Surface().Image().size());
    surface.SetBrushStyle(BrushStyle::Clear);
    surface.SetPenWidth(2);
    auto copy = std::make_unique<BoardState>(*state);
    if (mirrored) {
      MirroredSurface mirror(surface, surface.Image().width());
      DrawBoard(*copy, mirror);
      surface.SetFontColor(0x00C0C0C0);
      surface.TextOut(10, 48, kBottomFromBelowTitle);
    } else {
      DrawBoard(*copy, surface);
    }
    surface.Flush();
    return surface.Image().copy();
  }
  void Wheel(QPoint at, int delta, Qt::MouseButtons held = Qt::NoButton) {
    QWheelEvent e(at, form->windowHandle()->mapToGlobal(at), {}, {0, delta}, held, Qt::NoModifier, Qt::NoScrollPhase,
                  false);
    QCoreApplication::sendEvent(form->windowHandle(), &e);
  }

  // One a test, so that its poll goes with the test.
  std::unique_ptr<kelvo::test::SeenBox> box;

private slots:
  void init() {
    QSettings(QStringLiteral("kelvo"), QStringLiteral("kelvo")).clear();
    box = std::make_unique<kelvo::test::SeenBox>();
  }
  void cleanup() {
    box.reset();
    CloseWindow();
  }

  // Until Ctrl+M the single view is the specified picture pixel for pixel;
  // seen from below, the bottom is that pass through the mirror, with its
  // caption; the top side never changes.
  void theSingleViewIsTheSpecifiedPictureUntilTheBottomIsSeenFromBelow_data() {
    QTest::addColumn<bool>("bottom");
    QTest::newRow("the top side") << false;
    QTest::newRow("the bottom side") << true;
  }

  void theSingleViewIsTheSpecifiedPictureUntilTheBottomIsSeenFromBelow() {
    QFETCH(bool, bottom);
    Start();
    QVERIFY(!form->Canvas().View().BottomFromBelow()); // off until turned on
    if (bottom)
      QTest::keyClick(form.get(), Qt::Key_B);
    QCOMPARE(state->CurSide == kBottom, bottom);
    const QImage specified = Reference(false);
    QCOMPARE(form->Surface().Image(), specified);

    CtrlM();
    QVERIFY(form->Canvas().View().BottomFromBelow());
    QCOMPARE(form->Canvas().View().MirrorsSingleView(), bottom);
    QCOMPARE(form->Surface().Image(), bottom ? Reference(true) : specified);
    QCOMPARE(form->StatusText(kFieldSide), bottom ? QStringLiteral("T/B: Bottom") : QStringLiteral("T/B: Top"));
    if (bottom) {
      // The bottom pin where the mirror puts it, and not where it was.
      QVERIFY(LitNear(form->Surface().Image(), OnPin(2), 1) > 0);
      QCOMPARE(LitNear(form->Surface().Image(), Local(2) + QPoint(1, -1), 1), 0);
    }

    CtrlM();
    QCOMPARE(form->Surface().Image(), specified);
  }

  // Seen from below, a click, the tooltip, the wheel, the middle button, the
  // quick move and the zoom box all work on what is shown where it is shown.
  void pointerActionsLandWhereTheMirroredPictureShowsThings() {
    Start();
    QTest::keyClick(form.get(), Qt::Key_B);
    CtrlM();
    QWindow *w = form->windowHandle();

    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, OnPin(2));
    QCOMPARE(form->StatusText(kFieldPart), QStringLiteral("Part:R12"));
    QVERIFY(CountNear(form->Surface().Image(), Shown(2), 4, kPicked) > 0);
    const std::optional<std::string> hover = form->Canvas().Pointer().ItemTextAt(OnPin(2));
    QVERIFY(hover && hover->rfind("R12 pin 1", 0) == 0);
    QVERIFY(!form->Canvas().Pointer().ItemTextAt(Local(2) + QPoint(1, -1)));

    // The wheel: the pin stays under the pointer as shown.
    const QPoint at = Shown(2) + QPoint(-6, 4);
    const QPoint offset = Shown(2) - at;
    const std::int32_t scale = state->Scale;
    Wheel(at, 120);
    QVERIFY(state->Scale < scale);
    const QPoint grown = Shown(2) - at;
    QVERIFY2(std::abs(grown.x() - offset.x() * scale / state->Scale) <= 2 && grown.y() < 0,
             qPrintable(QStringLiteral("%1 %2").arg(grown.x()).arg(grown.y())));

    // The middle button: the board follows the pointer as shown.
    const QPoint from = Shown(2) + QPoint(30, 20), to = from + QPoint(-25, 10);
    const QPoint before = Shown(2);
    QTest::mousePress(w, Qt::MiddleButton, Qt::NoModifier, from);
    QTest::mouseMove(w, to);
    QTest::mouseRelease(w, Qt::MiddleButton, Qt::NoModifier, to);
    const QPoint moved = Shown(2) - before - (to - from);
    QVERIFY2(std::abs(moved.x()) <= 1 && std::abs(moved.y()) <= 1,
             qPrintable(QStringLiteral("%1 %2").arg(moved.x()).arg(moved.y())));

    // The zoom box drawn around the pin: one step in, the box's middle
    // brought to the middle of the window as shown.
    const std::int32_t boxScale = state->Scale;
    const QPoint a = Shown(2) + QPoint(-30, -30), b = Shown(2) + QPoint(30, 30);
    QTest::mousePress(w, Qt::RightButton, Qt::NoModifier, a);
    QTest::mouseMove(w, b);
    QTest::mouseRelease(w, Qt::RightButton, Qt::NoModifier, b);
    QVERIFY(state->Scale < boxScale);
    QVERIFY(!state->Dragging);
    QVERIFY2(std::abs(Shown(2).x() - Width() / 2) <= 4, qPrintable(QString::number(Shown(2).x())));

    // Shift + click: the point clicked comes to the middle, as shown.
    const QPoint far = Shown(2) + QPoint(-120, 0);
    QTest::mouseClick(w, Qt::LeftButton, Qt::ShiftModifier, far);
    const int farNow = Shown(2).x() - 120; // the board point that was under the click
    QVERIFY2(std::abs(farNow - Width() / 2) <= 4, qPrintable(QString::number(farNow)));
  }

  // One choice for both views: the bottom pane follows it at once, and the
  // bottom side shown alone after the two-side view too.
  void theBottomPaneAndTheSingleViewFollowOneChoice() {
    Start();
    QTest::keyClick(form.get(), Qt::Key_B, Qt::ControlModifier);
    QVERIFY(form->Canvas().View().TwoSides());
    const std::int32_t scale = state->Scale;
    const auto shownInPane = [this] {
      const TwoSideLayout l = TwoSides(Width(), form->height(), form->Canvas().View().BottomFromBelow());
      const Point p = FromPane(l.bottom, {Local(2).x(), Local(2).y()});
      return QPoint(p.x, p.y);
    };
    const QPoint through = shownInPane();
    CtrlM();
    QCOMPARE(state->Scale, scale); // a way to look, not a move
    const QPoint below = shownInPane();
    QVERIFY(through != below);
    QVERIFY(LitNear(form->Canvas().View().Picture(), below + QPoint(-1, -1), 1) > 0);
    QCOMPARE(LitNear(form->Canvas().View().Picture(), through + QPoint(1, -1), 1), 0);
    QTest::keyClick(form.get(), Qt::Key_B); // the bottom current
    QTest::keyClick(form.get(), Qt::Key_B, Qt::ControlModifier);
    QVERIFY(form->Canvas().View().MirrorsSingleView());
  }

  // Paper shows the bottom as the window does: the nail, the one blue item
  // of the bottom side, lands mirrored across the picture.
  void aPrintedPictureShowsTheBottomAsChosen() {
    Start();
    state->CurSide = kBottom;
    state->Nails[1].Y = 800; // within the bottom outline's extent, which the picture is fitted to
    const QSize size(800, 600);
    const auto blueColumns = [](const QImage &img) {
      int left = img.width(), right = -1;
      for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
          if (img.pixelColor(x, y) == QColor(0, 0, 255)) {
            left = std::min(left, x);
            right = std::max(right, x);
          }
      return std::pair{left, right};
    };
    const auto through = blueColumns(FittedPicture(*state, size, kBottom, {}, form->font(), false, false));
    const auto below = blueColumns(FittedPicture(*state, size, kBottom, {}, form->font(), false, true));
    QVERIFY(through.second >= 0);
    // Within the pixel a two-pixel pen leans to one side of its line.
    QVERIFY(std::abs(below.first - (size.width() - 1 - through.second)) <= 1);
    QVERIFY(std::abs(below.second - (size.width() - 1 - through.first)) <= 1);
    QVERIFY(std::abs(through.first - below.first) > 50); // it did move across
  }

  void withoutABoardCtrlMKeepsTheChoiceAndDrawsNothing() {
    Start(kPinsFile);
    QVERIFY(box->seen);
    CtrlM();
    QVERIFY(form->Canvas().View().BottomFromBelow());
    QVERIFY(settings::BottomFromBelowChosen());
    QCOMPARE(form->StatusText(kFieldSide), QStringLiteral("T/B:"));
    QCOMPARE(kelvo::test::Count(form->Surface().Image(), Qt::black),
             form->Surface().Image().width() * form->Surface().Image().height());
  }

  // The two-side view and the bottom seen from below come back at the next
  // start as they were left; a board shown in the two-side view at start is
  // fitted into its panes as on entering.
  void theViewsChoicesComeBackAtTheNextStart_data() {
    QTest::addColumn<bool>("twoSides");
    QTest::addColumn<bool>("fromBelow");
    QTest::newRow("neither") << false << false;
    QTest::newRow("two sides") << true << false;
    QTest::newRow("from below") << false << true;
    QTest::newRow("both") << true << true;
  }

  void theViewsChoicesComeBackAtTheNextStart() {
    QFETCH(bool, twoSides);
    QFETCH(bool, fromBelow);
    Start();
    if (twoSides)
      QTest::keyClick(form.get(), Qt::Key_B, Qt::ControlModifier);
    if (fromBelow)
      CtrlM();
    CloseWindow();
    Start();
    QCOMPARE(form->Canvas().View().TwoSides(), twoSides);
    QCOMPARE(form->Canvas().View().BottomFromBelow(), fromBelow);
    if (twoSides) {
      // The start's own load: fitted at the maximised size, then resized by
      // the test; load again at this size to see the fit.
      form->Session().LoadAndShow();
      QVERIFY(WhollyVisible(*state, form->Canvas().BoardArea(), Sides::Both));
    }
  }
};

QTEST_MAIN(ViewModesTest)
#include "view_modes_test.moc"
