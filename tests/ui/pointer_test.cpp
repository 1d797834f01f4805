// The mouse on the real main window: the pick, the Shift-click quick move and
// the right-button zoom box. Events go in through the window, as a windowing
// system delivers them, so the routing to child controls and the implicit grab
// of a pressed button are the real ones.
#include <QTest>
#include <QToolButton>
#include <QWindow>
#include <memory>

#include "BoardWriter.h"
#include "UiTestSupport.h"
#include "app/MainWindow.h"
#include "board/BoardFiles.h"
#include "support/TempDir.h"
#include "ui/dialogs/ComponentSearchDialog.h"
#include "ui/dialogs/FolderDialog.h"
#include "ui/dialogs/ProbeSearchDialog.h"
#include "view/Drawing.h"
#include "view/Mapping.h"

using namespace kelvo;
using kelvo::test::Count;
using kelvo::test::CountNear;
using kelvo::test::LitNear;
using kelvo::test::TempDir;
using kelvo::test::WhenModal;

namespace {

// Outer size of the window in every test: halves 516 and 388.
constexpr int kOuterWidth = 1032;
constexpr int kOuterHeight = 776;

const QColor kLimeRgb(0, 255, 0);
const QColor kBlueRgb(0, 0, 255);
const QColor kBlackRgb(0, 0, 0);

// At Scale 1024 a world coordinate is its own pixel and markers are 20
// pixels, so the positions below are where the items are drawn.
BoardDescription Board() {
  BoardDescription b;
  b.BaseScale = 20480;
  b.Pins = {
      MakePin("CTR", 1, 516, 388, "T", "N0", 1),                   // 1: at the window centre
      MakePin("A", 2, 616, 438, "T", "NA", 2),                     // 2: centre + (100, 50)
      MakePin("B", 3, 716, 488, "T", "NB", 3),                     // 3: centre + (200, 100)
      MakePin("U12", 3, 300, 300, "T", "GND", 117),                // 4
      MakePin("J9", 40000, 300, 500, "T", "VCC_3V3", 3000000000u), // 5: numbers past the signed range
      MakePin("R1", 1, 160, 400, "B", "VCC", 5),                   // 6: the other side
      MakePin("TS", 1, 660, 30, "T", "NT", 6),                     // 7: under the tool strip
      MakePin("LG", 1, 980, 30, "T", "NL", 7),                     // 8: under the logo
      MakePin("SB", 1, 300, 772, "T", "NS", 8),                    // 9: under the status bar
      MakePin("TB", 1, 440, 30, "T", "NZ", 9),                     // 10: under the "Zoom" button
  };
  b.Nails = {MakeNail(117, 500, 300, "T"), MakeNail(65535, 500, 500, "T"), MakeNail(9, 160, 400, "B")};
  b.Outline = {MakeOutlinePoint(-5000, -5000, "T"), MakeOutlinePoint(-5000, -5000, "B")};
  return b;
}

// The pixels around a 20-pixel marker drawn at (px, py) with a 2-pixel pen.
QRect MarkerArea(int px, int py) { return QRect(px - 3, py - 23, 27, 27); }

} // namespace

class PointerTest : public QObject, kelvo::test::WindowOnBoard {
  Q_OBJECT

  // A started main window with an outer size of kOuterWidth x kOuterHeight,
  // drawn at `scale` with no pick.
  void Start(std::int32_t scale = 1024) {
    MakeWindow(Board(), true);
    QVERIFY(ShowWindow());
    QCOMPARE(state->PinCount, 10);
    QVERIFY(ResizeFrame(kOuterWidth, kOuterHeight));
    state->Scale = scale;
    form->Run(CommandId::Redraw);
  }

  QWindow *Window() { return form->windowHandle(); }
  void Press(Qt::MouseButton b, QPoint p, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QTest::mousePress(Window(), b, m, p);
  }
  void Release(Qt::MouseButton b, QPoint p) { QTest::mouseRelease(Window(), b, Qt::NoModifier, p); }
  void Click(QPoint p, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::mouseClick(Window(), Qt::LeftButton, m, p); }
  void Move(QPoint p) { QTest::mouseMove(Window(), p); }
  QImage Image() { return form->Surface().Image().copy(); }
  QStringList Fields() const {
    return {form->StatusText(0), form->StatusText(1), form->StatusText(2), form->StatusText(3)};
  }
  QPoint PixelOfPin(int k) const { return {ToScreen(*state, state->Pins[k].X), ToScreen(*state, state->Pins[k].Y)}; }

private slots:
  void cleanup() { CloseWindow(); }

