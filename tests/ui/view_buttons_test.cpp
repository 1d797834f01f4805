// The view buttons of the real main window: each moves, scales, turns or flips
// the board as its caption says, redraws, and forgets the pick.
#include <QTest>
#include <QToolButton>
#include <memory>

#include "BoardWriter.h"
#include "UiTestSupport.h"
#include "app/MainWindow.h"
#include "support/TempDir.h"
#include "view/Mapping.h"

using namespace kelvo;
using kelvo::test::Count;
using kelvo::test::CountNear;
using kelvo::test::LitNear;
using kelvo::test::TempDir;

namespace {

using Coords = QList<double>;

// Two pins on opposite sides, nail 117 at U12's height and U12's part box around its pin.
// BaseScale 20480 is the scale the Turn and Zoom rows expect after their buttons.
BoardDescription Board() {
  BoardDescription b;
  b.BaseScale = 20480;
  // U12's last argument, 117, matches the nail's number, which is why picking U12 shows Probe:117
  // in the status bar.
  b.Pins = {MakePin("U12", 3, 2000, 1500, "T", "GND", 117), MakePin("R1", 1, 3000, 2500, "B", "VCC", 2)};
  b.Nails = {MakeNail(117, 3000, 1500, "T")};
  b.Parts = {MakePart("U12", 1500, 1250, 2500, 1750, "T")};
  b.Outline = {MakeOutlinePoint(1000, 1000, "T"), MakeOutlinePoint(1000, 1000, "B"), MakeOutlinePoint(4500, 1000, "T"),
               MakeOutlinePoint(4500, 3000, "T")};
  return b;
}

} // namespace

// Each data row picks pin U12 and then clicks one named button. It checks the moved coordinates,
// the scale, the side and rotation status fields, and that the pick is cleared.
class ViewButtonsTest : public QObject, kelvo::test::WindowOnBoard {
  Q_OBJECT

  void Start() {
    MakeWindow(Board(), false);
    QVERIFY(ShowWindow());
    // Two pins confirm the board loaded before any button is pressed.
    QCOMPARE(state->PinCount, 2);
  }

  // Pin U12, the nail, the part box and the third outline point, in that order.
  Coords Watched() const {
    // The state arrays are read from index 1: Pins[1] is U12 and Outline[3] the third outline
    // point, as the loaded row shows (2000,1500 … 4500,1000).
    const PartBox &b = state->Parts[1];
    return {state->Pins[1].X,    state->Pins[1].Y,   state->Nails[1].X, state->Nails[1].Y, b.X1, b.Y1, b.X2, b.Y2,
            state->Outline[3].X, state->Outline[3].Y};
  }

private slots:
  void cleanup() { CloseWindow(); }

  void viewButtonChangesTheViewRedrawsAndForgetsThePick_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("startScale");
    QTest::addColumn<bool>("turnedAndPannedFirst");
    QTest::addColumn<Coords>("coords"); // as Watched() returns them
    QTest::addColumn<int>("scale");
    QTest::addColumn<QString>("sideField");
    QTest::addColumn<QString>("rotationField");

