// The wheel, the pinch, the middle-button drag, fit and the hover tooltip on
// the real main window. Events go in through the window as a windowing system
// delivers them.
#include <QLabel>
#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>
#include <QWheelEvent>
#include <QWindow>
#include <cmath>
#include <memory>

#include "BoardWriter.h"
#include "UiTestSupport.h"
#include "app/MainWindow.h"
#include "board/BoardFiles.h"
#include "support/TempDir.h"
#include "view/Drawing.h"
#include "view/Mapping.h"
#include "view/Navigation.h"

using namespace kelvo;
using kelvo::test::Count;
using kelvo::test::CountNear;
using kelvo::test::LitNear;
using kelvo::test::TempDir;

namespace {

constexpr int kOuterWidth = 1032;
constexpr int kOuterHeight = 776;

BoardDescription Board() {
  BoardDescription b;
  b.BaseScale = 20480;
  b.Pins = {MakePin("U12", 3, 3000, 3000, "T", "GND", 117), MakePin("R1", 1, 6000, 4000, "B", "VCC", 2)};
  b.Nails = {MakeNail(117, 5000, 3000, "T")};
  b.Parts = {MakePart("U12", 2500, 2500, 3500, 3500, "T")};
  b.Outline = {MakeOutlinePoint(1000, 1000, "T"), MakeOutlinePoint(1000, 1000, "B"), MakeOutlinePoint(9000, 1000, "T"),
               MakeOutlinePoint(9000, 6000, "T"), MakeOutlinePoint(1000, 6000, "T"), MakeOutlinePoint(1000, 1000, "T")};
  return b;
}

QString ShownToolTip() {
  QTextDocument doc;
  doc.setHtml(QToolTip::text());
  return doc.toPlainText();
}

} // namespace

class NavigationTest : public QObject, kelvo::test::WindowOnBoard {
  Q_OBJECT

  void Start(std::int32_t scale = 8000) {
    MakeWindow(Board(), false);
    QVERIFY(ShowWindow());
    QVERIFY(ResizeFrame(kOuterWidth, kOuterHeight));
    state->Scale = scale;
    form->Run(CommandId::Redraw);
  }