  void clickShowsTheItemUnderThePointerInTheFourFields_data() {
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<int>("selColor");
    QTest::newRow("pin at its pixel") << QPoint(300, 300) << QStringList{"Part:U12", "Pin:3", "Net:GND", "Probe:117"}
                                      << 1;
    QTest::newRow("pin at the far corner of its square")
        << QPoint(320, 280) << QStringList{"Part:U12", "Pin:3", "Net:GND", "Probe:117"} << 1;
    QTest::newRow("numbers past the signed range")
        << QPoint(305, 495) << QStringList{"Part:J9", "Pin:40000", "Net:VCC_3V3", "Probe:3000000000"} << 1;
    QTest::newRow("nail") << QPoint(505, 295) << QStringList{"Part:", "Pin:", "Net:", "Probe:117"} << 1;
    QTest::newRow("largest nail number") << QPoint(500, 500) << QStringList{"Part:", "Pin:", "Net:", "Probe:65535"}
                                         << 1;
    QTest::newRow("one pixel left of a pin") << QPoint(299, 300) << QStringList{"Part:", "Pin:", "Net:", "Probe:"} << 0;
    QTest::newRow("one pixel below a pin") << QPoint(300, 301) << QStringList{"Part:", "Pin:", "Net:", "Probe:"} << 0;
    QTest::newRow("items of the other side") << QPoint(165, 395) << QStringList{"Part:", "Pin:", "Net:", "Probe:"} << 0;
  }

  void clickShowsTheItemUnderThePointerInTheFourFields() {
    QFETCH(QPoint, at);
    QFETCH(QStringList, fields);
    QFETCH(int, selColor);
    Start();
    Click(at);
    QCOMPARE(Fields(), fields);
    QCOMPARE(int(state->SelColor), selColor);
    QVERIFY(!state->Dragging);
  }

  void pickDrawsTheLimeMarkerAndTheNextPickPutsTheFirstBackInBlue() {
    Start();
    const QRect pin = MarkerArea(300, 300), nail = MarkerArea(500, 300);
    QImage img = Image();
    QCOMPARE(Count(img, pin, kLimeRgb), 0);
    const int bluePin = Count(img, pin, kBlueRgb);
    QVERIFY(bluePin > 20);

    Click({310, 290});
    img = Image();
    QCOMPARE(Count(img, pin, kLimeRgb), bluePin); // the same circle, now lime
    QCOMPARE(Count(img, pin, kBlueRgb), 0);

    Click({510, 290});
    img = Image();
    QCOMPARE(Count(img, pin, kBlueRgb), bluePin);
    QCOMPARE(Count(img, pin, kLimeRgb), 0);
    QVERIFY(Count(img, nail, kLimeRgb) > 20);
    QCOMPARE(Count(img, nail, kBlueRgb), 0);
    QCOMPARE(Fields(), (QStringList{"Part:", "Pin:", "Net:", "Probe:117"}));

    // A miss leaves the marker and the fields.
    Click({700, 200});
    QCOMPARE(Image(), img);
    QCOMPARE(Fields(), (QStringList{"Part:", "Pin:", "Net:", "Probe:117"}));
  }

  void shiftClickBringsThePointToTheCentreThenPicksWhatLiesThereNow_data() {
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<bool>("shift");
    QTest::addColumn<QPoint>("moved");
    QTest::addColumn<QString>("picked");
    QTest::newRow("plain click") << QPoint(616, 438) << false << QPoint(0, 0) << "Part:A";
    // Pin A comes to the centre; pin B takes its place under the pointer.
    QTest::newRow("shift click") << QPoint(616, 438) << true << QPoint(-100, -50) << "Part:B";
    QTest::newRow("shift click at the centre")
        << QPoint(kOuterWidth / 2, kOuterHeight / 2) << true << QPoint(0, 0) << "Part:CTR";
  }

