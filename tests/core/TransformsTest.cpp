/*
 * Exercises the view transforms (zoom steps, pans, quarter turns, side flips, home view and
 * recentring) on a BoardState whose nails, pins, part boxes and outline points sit in arrays
 * indexed from 1 up to their counts. Each test builds a board with LoadedBoard, snapshots every x
 * and y with Collect, applies one or more operations, and compares the result with ExpectMovedBy
 * or with exact values. A sentinel record one past each count lets the tests check that no
 * operation writes beyond the loaded records. Scale, Rotation, CurSide and the home point are
 * checked alongside the coordinates, since Turn, HomeView and Flip change them.
 */
#include "view/Transforms.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "BoardWriter.h"
#include "board/BoardState.h"

namespace kelvo {
namespace {

// Extremes of the 32-bit scale and pixel arguments, used to show that zoom and recentre neither
// wrap nor overflow.
constexpr std::int32_t kInt32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kInt32Max = std::numeric_limits<std::int32_t>::max();

// Slot count + 1 of every array holds this; no operation may touch it.
constexpr double kSentinel = 987654.25;

// Writes one record past the last loaded nail, pin, part box and outline point, all at (kSentinel,
// -kSentinel), so each array must have a slot at count + 1. It must be called again after any
// count changes, as the test with no pins does.
void PutSentinels(BoardState &s) {
  s.Nails[s.NailCount + 1] = MakeNail(999, kSentinel, -kSentinel, "T");
  s.Pins[s.PinCount + 1] = MakePin("ZZ", 9, kSentinel, -kSentinel, "T", "NONE", 999);
  s.Parts[s.PartCount + 1] = MakePart("ZZ", kSentinel, -kSentinel, kSentinel, -kSentinel, "T");
  s.Outline[s.OutlineCount + 1] = MakeOutlinePoint(kSentinel, -kSentinel, "T");
}

// Fails if any coordinate of a sentinel record differs from what PutSentinels wrote. The
// comparison is exact, so even a rounding of these records shows up.
void ExpectSentinelsUntouched(const BoardState &s) {
  const Nail &n = s.Nails[s.NailCount + 1];
  const Pin &p = s.Pins[s.PinCount + 1];
  const PartBox &b = s.Parts[s.PartCount + 1];
  const OutlinePoint &o = s.Outline[s.OutlineCount + 1];
  EXPECT_EQ(n.X, kSentinel);
  EXPECT_EQ(n.Y, -kSentinel);
  EXPECT_EQ(p.X, kSentinel);
  EXPECT_EQ(p.Y, -kSentinel);
  EXPECT_EQ(b.X1, kSentinel);
  EXPECT_EQ(b.Y1, -kSentinel);
  EXPECT_EQ(b.X2, kSentinel);
  EXPECT_EQ(b.Y2, -kSentinel);
  EXPECT_EQ(o.X, kSentinel);
  EXPECT_EQ(o.Y, -kSentinel);
}

// A small board of both sides, as the loader leaves it. Values are exact in
// binary so that whole turns come back bit for bit.
std::unique_ptr<BoardState> LoadedBoard() {
  auto s = std::make_unique<BoardState>();
  s->NailCount = 2;
  s->PinCount = 3;
  s->PartCount = 2;
  s->OutlineCount = 3;
  s->Nails[1] = MakeNail(11, 1500.25, 700.5, "T");
  // The trailing 13 is read back as Nails[2].Color by the home view test to show that highlights
  // survive a return home.
  s->Nails[2] = MakeNail(12, -320.75, 4100, "B", 13);
  s->Pins[1] = MakePin("U1", 1, 1200.5, 900.25, "T", "GND", 11);
  s->Pins[2] = MakePin("U1", 2, 1300, 950.75, "T", "VCC", 0);
  s->Pins[3] = MakePin("R7", 1, 3050.5, 2530, "B", "N1", 12);
  s->Parts[1] = MakePart("U1", 1000, 800, 1400, 1000, "T");
  s->Parts[2] = MakePart("R7", 3000.5, 2500, 3100.5, 2560.75, "B");
  s->Outline[1] = MakeOutlinePoint(0, 0, "T");
  s->Outline[2] = MakeOutlinePoint(0, 0, "B");
  s->Outline[3] = MakeOutlinePoint(5000.5, 3000.25, "T");
  // BaseScale differs from Scale so that a zoom reset by Turn or HomeView is visible; 9000 leaves
  // room for a ZoomIn step and a ZoomOut step.
  s->BaseScale = 6000;
  s->Scale = 9000;
  s->CurSide = kTop;
  s->Rotation = 0;
  // The home point is pin 1's loaded position, so HomeView on this board should put every
  // coordinate back where it was loaded.
  s->HomeX = s->Pins[1].X;
  s->HomeY = s->Pins[1].Y;
  PutSentinels(*s);
  return s;
}

// Every x field and every y field of the loaded records, in one fixed order
// (a box gives X1, X2 and Y1, Y2), so that x[i] and y[i] belong together.
struct Coords {
  std::vector<double> x;
  std::vector<double> y;
};

// Walks pins, then nails, then part boxes, then the outline, each from index 1 to its count. The
// sentinel at count + 1 is never included, and the same board always gives vectors of the same
// order and length.
Coords Collect(const BoardState &s) {
  Coords c;
  for (std::size_t i = 1; i <= s.PinCount; ++i) {
    c.x.push_back(s.Pins[i].X);
    c.y.push_back(s.Pins[i].Y);
  }
  for (std::size_t i = 1; i <= s.NailCount; ++i) {
    c.x.push_back(s.Nails[i].X);
    c.y.push_back(s.Nails[i].Y);
  }
  for (std::size_t i = 1; i <= s.PartCount; ++i) {
    c.x.push_back(s.Parts[i].X1);
    c.y.push_back(s.Parts[i].Y1);
    c.x.push_back(s.Parts[i].X2);
    c.y.push_back(s.Parts[i].Y2);
  }
  for (std::size_t i = 1; i <= s.OutlineCount; ++i) {
    c.x.push_back(s.Outline[i].X);
    c.y.push_back(s.Outline[i].Y);
  }
  return c;
}

// Each coordinate of `after` equals the one of `before` moved by (dx, dy).
void ExpectMovedBy(const Coords &before, const Coords &after, double dx, double dy) {
  // Sizes are asserted first so the loop never reads past the shorter vector. EXPECT_DOUBLE_EQ
  // allows a few ULPs, so a move that differs by rounding alone still passes.
  ASSERT_EQ(before.x.size(), after.x.size());
  for (std::size_t i = 0; i < before.x.size(); ++i) {
    EXPECT_DOUBLE_EQ(after.x[i], before.x[i] + dx) << "x field " << i;
    EXPECT_DOUBLE_EQ(after.y[i], before.y[i] + dy) << "y field " << i;
  }
}

// ---- Zoom ----

struct ZoomCase {
  // op is ZoomIn or ZoomOut; from is the Scale set before the call and to the Scale expected after
  // it.
  const char *name;
  void (*op)(BoardState &);
  std::int32_t from;
  std::int32_t to;
};

// gtest prints parameters through PrintTo, so a failure names the case and its starting scale.
void PrintTo(const ZoomCase &c, std::ostream *os) { *os << c.name << " from " << c.from; }

class ZoomStep : public testing::TestWithParam<ZoomCase> {};

// Zooming changes only Scale: every loaded coordinate and BaseScale must come out as they went in.
TEST_P(ZoomStep, ChangesScaleByOneStepClampingOnlyTheNewValue) {
  const ZoomCase &c = GetParam();
  auto s = LoadedBoard();
  s->Scale = c.from;
  const Coords before = Collect(*s);

  c.op(*s);

  EXPECT_EQ(s->Scale, c.to);
  ExpectMovedBy(before, Collect(*s), 0, 0);
  EXPECT_EQ(s->BaseScale, 6000);
}

// The table reads as a step of 4000, with a floor of 1000 for ZoomIn and a ceiling of 25000 for
// ZoomOut. For example, 4500 − 4000 = 500 falls below the floor and becomes 1000, and a start
// already past the bound is pulled back to it (800 in gives 1000, 27000 out gives 25000). Only the
// bound in the direction of travel applies, so ZoomIn from INT32_MAX gives INT32_MAX − 4000.
INSTANTIATE_TEST_SUITE_P(Transforms, ZoomStep,
                         testing::Values(ZoomCase{"InOneStep", ZoomIn, 9000, 5000},
                                         ZoomCase{"InLandingOnTheFloor", ZoomIn, 5000, 1000},
                                         ZoomCase{"InFrom4500StopsAt1000", ZoomIn, 4500, 1000},
                                         ZoomCase{"InAt1000Stays", ZoomIn, 1000, 1000},
                                         ZoomCase{"InFromBelowTheFloorRisesTo1000", ZoomIn, 800, 1000},
                                         ZoomCase{"InFromInt32MinDoesNotWrap", ZoomIn, kInt32Min, 1000},
                                         ZoomCase{"InFromInt32Max", ZoomIn, kInt32Max, kInt32Max - 4000},
                                         ZoomCase{"OutOneStep", ZoomOut, 9000, 13000},
                                         ZoomCase{"OutFrom23000StopsAt25000", ZoomOut, 23000, 25000},
                                         ZoomCase{"OutAt25000Stays", ZoomOut, 25000, 25000},
                                         ZoomCase{"OutFromAboveTheCeilingDropsTo25000", ZoomOut, 27000, 25000},
                                         ZoomCase{"OutFromInt32MaxDoesNotWrap", ZoomOut, kInt32Max, 25000},
                                         ZoomCase{"OutFromInt32Min", ZoomOut, kInt32Min, kInt32Min + 4000}),
                         [](const testing::TestParamInfo<ZoomCase> &i) { return std::string(i.param.name); });

// ---- Pans ----

struct ShiftCase {
  const char *name;
  void (*op)(BoardState &);
  double dx;
  double dy;
};

void PrintTo(const ShiftCase &c, std::ostream *os) { *os << c.name; }

class Shift : public testing::TestWithParam<ShiftCase> {};

// Pans move by a fixed 500 board units whatever the side or rotation. The bottom side and Rotation
// 2 are set here to show that neither alters the size or direction of the move, and that a pan
// leaves Scale, Rotation and CurSide alone.
TEST_P(Shift, MovesEveryLoadedCoordinateBy500AndNothingElse) {
  const ShiftCase &c = GetParam();
  auto s = LoadedBoard();
  s->CurSide = kBottom;
  s->Rotation = 2;
  const Coords before = Collect(*s);

  c.op(*s);

  ExpectMovedBy(before, Collect(*s), c.dx, c.dy);
  EXPECT_EQ(s->Scale, 9000);
  EXPECT_EQ(s->Rotation, 2);
  EXPECT_TRUE(s->CurSide == kBottom);
}

INSTANTIATE_TEST_SUITE_P(Transforms, Shift,
                         testing::Values(ShiftCase{"Right", ShiftRight, 500, 0}, ShiftCase{"Left", ShiftLeft, -500, 0},
                                         ShiftCase{"Down", ShiftDown, 0, 500}, ShiftCase{"Up", ShiftUp, 0, -500}),
                         [](const testing::TestParamInfo<ShiftCase> &i) { return std::string(i.param.name); });

// ---- Quarter turn ----

TEST(QuarterTurn, TurnsNailsPinsAndOutlineAboutThePivot) {
  auto s = LoadedBoard();
  const auto before = std::make_unique<BoardState>(*s);

  RotateQuarter(*s);

  // A quarter turn maps (x, y) to (y, 8000 − x): pin 1 at (1200.5, 900.25) goes to (900.25,
  // 6799.5). RotateQuarter alone leaves Rotation and Scale as they were.
  for (std::size_t i = 1; i <= s->NailCount; ++i) {
    EXPECT_EQ(s->Nails[i].X, before->Nails[i].Y);
    EXPECT_EQ(s->Nails[i].Y, 8000 - before->Nails[i].X);
  }
  for (std::size_t i = 1; i <= s->PinCount; ++i) {
    EXPECT_EQ(s->Pins[i].X, before->Pins[i].Y);
    EXPECT_EQ(s->Pins[i].Y, 8000 - before->Pins[i].X);
  }
  for (std::size_t i = 1; i <= s->OutlineCount; ++i) {
    EXPECT_EQ(s->Outline[i].X, before->Outline[i].Y);
    EXPECT_EQ(s->Outline[i].Y, 8000 - before->Outline[i].X);
  }
  EXPECT_EQ(s->Rotation, 0);
  EXPECT_EQ(s->Scale, 9000);
}

// Part boxes do not follow the exact turn: after each corner is mapped, 20 is added to Y1 and
// taken from Y2. Here (100, 200)–(300, 250) turns exactly to (200, 7900)–(250, 7700), and the test
// expects 7920 and 7680.
TEST(QuarterTurn, MovesBoxCornersTwentyUnitsApartFromAnExactTurn) {
  auto s = LoadedBoard();
  s->Parts[1] = MakePart("U1", 100, 200, 300, 250, "T");

  Turn(*s);

  EXPECT_EQ(s->Parts[1].X1, 200);
  EXPECT_EQ(s->Parts[1].Y1, 7920);
  EXPECT_EQ(s->Parts[1].X2, 250);
  EXPECT_EQ(s->Parts[1].Y2, 7680);
}

struct BoxExtentCase {
  int turns;
  bool corner1Left; // on screen: smaller x
  bool corner1Top;  // on screen: smaller y
  double xExtent;
  double yExtent;
};

void PrintTo(const BoxExtentCase &c, std::ostream *os) { *os << c.turns << " turns"; }

class BoxAfterTurns : public testing::TestWithParam<BoxExtentCase> {};

constexpr double kBoxW = 300;
constexpr double kBoxH = 100;

// With +20 on Y1 and −20 on Y2 at each turn, the y extent grows by 40 when corner 1 has the larger
// y and shrinks by 40 when it has the smaller. The new x extent is simply the previous y extent.
// From 300 × 100, one turn gives 100 × 340, two give 340 × 140, and three give 140 × 300.
TEST_P(BoxAfterTurns, HasTheCornerAndExtentsOfTheTable) {
  const BoxExtentCase &c = GetParam();
  auto s = LoadedBoard();
  s->Parts[1] = MakePart("U1", 1000, 2000, 1000 + kBoxW, 2000 + kBoxH, "T");

  for (int i = 0; i < c.turns; ++i)
    RotateQuarter(*s);

  const PartBox &b = s->Parts[1];
  EXPECT_EQ(b.X1 < b.X2, c.corner1Left);
  EXPECT_EQ(b.Y1 < b.Y2, c.corner1Top);
  EXPECT_EQ(std::abs(b.X2 - b.X1), c.xExtent);
  EXPECT_EQ(std::abs(b.Y2 - b.Y1), c.yExtent);
}

INSTANTIATE_TEST_SUITE_P(
    Transforms, BoxAfterTurns,
    testing::Values(
        //              turns left   top    x extent     y extent
        BoxExtentCase{0, true, true, kBoxW, kBoxH}, BoxExtentCase{1, true, false, kBoxH, kBoxW + 40},
        BoxExtentCase{2, false, false, kBoxW + 40, kBoxH + 40}, BoxExtentCase{3, false, true, kBoxH + 40, kBoxW}),
    [](const testing::TestParamInfo<BoxExtentCase> &i) { return std::to_string(i.param.turns) + "Turns"; });

// The ±20 box adjustments cancel over four turns, so pins, nails, outline and box corners all come
// back exactly, and Rotation wraps from 3 back to 0.
TEST(QuarterTurn, FourTurnsRestoreEveryCoordinate) {
  auto s = LoadedBoard();
  const Coords before = Collect(*s);

  for (int i = 0; i < 4; ++i)
    Turn(*s);

  ExpectMovedBy(before, Collect(*s), 0, 0);
  EXPECT_EQ(s->Rotation, 0);
}

// Pans and a recentre made between turns must, once the four turns are done, shift every
// coordinate (box corners included) by one shared (dx, dy). The offset is read from field 0 (pin
// 1) and must be non-zero, so a board that simply stayed put does not pass.
TEST(QuarterTurn, FourTurnsWithPansBetweenLeaveOneCommonOffset) {
  auto s = LoadedBoard();
  const Coords before = Collect(*s);

  ShiftRight(*s);
  Turn(*s);
  ShiftDown(*s);
  ShiftDown(*s);
  Turn(*s);
  CentreOn(*s, 300, 200, 1032, 776);
  Turn(*s);
  ShiftLeft(*s);
  Turn(*s);

  const Coords after = Collect(*s);
  const double dx = after.x[0] - before.x[0];
  const double dy = after.y[0] - before.y[0];
  EXPECT_NE(dx, 0);
  EXPECT_NE(dy, 0);
  for (std::size_t i = 0; i < before.x.size(); ++i) {
    EXPECT_NEAR(after.x[i] - before.x[i], dx, 1e-9) << "x field " << i;
    EXPECT_NEAR(after.y[i] - before.y[i], dy, 1e-9) << "y field " << i;
  }
}

// Each Turn must equal exactly one RotateQuarter applied to a copy taken just before it, plus
// Rotation stepping 1, 2, 3, 0, 1 and Scale reset from 17000 to BaseScale, with CurSide kept at
// bottom. Five steps show the wrap past 3 and that counting continues after it.
TEST(QuarterTurn, TurnResetsTheZoomAndCyclesRotation) {
  auto s = LoadedBoard();
  s->CurSide = kBottom;
  const std::uint8_t expected[] = {1, 2, 3, 0, 1};

  for (std::uint8_t rotation : expected) {
    s->Scale = 17000;
    const auto once = std::make_unique<BoardState>(*s);
    RotateQuarter(*once);

    Turn(*s);

    EXPECT_EQ(s->Rotation, rotation);
    EXPECT_EQ(s->Scale, s->BaseScale);
    EXPECT_TRUE(s->CurSide == kBottom);
    ExpectMovedBy(Collect(*once), Collect(*s), 0, 0); // exactly one quarter turn
  }
}

// ---- Flip ----

struct FlipCase {
  const char *name;
  const char *from;
  const char *once;
  const char *twice;
};

void PrintTo(const FlipCase &c, std::ostream *os) { *os << c.name; }

class FlipSide : public testing::TestWithParam<FlipCase> {};

// Flip must never move coordinates; the two calls show that, from any starting side, the value
// then alternates between "T" and "B".
TEST_P(FlipSide, TogglesTopAndBottomAndTurnsAnythingElseIntoTop) {
  const FlipCase &c = GetParam();
  auto s = LoadedBoard();
  s->CurSide = c.from;
  const Coords before = Collect(*s);

  Flip(*s);
  EXPECT_EQ(s->CurSide.Str(), c.once);
  Flip(*s);
  EXPECT_EQ(s->CurSide.Str(), c.twice);

  ExpectMovedBy(before, Collect(*s), 0, 0);
}

// "" and "t" are neither top nor bottom, so the first flip makes them "T" and the second makes
// them "B".
INSTANTIATE_TEST_SUITE_P(Transforms, FlipSide,
                         testing::Values(FlipCase{"FromTop", "T", "B", "T"}, FlipCase{"FromBottom", "B", "T", "B"},
                                         FlipCase{"FromEmptySide", "", "T", "B"},
                                         FlipCase{"FromLowercaseT", "t", "T", "B"}),
                         [](const testing::TestParamInfo<FlipCase> &i) { return std::string(i.param.name); });

// ---- Home view ----

class HomeAfterTurns : public testing::TestWithParam<int> {};

// Whatever pans, turns, recentring, zoom and flip came before, HomeView returns every loaded
// coordinate to within 1e-6, Rotation to 0, CurSide to top and Scale to BaseScale, while
// per-record colours are kept.
TEST_P(HomeAfterTurns, BringsTheBoardBackToItsLoadedCoordinates) {
  const int turns = GetParam();
  auto s = LoadedBoard();
  const Coords loaded = Collect(*s);

  ShiftRight(*s);
  for (int i = 0; i < turns; ++i) {
    Turn(*s);
    ShiftUp(*s);
    CentreOn(*s, 211, 97, 1032, 776);
  }
  ZoomIn(*s);
  Flip(*s);
  // Each Turn advances Rotation by one, so before HomeView runs, Rotation equals the number of
  // turns made.
  ASSERT_EQ(s->Rotation, turns);

  HomeView(*s);

  const Coords home = Collect(*s);
  for (std::size_t i = 0; i < loaded.x.size(); ++i) {
    EXPECT_NEAR(home.x[i], loaded.x[i], 1e-6) << "x field " << i;
    EXPECT_NEAR(home.y[i], loaded.y[i], 1e-6) << "y field " << i;
  }
  EXPECT_EQ(s->Rotation, 0);
  EXPECT_TRUE(s->CurSide == kTop);
  EXPECT_EQ(s->Scale, 6000);
  EXPECT_EQ(s->Nails[2].Color, 13); // highlights stay
}

INSTANTIATE_TEST_SUITE_P(Transforms, HomeAfterTurns, testing::Values(0, 1, 2, 3),
                         [](const testing::TestParamInfo<int> &i) { return "Turns" + std::to_string(i.param); });

struct HomeRotationCase {
  std::uint8_t rotation;
  int quarterTurns; // what the home view must apply before translating
};

void PrintTo(const HomeRotationCase &c, std::ostream *os) { *os << "Rotation " << int(c.rotation); }

class HomeWithRotation : public testing::TestWithParam<HomeRotationCase> {};

TEST_P(HomeWithRotation, AppliesTheMissingQuarterTurnsThenMovesPinOneHome) {
  const HomeRotationCase &c = GetParam();
  auto s = LoadedBoard();
  // HomeView applies (4 − Rotation mod 4) mod 4 more quarter turns to bring the board upright,
  // then translates so that pin 1 lands on (HomeX, HomeY). The expected move is computed from a
  // copy given those turns with RotateQuarter.
  s->Rotation = c.rotation;
  s->HomeX = 10.5;
  s->HomeY = -20.25;
  const auto turned = std::make_unique<BoardState>(*s);
  for (int i = 0; i < c.quarterTurns; ++i)
    RotateQuarter(*turned);

  HomeView(*s);

  ExpectMovedBy(Collect(*turned), Collect(*s), 10.5 - turned->Pins[1].X, -20.25 - turned->Pins[1].Y);
  EXPECT_EQ(s->Pins[1].X, 10.5);
  EXPECT_EQ(s->Pins[1].Y, -20.25);
  EXPECT_EQ(s->Rotation, 0);
}

// Rotation 6 reads as 2 and 255 reads as 3 (255 = 63 × 4 + 3), so they need two turns and one
// turn.
INSTANTIATE_TEST_SUITE_P(Transforms, HomeWithRotation,
                         testing::Values(HomeRotationCase{0, 0}, HomeRotationCase{1, 3}, HomeRotationCase{2, 2},
                                         HomeRotationCase{3, 1},
                                         // Out of range: read modulo 4 rather than looping on.
                                         HomeRotationCase{6, 2}, HomeRotationCase{255, 1}),
                         [](const testing::TestParamInfo<HomeRotationCase> &i) {
                           return "Rotation" + std::to_string(i.param.rotation);
                         });

// With PinCount 0 there is no pin 1 to translate, so HomeView only turns the board upright.
// Pins[1] now holds the sentinel pin, which supplies the home point and must still be untouched
// afterwards.
TEST(HomeView, WithNoPinsLoadedUndoesTheTurnsButNotThePans) {
  auto s = LoadedBoard();
  s->PinCount = 0;
  PutSentinels(*s); // the first pin slot is now an unloaded one
  s->HomeX = s->Pins[1].X;
  s->HomeY = s->Pins[1].Y;
  const Coords loaded = Collect(*s);

  Turn(*s);
  ShiftRight(*s);
  HomeView(*s);

  // The pan of (+500, 0) made after one turn reads (0, +500) once the three
  // remaining turns have brought the board back upright.
  ExpectMovedBy(loaded, Collect(*s), 0, 500);
  EXPECT_EQ(s->Rotation, 0);
  EXPECT_EQ(s->Scale, 6000);
  ExpectSentinelsUntouched(*s);
}

// A first pin whose position is not a number gives a home point that would
// turn every coordinate into NaN and blank the picture until the next load.
struct NonFiniteCase {
  const char *name;
  double x;
  double y;
};

void PrintTo(const NonFiniteCase &c, std::ostream *os) { *os << c.name; }

class NonFiniteHomeTest : public testing::TestWithParam<NonFiniteCase> {};

// With a home point that is not finite, HomeView must skip the translation entirely: every other
// field stays exactly at its panned value, yet side, scale and rotation are still reset. Flip and
// Scale 9999 come after the pan snapshot, so only the resets are left to observe.
TEST_P(NonFiniteHomeTest, MovesNothingButStillUndoesTurnsSideAndScale) {
  auto s = LoadedBoard();
  s->Pins[1].X = GetParam().x;
  s->Pins[1].Y = GetParam().y;
  // The home point equals pin 1, as in LoadedBoard, so it carries the NaN or the infinity.
  s->HomeX = s->Pins[1].X;
  s->HomeY = s->Pins[1].Y;
  ShiftRight(*s);
  const Coords panned = Collect(*s);
  Flip(*s);
  s->Scale = 9999;

  HomeView(*s);

  const Coords after = Collect(*s);
  // Index 0 is the first pin, the non-finite one itself.
  for (std::size_t i = 1; i < after.x.size(); ++i) {
    EXPECT_EQ(after.x[i], panned.x[i]) << "x " << i;
    EXPECT_EQ(after.y[i], panned.y[i]) << "y " << i;
  }
  EXPECT_TRUE(s->CurSide == kTop);
  EXPECT_EQ(s->Scale, s->BaseScale);
  EXPECT_EQ(s->Rotation, 0);
}

INSTANTIATE_TEST_SUITE_P(Points, NonFiniteHomeTest,
                         testing::Values(NonFiniteCase{"XNotANumber", std::nan(""), 100.0},
                                         NonFiniteCase{"YNotANumber", 100.0, std::nan("")},
                                         NonFiniteCase{"XInfinite", std::numeric_limits<double>::infinity(), 0.0},
                                         NonFiniteCase{"YMinusInfinite", 0.0,
                                                       -std::numeric_limits<double>::infinity()}),
                         [](const testing::TestParamInfo<NonFiniteCase> &i) { return std::string(i.param.name); });

// ---- Recentre ----

struct CentreCase {
  // scale, the window size and the clicked pixel (x, y) are the CentreOn inputs; dx and dy are the
  // expected move of every coordinate.
  const char *name;
  std::int32_t scale;
  std::int32_t width;
  std::int32_t height;
  std::int32_t x;
  std::int32_t y;
  double dx;
  double dy;
};

void PrintTo(const CentreCase &c, std::ostream *os) { *os << c.name; }

class Centre : public testing::TestWithParam<CentreCase> {};

// The ordinary rows fit a move of (window centre − clicked pixel) × scale / 1024, cut toward zero,
// with the centre found by integer halving. One pixel at scale 8000 gives 7.8125, so 7; at scale
// 4000, 116 and 108 pixels give 453.125 and 421.875, so 453 and 421. Halving 1033 and 777 also
// gives 516 and 388, and a negative scale flips the sign. Scale and Rotation must not change.
TEST_P(Centre, MovesEveryCoordinateByWholeUnitsTowardTheWindowCentre) {
  const CentreCase &c = GetParam();
  auto s = LoadedBoard();
  s->Scale = c.scale;
  const Coords before = Collect(*s);

  CentreOn(*s, c.x, c.y, c.width, c.height);

  ExpectMovedBy(before, Collect(*s), c.dx, c.dy);
  EXPECT_EQ(s->Scale, c.scale);
  EXPECT_EQ(s->Rotation, 0);
}

INSTANTIATE_TEST_SUITE_P(Transforms, Centre,
                         testing::Values(
                             //         name                     scale     width      height     x          y dx dy
                             CentreCase{"OnePixelLeftOfCentre", 8000, 1032, 776, 515, 388, 7, 0},
                             CentreCase{"OnePixelRightOfCentre", 8000, 1032, 776, 517, 388, -7, 0},
                             CentreCase{"OnePixelAboveCentre", 8000, 1032, 776, 516, 387, 0, 7},
                             CentreCase{"ZoomedInBoxCentre", 4000, 1032, 776, 400, 280, 453, 421},
                             CentreCase{"ZoomedOutBoxCentre", 12000, 1032, 776, 133, 93, 4488, 3457},
                             CentreCase{"ExactCentre", 8000, 1032, 776, 516, 388, 0, 0},
                             CentreCase{"ExactCentreOfOddSizedWindow", 8000, 1033, 777, 516, 388, 0, 0},
                             CentreCase{"NegativeScale", -8000, 1032, 776, 515, 388, -7, 0},
                             // The pixel difference does not fit in 32 bits here.
                             CentreCase{"ExtremePixelsAndScale", kInt32Max, kInt32Max, kInt32Max, kInt32Min, kInt32Min,
                                        6755399435812864.0, 6755399435812864.0}),
                         [](const testing::TestParamInfo<CentreCase> &i) { return std::string(i.param.name); });

// ---- Unloaded slots ----

struct NamedOp {
  // std::function rather than a plain function pointer, so that CentreOn can be bound to fixed
  // arguments by a lambda.
  const char *name;
  std::function<void(BoardState &)> op;
};

void PrintTo(const NamedOp &c, std::ostream *os) { *os << c.name; }

class EveryOperation : public testing::TestWithParam<NamedOp> {};

TEST_P(EveryOperation, LeavesRecordsBeyondTheCountsAlone) {
  auto s = LoadedBoard();
  // Rotation 3 and a home point away from pin 1 make HomeView perform both a quarter turn and a
  // translation, so each operation's full path runs before the sentinels are checked.
  s->Rotation = 3;
  s->HomeX = -77;
  s->HomeY = 55;

  GetParam().op(*s);

  ExpectSentinelsUntouched(*s);
}

INSTANTIATE_TEST_SUITE_P(Transforms, EveryOperation,
                         testing::Values(NamedOp{"ShiftRight", ShiftRight}, NamedOp{"ShiftLeft", ShiftLeft},
                                         NamedOp{"ShiftDown", ShiftDown}, NamedOp{"ShiftUp", ShiftUp},
                                         NamedOp{"ZoomIn", ZoomIn}, NamedOp{"ZoomOut", ZoomOut},
                                         NamedOp{"RotateQuarter", RotateQuarter}, NamedOp{"Turn", Turn},
                                         NamedOp{"Flip", Flip}, NamedOp{"HomeView", HomeView},
                                         NamedOp{"CentreOn", [](BoardState &s) { CentreOn(s, 10, 20, 1032, 776); }}),
                         [](const testing::TestParamInfo<NamedOp> &i) { return std::string(i.param.name); });

} // namespace
} // namespace kelvo