  QWindow *Window() { return form->windowHandle(); }
  QPoint PinPixel(int k) const { return {ToScreen(*state, state->Pins[k].X), ToScreen(*state, state->Pins[k].Y)}; }
  QPoint OutlineCorner() const {
    return {ToScreen(*state, state->Outline[3].X), ToScreen(*state, state->Outline[3].Y)};
  }
  QStringList Fields() const {
    return {form->StatusText(0), form->StatusText(1), form->StatusText(2), form->StatusText(3)};
  }
  void Wheel(QPoint at, QPoint angle, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QWheelEvent e(at, Window()->mapToGlobal(at), {}, angle, Qt::NoButton, m, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(Window(), &e);
  }
  // Picks pin 1 and checks the four fields it shows.
  void PickPinOne() {
    kelvo::test::ClickBoard(*form, PinPixel(1) + QPoint(1, -1));
    QCOMPARE(Fields(), (QStringList{"Part:U12", "Pin:3", "Net:GND", "Probe:117"}));
  }
  // The lime marker of the pick around pixel p.
  bool LimeAt(QPoint p) {
    return Count(form->Surface().Image(), QRect(p - QPoint(2, 8), QSize(12, 12)), Qt::green) > 0;
  }

private slots:
  void cleanup() {
    QToolTip::hideText();
    CloseWindow();
  }

  void wheelZoomsAboutThePointerKeepingTheFieldsAndThePick_data() {
    QTest::addColumn<int>("delta");
    QTest::addColumn<int>("scale");
    QTest::newRow("one notch in") << 120 << 6400;
    QTest::newRow("one notch out") << -120 << 10000;
    QTest::newRow("two notches in at once") << 240 << 5120;
    QTest::newRow("a quarter notch in") << 30 << 7566; // 8000 / 1.25^0.25
  }

  void wheelZoomsAboutThePointerKeepingTheFieldsAndThePick() {
    QFETCH(int, delta);
    QFETCH(int, scale);
    Start();
    PickPinOne();
    const QPoint at = PinPixel(1) + QPoint(5, -5);
    const double wx = at.x() / 1024.0 * state->Scale, wy = at.y() / 1024.0 * state->Scale;
    const double pinX = state->Pins[1].X;

    Wheel(at, QPoint(0, delta));

    QCOMPARE(state->Scale, scale);
    // The board point that was under the pointer still is.
    const double moved = state->Pins[1].X - pinX;
    QVERIFY(std::abs(ToScreen(*state, wx + moved) - at.x()) <= 1);
    QVERIFY(std::abs(ToScreen(*state, wy + (state->Pins[1].Y - 3000)) - at.y()) <= 1);
    QCOMPARE(Fields(), (QStringList{"Part:U12", "Pin:3", "Net:GND", "Probe:117"}));
    QVERIFY(LimeAt(PinPixel(1)));
    QCOMPARE(state->SelColor, std::uint8_t(1));
  }

  void wheelStopsAtTheInLimit() {
    Start(1100);
    Wheel({500, 400}, {0, 360});
    QCOMPARE(state->Scale, 1000);
    Wheel({500, 400}, {0, 120});
    QCOMPARE(state->Scale, 1000);
  }

  void shiftOrCtrlWithTheWheelPansSixtyPixelsANotch_data() {
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("delta");
    QTest::addColumn<QPoint>("move");
    QTest::newRow("Shift, away: down") << int(Qt::ShiftModifier) << 120 << QPoint(0, 60);
    QTest::newRow("Shift, toward: up") << int(Qt::ShiftModifier) << -120 << QPoint(0, -60);
    QTest::newRow("Ctrl, away: right") << int(Qt::ControlModifier) << 120 << QPoint(60, 0);
    QTest::newRow("Ctrl, half toward: left") << int(Qt::ControlModifier) << -60 << QPoint(-30, 0);
  }

  void shiftOrCtrlWithTheWheelPansSixtyPixelsANotch() {
    QFETCH(int, modifiers);
    QFETCH(int, delta);
    QFETCH(QPoint, move);
    Start();
    PickPinOne();
    const QPoint before = OutlineCorner();
    Wheel({500, 400}, {0, delta}, Qt::KeyboardModifiers(modifiers));
    QCOMPARE(state->Scale, 8000);
    const QPoint d = OutlineCorner() - before - move;
    QVERIFY2(std::abs(d.x()) <= 1 && std::abs(d.y()) <= 1, qPrintable(QStringLiteral("%1 %2").arg(d.x()).arg(d.y())));
    QCOMPARE(Fields()[0], QStringLiteral("Part:U12"));
    QVERIFY(LimeAt(PinPixel(1)));
  }

  void wheelOverTheStatusBarDoesNothing() {
    Start();
    Wheel({300, form->height() - 5}, {0, 120}); // the status bar is the client's last 21 rows
    Wheel({300, 20}, {0, 120});                 // the tool strip
    QCOMPARE(state->Scale, 8000);
  }

  void middleButtonDragMovesTheBoardPixelForPixel() {
    Start();
    PickPinOne();
    const QPoint corner = OutlineCorner(), pin = PinPixel(1);
    const QPoint from(600, 300);
    QTest::mousePress(Window(), Qt::MiddleButton, Qt::NoModifier, from);
    QTest::mouseMove(Window(), from + QPoint(10, -4));
    QTest::mouseMove(Window(), from + QPoint(25, -13));
    QTest::mouseMove(Window(), from + QPoint(37, -23));
    QTest::mouseRelease(Window(), Qt::MiddleButton, Qt::NoModifier, from + QPoint(37, -23));
    const QPoint d = OutlineCorner() - corner - QPoint(37, -23);
    QVERIFY2(std::abs(d.x()) <= 1 && std::abs(d.y()) <= 1, qPrintable(QStringLiteral("%1 %2").arg(d.x()).arg(d.y())));
    QCOMPARE(state->Scale, 8000);
    QVERIFY(!state->Dragging);
    QCOMPARE(Fields()[0], QStringLiteral("Part:U12"));
    QVERIFY(LimeAt(PinPixel(1)));
    QVERIFY(!LimeAt(pin));
    // A move without the middle button moves nothing more.
    const QPoint after = OutlineCorner();
    QTest::mouseMove(Window(), from + QPoint(90, 90));
    QCOMPARE(OutlineCorner(), after);
  }

  // The wheel goes out to 25000, or as far as the whole side needs to fit
  // between the tool strip and the status bar when that is further.
  void wheelOutStopsWhereTheWholeSideFits_data() {
    QTest::addColumn<double>("width"); // of the outline, in world units
    QTest::newRow("a board that fits at 25000") << 8000.0;
    QTest::newRow("a board that needs more") << 60000.0;
  }

  void wheelOutStopsWhereTheWholeSideFits() {
    QFETCH(double, width);
    BoardDescription board = Board();
    board.Outline[2].X = 1000 + width; // the top outline's right corners
    board.Outline[3].X = 1000 + width;
    MakeWindow(board, false);
    QVERIFY(ShowWindow());
    QVERIFY(ResizeFrame(kOuterWidth, kOuterHeight));
    state->Scale = 8000;
    form->Run(CommandId::Redraw);
    const QPoint centre(form->width() / 2, form->height() / 2);
    for (int notch = 0; notch < 30; ++notch)
      Wheel(centre, {0, -120});
    const int roomW = form->width() - 32, roomH = form->height() - 41 - 21 - 32;
    const int fit = static_cast<int>(std::ceil(std::max(width * 1024.0 / roomW, 5000 * 1024.0 / roomH)));
    QCOMPARE(state->Scale, std::max(25000, fit));
  }

  void homeOrCtrlZeroFitsTheSideIntoTheBoardArea_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Home") << int(Qt::Key_Home) << int(Qt::NoModifier);
    QTest::newRow("Ctrl+0") << int(Qt::Key_0) << int(Qt::ControlModifier);
  }