  void shiftClickBringsThePointToTheCentreThenPicksWhatLiesThereNow() {
    QFETCH(QPoint, at);
    QFETCH(bool, shift);
    QFETCH(QPoint, moved);
    QFETCH(QString, picked);
    Start();
    const BoardDescription loaded = Board();
    Click(at, shift ? Qt::ShiftModifier : Qt::NoModifier);
    for (std::size_t k = 1; k <= loaded.Pins.size(); ++k) {
      QCOMPARE(state->Pins[k].X, loaded.Pins[k - 1].X + moved.x());
      QCOMPARE(state->Pins[k].Y, loaded.Pins[k - 1].Y + moved.y());
    }
    QCOMPARE(state->Nails[1].X, 500.0 + moved.x());
    QCOMPARE(state->Outline[1].Y, -5000.0 + moved.y());
    QCOMPARE(form->StatusText(0), picked);
    QCOMPARE(state->Scale, 1024);
    // The picked pin is marked where it is drawn now.
    const QImage img = Image();
    QVERIFY(Count(img, MarkerArea(at.x(), at.y()), kLimeRgb) > 20);
  }

  void quickMoveAndZoomBoxForgetThePickButKeepTheFields_data() {
    QTest::addColumn<bool>("zoomBox");
    QTest::newRow("quick move") << false;
    QTest::newRow("zoom box") << true;
  }

  void quickMoveAndZoomBoxForgetThePickButKeepTheFields() {
    QFETCH(bool, zoomBox);
    Start();
    Click({620, 430}); // pin A at (616, 438)
    QCOMPARE(form->StatusText(0), QStringLiteral("Part:A"));
    QCOMPARE(int(state->SelColor), 1);
    const double ax = state->Pins[2].X;
    if (zoomBox) {
      Press(Qt::RightButton, {400, 300});
      Move({380, 280});
      Release(Qt::RightButton, {380, 280}); // up and left: out to 5024
      QCOMPARE(state->Scale, 5024);
    } else {
      Click({400, 300}, Qt::ShiftModifier); // nothing lies there after the move
      QCOMPARE(state->Scale, 1024);
    }
    QVERIFY(state->Pins[2].X != ax);
    QCOMPARE(int(state->SelColor), 0);
    QCOMPARE(Fields(), (QStringList{"Part:A", "Pin:2", "Net:NA", "Probe:2"}));

    // The next pick must not put a marker back where A used to be drawn.
    const QRect oldA = MarkerArea(616, 438).adjusted(-4, -4, 4, 4);
    QCOMPARE(Count(Image(), oldA, kBlackRgb), oldA.width() * oldA.height());
    const QPoint b = PixelOfPin(3);
    Click(b + QPoint(1, -1));
    QCOMPARE(form->StatusText(0), QStringLiteral("Part:B"));
    QCOMPARE(Count(Image(), oldA, kBlackRgb), oldA.width() * oldA.height());
    QVERIFY(Count(Image(), QRect(b.x() - 3, b.y() - 10, 14, 14), kLimeRgb) > 0);
  }

  void rightDragRubberBandsInNotXorAndZoomsOnTheBoxAtRelease_data() {
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<QPoint>("release");
    QTest::addColumn<int>("scale");
    QTest::addColumn<int>("dx");
    QTest::addColumn<int>("dy");
    QTest::newRow("down and right zooms in") << QPoint(100, 80) << QPoint(300, 200) << 4000 << 453 << 421;
    QTest::newRow("up and left zooms out") << QPoint(300, 200) << QPoint(100, 80) << 12000 << 4488 << 3457;
    QTest::newRow("release without moving zooms in on the point")
        << QPoint(200, 140) << QPoint(200, 140) << 4000 << 453 << 421;
    // The pressed window keeps the pointer: the release over the tool strip
    // still ends the drag.
    QTest::newRow("release over the tool strip") << QPoint(300, 200) << QPoint(200, 10) << 12000 << 4101 << 3726;
  }