    // The coordinates right after loading. Rows that only scale, flip or redraw must leave every
    // watched point here.
    const Coords loaded = {2000, 1500, 3000, 1500, 1500, 1250, 2500, 1750, 4500, 1000};
    // At scale 16480 a pan moves every watched point by 500, so Right takes pin U12 from x 2000 to
    // 2500 and the outline point from 4500 to 5000.
    QTest::newRow("Right") << "rightButton"
                           << "&Right" << 16480 << false
                           << Coords{2500, 1500, 3500, 1500, 2000, 1250, 3000, 1750, 5000, 1000} << 16480 << "T/B: Top"
                           << "Rotation: 0";
    QTest::newRow("Left") << "leftButton"
                          << "L&eft" << 16480 << false
                          << Coords{1500, 1500, 2500, 1500, 1000, 1250, 2000, 1750, 4000, 1000} << 16480 << "T/B: Top"
                          << "Rotation: 0";
    QTest::newRow("Down") << "downButton"
                          << "&Down" << 16480 << false
                          << Coords{2000, 2000, 3000, 2000, 1500, 1750, 2500, 2250, 4500, 1500} << 16480 << "T/B: Top"
                          << "Rotation: 0";
    QTest::newRow("Up") << "upButton"
                        << "&Up" << 16480 << false << Coords{2000, 1000, 3000, 1000, 1500, 750, 2500, 1250, 4500, 500}
                        << 16480 << "T/B: Top"
                        << "Rotation: 0";
    // Zoom in lowers the scale by 4000 (16480 → 12480) without moving any point.
    QTest::newRow("In") << "zoomInButton"
                        << "&In" << 16480 << false << loaded << 12480 << "T/B: Top"
                        << "Rotation: 0";
    // 4500 − 4000 would give 500, so the scale is held at its lower bound, 1000.
    QTest::newRow("In near the limit") << "zoomInButton"
                                       << "&In" << 4500 << false << loaded << 1000 << "T/B: Top"
                                       << "Rotation: 0";
    QTest::newRow("Out") << "zoomOutButton"
                         << "&Out" << 16480 << false << loaded << 20480 << "T/B: Top"
                         << "Rotation: 0";
    // 23000 + 4000 would give 27000, so the scale is held at its upper bound, 25000.
    QTest::newRow("Out near the limit") << "zoomOutButton"
                                        << "&Out" << 23000 << false << loaded << 25000 << "T/B: Top"
                                        << "Rotation: 0";
    // (x, y) -> (y, 8000 - x); box corner 1 gets +20 on the new y, corner 2 -20.
    QTest::newRow("Turn") << "turnButton"
                          << "&Turn" << 16480 << false
                          << Coords{1500, 6000, 1500, 5000, 1250, 6520, 1750, 5480, 1000, 3500} << 20480 << "T/B: Top"
                          << "Rotation: 90";
    // Back only switches the side field to Bottom; coordinates, scale and rotation stay as loaded.
    QTest::newRow("Back") << "flipButton"
                          << "&Back" << 16480 << false << loaded << 16480 << "T/B: Bottom"
                          << "Rotation: 0";
    // Zoom runs after a turn and two pans and must bring back the loaded coordinates, rotation 0
    // and the base scale 20480.
    QTest::newRow("Zoom") << "homeViewButton"
                          << "&Zoom" << 16480 << true << loaded << 20480 << "T/B: Top"
                          << "Rotation: 0";
    // Draw only redraws, so nothing changes but the pick.
    QTest::newRow("Draw") << "redrawButton"
                          << "Dr&aw" << 16480 << false << loaded << 16480 << "T/B: Top"
                          << "Rotation: 0";
  }

  void viewButtonChangesTheViewRedrawsAndForgetsThePick() {
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(int, startScale);
    QFETCH(bool, turnedAndPannedFirst);
    QFETCH(Coords, coords);
    QFETCH(int, scale);
    QFETCH(QString, sideField);
    QFETCH(QString, rotationField);
    Start();
    // Turn maps U12 from (2000,1500) to (1500,6000). PanRight and PanDown then add 500 each,
    // giving the (2000,6500) checked below.
    if (turnedAndPannedFirst) {
      form->RunCommand([this] {
        form->Run(CommandId::Turn);
        form->Run(CommandId::PanRight);
        form->Run(CommandId::PanDown);
      });
      QCOMPARE(state->Rotation, 1);
      QCOMPARE(state->Pins[1].X, 2000.0);
      QCOMPARE(state->Pins[1].Y, 6500.0);
    }
    // The scale is written straight into the state, so Redraw is needed before the pick to lay the
    // pins out at the start scale on screen.
    state->Scale = startScale;
    form->Run(CommandId::Redraw);

    // Pick pin U12 first, so that there is something to forget.
    const QPoint pin(ToScreen(*state, state->Pins[1].X), ToScreen(*state, state->Pins[1].Y));
    // The pin must lie inside the window with 45 pixels off the top and 25 off the bottom, or the
    // click below would miss the board.
    QVERIFY2(form->rect().adjusted(0, 45, 0, -25).contains(pin), "pin U12 lies on the board area");
    kelvo::test::ClickBoard(*form, pin + QPoint(1, -1));
    QCOMPARE(form->StatusText(0), QStringLiteral("Part:U12"));
    QCOMPARE(form->StatusText(3), QStringLiteral("Probe:117"));
    QVERIFY(state->SelColor != 0);
    // Pure green pixels mark the pick, and at least one must be drawn before the button so that
    // their later absence means something.
    QVERIFY(Count(form->Surface().Image(), QColor(0, 255, 0)) > 0);

    QToolButton *button = form->Button(name);
    QVERIFY(button);
    // The & marks the mnemonic letter, so "L&eft" is the caption the left button must carry.
    QCOMPARE(button->text(), caption);
    QTest::mouseClick(button, Qt::LeftButton);

    const Coords now = Watched();
    QCOMPARE(now.size(), coords.size());
    // A 1e-9 tolerance check is used instead of QCOMPARE so that a failure names the coordinate
    // index and both values.
    for (qsizetype i = 0; i < now.size(); ++i)
      QVERIFY2(qAbs(now[i] - coords[i]) < 1e-9,
               qPrintable(QStringLiteral("coordinate %1 is %2, expected %3").arg(i).arg(now[i]).arg(coords[i])));
    QCOMPARE(state->Scale, scale);
    QCOMPARE(form->StatusText(4), sideField);
    QCOMPARE(form->StatusText(5), rotationField);
    QCOMPARE(form->StatusText(0), QStringLiteral("Part:"));
    QCOMPARE(form->StatusText(1), QStringLiteral("Pin:"));
    QCOMPARE(form->StatusText(2), QStringLiteral("Net:"));
    QCOMPARE(form->StatusText(3), QStringLiteral("Probe:"));
    // SelColor 0 means the state keeps no pick colour after the button.
    QCOMPARE(int(state->SelColor), 0);
    // The redraw took the marker with it.
    QCOMPARE(Count(form->Surface().Image(), QColor(0, 255, 0)), 0);
  }
};

QTEST_MAIN(ViewButtonsTest)
#include "view_buttons_test.moc"