  void homeOrCtrlZeroFitsTheSideIntoTheBoardArea() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    Start(3000);
    PickPinOne();
    const std::uint8_t rotation = state->Rotation;
    QTest::keyClick(form.get(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    const DrawArea area = form->Canvas().BoardArea();
    QCOMPARE(area.top, 41);
    QCOMPARE(area.height, form->height() - 41 - 21);
    // 8000 x 5000 units in (width - 32) x (height - 32) pixels.
    const int expected =
        static_cast<int>(std::ceil(std::max(8000 * 1024.0 / (area.width - 32), 5000 * 1024.0 / (area.height - 32))));
    QCOMPARE(state->Scale, expected);
    const QImage img = form->Surface().Image();
    const int left = ToScreen(*state, state->Outline[1].X), right = ToScreen(*state, state->Outline[3].X);
    const int top = ToScreen(*state, state->Outline[1].Y), bottom = ToScreen(*state, state->Outline[4].Y);
    QVERIFY(left >= 15 && right <= area.width - 16);
    QVERIFY(top >= 41 + 15 && bottom <= 41 + area.height - 16);
    QVERIFY(std::abs((top + bottom) / 2 - (41 + area.height / 2)) <= 1);
    QCOMPARE(img.pixelColor((left + right) / 2, top), QColor(255, 0, 0));
    QCOMPARE(state->Rotation, rotation);
    QCOMPARE(Fields()[0], QStringLiteral("Part:U12"));
    QVERIFY(LimeAt(PinPixel(1)));
  }

  void restingPointerNamesThePinOrNailUnderIt_data() {
    QTest::addColumn<int>("item"); // 0 pin, 1 nail, 2 nothing
    QTest::addColumn<QString>("text");
    QTest::newRow("pin") << 0 << QStringLiteral("U12 pin 3 \u00B7 net GND \u00B7 probe 117");
    QTest::newRow("nail") << 1 << QStringLiteral("nail 117");
    QTest::newRow("empty board") << 2 << QString();
  }

  void restingPointerNamesThePinOrNailUnderIt() {
    QFETCH(int, item);
    QFETCH(QString, text);
    Start(); // markers of two pixels: pin U12.3 at (384, 384), nail 117 at (640, 384)
    const QPoint at = item == 0 ? QPoint(385, 383) : item == 1 ? QPoint(641, 383) : QPoint(500, 500);
    const QPoint local = kelvo::test::CanvasPoint(*form, at);
    QHelpEvent help(QEvent::ToolTip, local, form->Canvas().mapToGlobal(local));
    QCoreApplication::sendEvent(&form->Canvas(), &help);
    if (text.isEmpty()) {
      QVERIFY(!QToolTip::isVisible());
    } else {
      QTRY_VERIFY(QToolTip::isVisible());
      QCOMPARE(ShownToolTip(), text);
    }
    QCOMPARE(Fields()[0], QStringLiteral("Part:")); // hovering picks nothing
  }

  void pinchZoomsAboutItsCentre() {
    Start();
    const QPoint at = PinPixel(1);
    const double pinX = state->Pins[1].X;
    const QPoint local = kelvo::test::CanvasPoint(*form, at);
    QNativeGestureEvent pinch(Qt::ZoomNativeGesture, QPointingDevice::primaryPointingDevice(), 2, local, local,
                              form->Canvas().mapToGlobal(local), 0.25, QPointF());
    QCoreApplication::sendEvent(&form->Canvas(), &pinch);
    QCOMPARE(state->Scale, 6400);
    QVERIFY(std::abs(ToScreen(*state, state->Pins[1].X) - at.x()) <= 1);
    QVERIFY(state->Pins[1].X != pinX);
  }

  void buttonsAndKeysStillClearThePickAfterAWheelMove() {
    Start();
    PickPinOne();
    Wheel({500, 400}, {0, 120});
    QTest::keyClick(form.get(), Qt::Key_Space);
    QCOMPARE(Fields(), (QStringList{"Part:", "Pin:", "Net:", "Probe:"}));
    QCOMPARE(state->SelColor, std::uint8_t(0));
  }
};

QTEST_MAIN(NavigationTest)
#include "navigation_test.moc"