  void rightDragRubberBandsInNotXorAndZoomsOnTheBoxAtRelease() {
    QFETCH(QPoint, press);
    QFETCH(QPoint, release);
    QFETCH(int, scale);
    QFETCH(int, dx);
    QFETCH(int, dy);
    Start(8000);
    const QImage before = Image();
    Press(Qt::RightButton, press);
    QVERIFY(state->Dragging);
    QCOMPARE(form->Canvas().Pointer().RightPress(), press);
    QCOMPARE(Image(), before); // the press draws nothing

    const QPoint a = press + QPoint(150, 70), b = press + QPoint(40, 160);
    Move(a);
    const QImage withA = Image();
    // The band is the inverse of the outline pen over black: cyan.
    QVERIFY(Count(withA, QRect(press, a).adjusted(-1, -1, 1, 1), QColor(0, 255, 255)) > 300);
    Move(b);
    QVERIFY(Image() != withA);
    Move(a); // erases b, draws a again
    QCOMPARE(Image(), withA);
    Move(press); // erases a; the box of one point draws nothing
    QCOMPARE(Image(), before);

    Move(release);
    Release(Qt::RightButton, release);
    QVERIFY(!state->Dragging);
    QCOMPARE(state->Scale, scale);
    const BoardDescription loaded = Board();
    for (std::size_t k = 1; k <= loaded.Pins.size(); ++k) {
      QCOMPARE(state->Pins[k].X, loaded.Pins[k - 1].X + dx);
      QCOMPARE(state->Pins[k].Y, loaded.Pins[k - 1].Y + dy);
    }
    QCOMPARE(state->Nails[2].X, 500.0 + dx);
    QCOMPARE(state->Outline[2].Y, -5000.0 + dy);
    QCOMPARE(form->Surface().GetPenMode(), PenMode::Copy);
    // The release ends with a full redraw: no band, no box.
    const QImage after = Image();
    DrawBoard(*state, form->Surface());
    QCOMPARE(after, Image());
  }

  void secondPressDuringADragErasesTheBandRestartsAndLeavesCopyMode() {
    Start(8000);
    const QImage before = Image();
    Press(Qt::RightButton, {100, 80});
    Move({250, 150});
    QVERIFY(Image() != before);
    Press(Qt::LeftButton, {300, 150}); // right still held; nothing to pick there
    QCOMPARE(Image(), before);
    QVERIFY(state->Dragging);
    QCOMPARE(form->Canvas().Pointer().RightPress(), QPoint(300, 150));
    Move({320, 170});
    Release(Qt::LeftButton, {320, 170}); // any release ends the drag
    QVERIFY(!state->Dragging);
    QCOMPARE(state->Scale, 4000);
    Release(Qt::RightButton, {320, 170}); // no drag left: nothing happens
    QCOMPARE(state->Scale, 4000);
    QCOMPARE(form->Surface().GetPenMode(), PenMode::Copy);

    // A pick now draws its marker in the pick colour, not inverted over black.
    const QPoint b = PixelOfPin(3);
    Click(b + QPoint(1, -1));
    QCOMPARE(form->StatusText(0), QStringLiteral("Part:B"));
    const QRect area(b.x() - 3, b.y() - 10, 14, 14);
    QVERIFY(Count(Image(), area, kLimeRgb) > 0);
    QCOMPARE(Count(Image(), area, QColor(255, 0, 255)), 0);
  }

  void pressDuringADragPicksAndRecentresInTheBoardsOwnColours_data() {
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::newRow("left press: pick") << Qt::KeyboardModifiers(Qt::NoModifier);
    QTest::newRow("shift and left press: quick move, then pick") << Qt::KeyboardModifiers(Qt::ShiftModifier);
  }

  void pressDuringADragPicksAndRecentresInTheBoardsOwnColours() {
    QFETCH(Qt::KeyboardModifiers, modifiers);
    Start();
    Press(Qt::RightButton, {700, 200});
    Move({750, 250});                             // the band is drawn in not-XOR
    Press(Qt::LeftButton, {305, 295}, modifiers); // on pin U12, right still held
    QVERIFY(state->Dragging);
    const QImage img = Image();
    // Inverted over black, blue would turn yellow and lime magenta.
    QCOMPARE(Count(img, img.rect(), QColor(255, 255, 0)), 0);
    QCOMPARE(Count(img, img.rect(), QColor(255, 0, 255)), 0);
    QVERIFY(Count(img, img.rect(), kBlueRgb) > 100);
    if (modifiers == Qt::NoModifier) {
      QCOMPARE(form->StatusText(0), QStringLiteral("Part:U12"));
      QVERIFY(Count(img, MarkerArea(300, 300), kLimeRgb) > 20);
    }
    Release(Qt::LeftButton, {305, 295});
    Release(Qt::RightButton, {305, 295});
    QVERIFY(!state->Dragging);
    QCOMPARE(form->Surface().GetPenMode(), PenMode::Copy);
  }

  // A box opened during a drag used to swallow the release: the band and its
  // not-XOR mode outlived the box, the next redraw came out inverted and the
  // next plain click zoomed.
  void keyOrBoxDuringADragEndsTheDragWithoutZooming_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("opensABox");
    QTest::newRow("V: version") << int(Qt::Key_V) << true;
    QTest::newRow("H: version") << int(Qt::Key_H) << true;
    QTest::newRow("O: zoom out") << int(Qt::Key_O) << false;
    QTest::newRow("P: probe search") << int(Qt::Key_P) << true;
    QTest::newRow("C: component search") << int(Qt::Key_C) << true;
    QTest::newRow("L: load") << int(Qt::Key_L) << true;
    QTest::newRow("F: load") << int(Qt::Key_F) << true;
    QTest::newRow("X: exit") << int(Qt::Key_X) << true;
    QTest::newRow("Esc: exit") << int(Qt::Key_Escape) << true;
    QTest::newRow("window deactivated") << 0 << false;
  }

  void keyOrBoxDuringADragEndsTheDragWithoutZooming() {
    QFETCH(int, key);
    QFETCH(bool, opensABox);
    Start(8000);
    const QImage before = Image();
    Press(Qt::RightButton, {100, 80});
    Move({250, 150});
    Move({260, 170});
    QVERIFY(Image() != before);

    bool boxSeen = false;
    const auto answer = WhenModal([&boxSeen](QWidget *w) {
      boxSeen = true;
      if (auto *d = qobject_cast<QDialog *>(w))
        d->reject(); // Cancel, or No for "Exit now?"
      else
        w->close();
    });
    if (key) {
      QTest::keyClick(form.get(), Qt::Key(key));
    } else {
      QEvent deactivate(QEvent::WindowDeactivate);
      QApplication::sendEvent(form.get(), &deactivate);
    }
    QCOMPARE(boxSeen, opensABox);
    QVERIFY(!state->Dragging);
    QCOMPARE(form->Surface().GetPenMode(), PenMode::Copy);
    const std::int32_t scale = state->Scale;
    if (key != Qt::Key_O)
      QCOMPARE(Image(), before); // the band is gone, nothing is inverted

    // The release that the box swallowed, then a plain click: no zoom.
    Release(Qt::RightButton, {260, 170});
    Click({600, 500});
    QCOMPARE(state->Scale, scale);
    form->Run(CommandId::Redraw);
    const QImage img = Image();
    QCOMPARE(Count(img, img.rect(), QColor(255, 255, 0)), 0); // blue inverted over black
  }

  void dragWithTheLeftButtonDrawsNothing() {
    Start(8000);
    const QImage before = Image();
    Press(Qt::LeftButton, {200, 200});
    Move({300, 300});
    Move({350, 250});
    QCOMPARE(Image(), before);
    Release(Qt::LeftButton, {350, 250});
    QCOMPARE(Image(), before);
    QCOMPARE(state->Scale, 8000);
  }

  void pressesOnTheToolStripAndTheStatusBarDoNotReachTheBoard_data() {
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<bool>("left");
    QTest::addColumn<bool>("reaches");
    // Each point lies on a pin's marker, so a press that reached the board
    // would pick it (left) or start a drag (right).
    QTest::newRow("board area") << QPoint(305, 295) << true << true;
    QTest::newRow("empty part of the tool bar") << QPoint(665, 25) << true << false;
    QTest::newRow("logo") << QPoint(985, 25) << true << false;
    QTest::newRow("status bar field") << QPoint(305, 767) << true << false;
    // A left press there would run the button's command.
    QTest::newRow("tool button, right button") << QPoint(445, 25) << false << false;
  }

  void pressesOnTheToolStripAndTheStatusBarDoNotReachTheBoard() {
    QFETCH(QPoint, at);
    QFETCH(bool, left);
    QFETCH(bool, reaches);
    Start();
    if (left) {
      Click(at);
      QCOMPARE(state->SelColor != 0, reaches);
      QCOMPARE(form->StatusText(0) != QStringLiteral("Part:"), reaches);
    }
    Press(Qt::RightButton, at);
    QCOMPARE(state->Dragging, reaches);
    Release(Qt::RightButton, at);
    QVERIFY(!state->Dragging);
    QCOMPARE(state->Scale, reaches ? 1000 : 1024);
  }
};

QTEST_MAIN(PointerTest)
#include "pointer_test.moc"
