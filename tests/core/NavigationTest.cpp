// Zoom about the pointer, pans by pixels, fit, and what the pointer rests on.
#include "view/Navigation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "BoardWriter.h"
#include "support/BoardInMemory.h"
#include "support/RecordingSurface.h"
#include "view/Mapping.h"
#include "view/Pointer.h"
#include "view/Transforms.h"

namespace kelvo {
namespace {

using test::RecordingSurface;

// The board area of a 1920 x 1080 client: below the 41-pixel tool strip and
// above the 21-pixel status bar.
constexpr DrawArea kArea{0, 41, 1920, 1018};

// A board of a rectangle outline per side, (0, 0)-(15000, 8000) on top and
// (1000, 500)-(9000, 4500) below, with a pin, a nail and a box on each side.
std::unique_ptr<BoardState> Board(std::int32_t scale = 10000) {
  BoardDescription b;
  b.BaseScale = scale;
  b.Outline = {
      MakeOutlinePoint(0, 0, "T"),        MakeOutlinePoint(1000, 500, "B"),  MakeOutlinePoint(15000, 0, "T"),
      MakeOutlinePoint(15000, 8000, "T"), MakeOutlinePoint(0, 8000, "T"),    MakeOutlinePoint(0, 0, "T"),
      MakeOutlinePoint(9000, 500, "B"),   MakeOutlinePoint(9000, 4500, "B"), MakeOutlinePoint(1000, 4500, "B"),
  };
  b.Pins = {MakePin("U9", 42, 5000, 4000, "T", "N162", 163), MakePin("R1", 2, 3000, 2000, "B", "GND", 70000)};
  b.Nails = {MakeNail(163, 7000, 4000, "T"), MakeNail(9, 3000, 3000, "B")};
  b.Parts = {MakePart("U9", 4500, 3500, 5500, 4500, "T")};
  return kelvo::test::StateOf(b, scale);
}

// The stored coordinate that pixel p stands for at Scale `scale`.
double WorldAt(std::int32_t p, std::int32_t scale) { return p / 1024.0 * scale; }

// ------------------------------------------------------------------ wheel

struct WheelCase {
  const char *name;
  std::int32_t startScale;
  std::int32_t x, y;
  std::vector<double> notches; // one wheel event each
  std::int32_t scale;          // Scale after them
};
std::ostream &operator<<(std::ostream &os, const WheelCase &c) { return os << c.name; }

class WheelZoom : public ::testing::TestWithParam<WheelCase> {};

TEST_P(WheelZoom, ChangesScaleByTheNotchesAndKeepsThePointUnderThePointer) {
  const WheelCase &c = GetParam();
  auto s = Board(c.startScale);
  // A pin exactly at the board point under the pointer.
  s->Pins[1].X = WorldAt(c.x, c.startScale);
  s->Pins[1].Y = WorldAt(c.y, c.startScale);
  const std::int32_t largest = LargestZoomScale(*s, kArea);
  for (double n : c.notches)
    ZoomAbout(*s, c.x, c.y, std::pow(kNotchZoomFactor, n), largest);
  EXPECT_EQ(s->Scale, c.scale);
  EXPECT_NEAR(ToScreen(*s, s->Pins[1].X), c.x, 1);
  EXPECT_NEAR(ToScreen(*s, s->Pins[1].Y), c.y, 1);
}

// The board fits at 8309, so the wheel may go out to 25000.
INSTANTIATE_TEST_SUITE_P(
    Table, WheelZoom,
    ::testing::Values(WheelCase{"OneNotchInAtTheCentre", 10000, 960, 540, {1}, 8000},
                      WheelCase{"OneNotchOutAtTheCentre", 10000, 960, 540, {-1}, 12500},
                      WheelCase{"ThreeNotchesInAtTheTopLeft", 10000, 0, 41, {1, 1, 1}, 5120},
                      WheelCase{"ThreeAtOnceIsThreeNotches", 10000, 0, 41, {3}, 5120},
                      WheelCase{"TwoNotchesOutAtTheBottomRight", 10000, 1919, 1058, {-1, -1}, 15625},
                      WheelCase{"InThenOutComesBack", 10000, 1919, 41, {1, -1}, 10000},
                      WheelCase{"HalfNotchesAddUp", 10000, 0, 1058, {0.5, 0.5}, 8000},
                      WheelCase{"TwelfthsOfANotchAddUp", 10000, 300, 700, std::vector<double>(12, 1.0 / 12), 8000},
                      WheelCase{"InStopsAtTheInLimit", 1100, 960, 540, {1, 1}, 1000},
                      WheelCase{"OutStopsAt25000", 24000, 960, 540, {-1, -1}, 25000}),
    [](const auto &info) { return std::string(info.param.name); });

// Steps far too small to change a whole Scale on their own still add up.
TEST(WheelZoom, TinyStepsAccumulateInsteadOfRoundingAway) {
  auto s = Board(1000);
  for (int i = 0; i < 100; ++i)
    ZoomAbout(*s, 500, 500, std::pow(kNotchZoomFactor, -0.001), 25000);
  EXPECT_NEAR(s->Scale, 1000 * std::pow(kNotchZoomFactor, 0.1), 1);
}

// A board too large to show whole at 25000 may be zoomed out until it fits.
TEST(WheelZoom, LargestScaleIsTheFitWhenTheBoardNeedsMoreThan25000) {
  auto s = Board();
  EXPECT_EQ(LargestZoomScale(*s, kArea), 25000);
  s->Outline[3].X = 150000; // 150000 units wide in 1888 pixels: 81356
  EXPECT_EQ(LargestZoomScale(*s, kArea), 81356);
  for (int i = 0; i < 20; ++i)
    ZoomAbout(*s, 960, 540, 1 / kNotchZoomFactor, LargestZoomScale(*s, kArea));
  EXPECT_EQ(s->Scale, 81356);
}

TEST(WheelZoom, AScaleSetByAnotherCommandIsTakenAsItStands) {
  auto s = Board(10000);
  ZoomAbout(*s, 960, 540, std::pow(kNotchZoomFactor, 0.5), 25000);
  ZoomIn(*s); // 8944 - 4000
  ZoomAbout(*s, 960, 540, kNotchZoomFactor, 25000);
  EXPECT_EQ(s->Scale, std::lround(4944 / kNotchZoomFactor));
}

// Whatever the pixel and the scale, the board point under the pointer stays
// within a pixel of it.
TEST(WheelZoom, PointUnderThePointerStaysWithinOnePixelAtRandom) {
  std::mt19937 rng(42);
  for (int round = 0; round < 2000; ++round) {
    const std::int32_t scale = 1000 + static_cast<std::int32_t>(rng() % 40000);
    auto s = Board(scale);
    const std::int32_t x = static_cast<std::int32_t>(rng() % 1920), y = 41 + static_cast<std::int32_t>(rng() % 1018);
    s->Pins[1].X = WorldAt(x, scale); // exactly under the pointer
    s->Pins[1].Y = WorldAt(y, scale);
    const double notches = static_cast<double>(static_cast<int>(rng() % 97) - 48) / 8;
    ZoomAbout(*s, x, y, std::pow(kNotchZoomFactor, notches), LargestZoomScale(*s, kArea));
    ASSERT_NEAR(ToScreen(*s, s->Pins[1].X), x, 1) << "scale " << scale << " notches " << notches;
    ASSERT_NEAR(ToScreen(*s, s->Pins[1].Y), y, 1) << "scale " << scale << " notches " << notches;
    ASSERT_GE(s->Scale, kMinZoomScale);
    ASSERT_LE(s->Scale, LargestZoomScale(*s, kArea));
  }
}

// ------------------------------------------------------------------ pan

TEST(PanPixels, MovesEveryItemByTheDragInPixels) {
  std::mt19937 rng(7);
  for (std::int32_t scale : {1000, 4096, 10000, 25000}) {
    auto s = Board(scale);
    std::int32_t x = ToScreen(*s, s->Pins[1].X), y = ToScreen(*s, s->Pins[1].Y);
    double ox = s->Outline[4].X, oy = s->Outline[4].Y;
    // A drag in many small moves, as the pointer reports it.
    std::int32_t dxSum = 0, dySum = 0;
    for (int move = 0; move < 50; ++move) {
      const int dx = static_cast<int>(rng() % 21) - 10, dy = static_cast<int>(rng() % 21) - 10;
      PanPixels(*s, dx, dy);
      dxSum += dx;
      dySum += dy;
    }
    EXPECT_NEAR(ToScreen(*s, s->Pins[1].X), x + dxSum, 1) << scale;
    EXPECT_NEAR(ToScreen(*s, s->Pins[1].Y), y + dySum, 1) << scale;
    EXPECT_NEAR(s->Outline[4].X - ox, dxSum / 1024.0 * scale, 1e-6);
    EXPECT_NEAR(s->Outline[4].Y - oy, dySum / 1024.0 * scale, 1e-6);
  }
}

// ------------------------------------------------------------------ fit

struct FitCase {
  const char *name;
  const char *side;
  bool dropOutline;
};
std::ostream &operator<<(std::ostream &os, const FitCase &c) { return os << c.name; }

class FitViewTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitViewTest, FillsTheAreaWithTheMarginAtTheSmallestWholeScaleCentred) {
  const FitCase &c = GetParam();
  auto s = Board();
  s->CurSide.Assign(c.side);
  if (c.dropOutline)
    s->OutlineCount = 2;
  Turn(*s); // fit keeps the turn
  const std::uint8_t rotation = s->Rotation;
  const std::optional<Bounds> before = SideBounds(*s);
  ASSERT_TRUE(before);
  ASSERT_TRUE(FitView(*s, kArea));
  const Bounds b = *SideBounds(*s);
  const std::int32_t left = ToScreen(*s, b.left), right = ToScreen(*s, b.right);
  const std::int32_t top = ToScreen(*s, b.top), bottom = ToScreen(*s, b.bottom);
  // Inside the area less the margin...
  EXPECT_GE(left, kArea.left + kFitMargin - 1);
  EXPECT_LE(right, kArea.left + kArea.width - kFitMargin);
  EXPECT_GE(top, kArea.top + kFitMargin - 1);
  EXPECT_LE(bottom, kArea.top + kArea.height - kFitMargin);
  // ...centred...
  EXPECT_NEAR((left + right) / 2.0, kArea.left + kArea.width / 2.0, 1);
  EXPECT_NEAR((top + bottom) / 2.0, kArea.top + kArea.height / 2.0, 1);
  // ...at the smallest whole scale that holds it: one less does not.
  const double w = (before->right - before->left) * 1024.0, h = (before->bottom - before->top) * 1024.0;
  const double roomW = kArea.width - 2 * kFitMargin, roomH = kArea.height - 2 * kFitMargin;
  EXPECT_LE(w / s->Scale, roomW);
  EXPECT_LE(h / s->Scale, roomH);
  if (s->Scale > kMinZoomScale) { // a small extent stops at the In limit
    EXPECT_TRUE(w / (s->Scale - 1) > roomW || h / (s->Scale - 1) > roomH);
  }
  EXPECT_EQ(s->Rotation, rotation);
  EXPECT_EQ(s->CurSide.Str(), c.side);
}

INSTANTIATE_TEST_SUITE_P(Sides, FitViewTest,
                         ::testing::Values(FitCase{"TopOutline", "T", false}, FitCase{"BottomOutline", "B", false},
                                           FitCase{"TopItemsWithoutOutline", "T", true},
                                           FitCase{"BottomItemsWithoutOutline", "B", true}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(SideBounds, TakesTheOutlineOfTheSideOrElseItsItemsLeavingOutWhatIsNotANumber) {
  auto s = Board();
  Bounds b = *SideBounds(*s);
  EXPECT_EQ(b.left, 0);
  EXPECT_EQ(b.right, 15000);
  EXPECT_EQ(b.top, 0);
  EXPECT_EQ(b.bottom, 8000);
  s->CurSide = kBottom;
  b = *SideBounds(*s);
  EXPECT_EQ(b.left, 1000);
  EXPECT_EQ(b.right, 9000);
  s->OutlineCount = 2;
  s->Pins[2].X = std::nan("");
  b = *SideBounds(*s); // the bottom nail alone, the pin being NaN
  EXPECT_EQ(b.left, 3000);
  EXPECT_EQ(b.right, 3000);
  EXPECT_EQ(b.top, 3000);
  s->CurSide.Assign("X");
  EXPECT_FALSE(SideBounds(*s));
}

// The two-side view shows both sides in panes of one mapping: what it fits,
// and how far the wheel goes out, is the extent of both sides together.
TEST(ViewBounds, BothSidesSpanTheUnionWhicheverSideIsViewed) {
  auto s = Board();
  s->Outline[7].X = 40000; // the bottom outline reaches far past the top's 15000
  for (const SideStr &viewed : {kTop, kBottom}) {
    s->CurSide = viewed;
    const Bounds b = *ViewBounds(*s, Sides::Both);
    EXPECT_EQ(b.left, 0);
    EXPECT_EQ(b.right, 40000);
    EXPECT_EQ(b.top, 0);
    EXPECT_EQ(b.bottom, 8000);
    EXPECT_EQ(ViewBounds(*s, Sides::Viewed)->right, viewed == kTop ? 15000 : 40000);
    EXPECT_EQ(s->CurSide.Str(), viewed.Str()); // looked at, not changed
  }
  // 40000 units in 1888 pixels (the area less its margins) need 21695 a 1024
  // pixels, 60000 need 32543: past the 25000 that a board fitting in needs.
  s->CurSide = kTop;
  EXPECT_EQ(LargestZoomScale(*s, kArea, Sides::Viewed), 25000);
  s->Outline[7].X = 60000;
  EXPECT_EQ(LargestZoomScale(*s, kArea, Sides::Viewed), 25000);
  EXPECT_EQ(LargestZoomScale(*s, kArea, Sides::Both), 32543);
  ASSERT_TRUE(FitView(*s, kArea, Sides::Both));
  EXPECT_EQ(s->Scale, 32543);
  EXPECT_TRUE(s->CurSide == kTop);
  EXPECT_GE(ToScreen(*s, s->Outline[1].X), kArea.left + kFitMargin);
  EXPECT_LE(ToScreen(*s, s->Outline[7].X), kArea.left + kArea.width - kFitMargin);
}

TEST(FitView, NothingOnTheSideOrNoRoomChangesNothing) {
  auto s = Board();
  const double x = s->Pins[1].X;
  s->CurSide.Assign("X");
  EXPECT_FALSE(FitView(*s, kArea));
  s->CurSide = kTop;
  EXPECT_FALSE(FitView(*s, DrawArea{0, 41, 20, 20}));
  EXPECT_EQ(s->Pins[1].X, x);
  EXPECT_EQ(s->Scale, 10000);
}

// ------------------------------------------------------------------ wholly visible

// Whether the view shows all it has: the two-side view asks it on entry, to
// fit only a board that is cut off.
struct VisibleCase {
  const char *name;
  std::function<void(BoardState &)> arrange;
  Sides sides;
  bool visible;
};
std::ostream &operator<<(std::ostream &os, const VisibleCase &c) { return os << c.name; }

class WhollyVisibleTest : public ::testing::TestWithParam<VisibleCase> {};

TEST_P(WhollyVisibleTest, TellsWhetherEveryPointOfTheExtentLiesInTheArea) {
  auto s = Board();
  GetParam().arrange(*s);
  EXPECT_EQ(WhollyVisible(*s, kArea, GetParam().sides), GetParam().visible);
}

// At Scale 10000 the top outline spans pixels 0..1536 by 0..819: its top
// rows lie under the tool strip (the area starts at row 41).
INSTANTIATE_TEST_SUITE_P(
    Table, WhollyVisibleTest,
    ::testing::Values(
        VisibleCase{"TopRowsUnderTheToolStrip", [](BoardState &) {}, Sides::Viewed, false},
        VisibleCase{"MovedDownIntoTheArea", [](BoardState &s) { PanPixels(s, 0, 41); }, Sides::Viewed, true},
        VisibleCase{"FittedBothSides", [](BoardState &s) { FitView(s, kArea, Sides::Both); }, Sides::Both, true},
        VisibleCase{"OnePixelPastTheRightEdge",
                    [](BoardState &s) {
                      PanPixels(s, 0, 41);
                      PanPixels(s, 1920 - 1536, 0); // the right edge at pixel 1920, one past the last column
                    },
                    Sides::Viewed, false},
        VisibleCase{"OnTheLastColumn",
                    [](BoardState &s) {
                      PanPixels(s, 0, 41);
                      PanPixels(s, 1919 - 1536, 0);
                    },
                    Sides::Viewed, true},
        // The bottom side alone fits; with the top, reaching past the
        // area's right edge, it does not.
        VisibleCase{"TheBottomAloneFits",
                    [](BoardState &s) {
                      s.CurSide = kBottom;
                      PanPixels(s, 0, 41);
                      s.Outline[3].X = 25000; // 2500 pixels: past the area's 1920
                    },
                    Sides::Viewed, true},
        VisibleCase{"WithTheTopItDoesNot",
                    [](BoardState &s) {
                      s.CurSide = kBottom;
                      PanPixels(s, 0, 41);
                      s.Outline[3].X = 25000;
                    },
                    Sides::Both, false},
        VisibleCase{"NoUsableScale", [](BoardState &s) { s.Scale = 0; }, Sides::Viewed, false},
        VisibleCase{"NothingToShow", [](BoardState &s) { s.PinCount = s.NailCount = s.PartCount = s.OutlineCount = 0; },
                    Sides::Both, true}),
    [](const auto &info) { return std::string(info.param.name); });

// ------------------------------------------------------------------ hover

struct HoverCase {
  const char *name;
  const char *side;
  std::int32_t x, y; // at Scale 1024, one unit a pixel
  std::string text;  // "" for nothing
};
std::ostream &operator<<(std::ostream &os, const HoverCase &c) { return os << c.name; }

class HoverText : public ::testing::TestWithParam<HoverCase> {};

TEST_P(HoverText, SaysWhatAClickWouldShow) {
  const HoverCase &c = GetParam();
  auto s = Board(1024);
  s->CurSide.Assign(c.side);
  const std::optional<ItemRef> item = ItemAt(*s, c.x, c.y);
  EXPECT_EQ(item ? DescribeItem(*s, *item) : std::string(), c.text);
}

INSTANTIATE_TEST_SUITE_P(Items, HoverText,
                         ::testing::Values(HoverCase{"Pin", "T", 5001, 3999, "U9 pin 42 \xB7 net N162 \xB7 probe 163"},
                                           HoverCase{"Nail", "T", 7001, 3999, "nail 163"},
                                           HoverCase{"EmptyBoard", "T", 6000, 6000, ""},
                                           HoverCase{"PinOfTheOtherSide", "B", 5001, 3999, ""},
                                           HoverCase{"BottomPinProbeBeyond16Bits", "B", 3001, 1999,
                                                     "R1 pin 2 \xB7 net GND \xB7 probe 70000"},
                                           HoverCase{"OnePixelLeftOfThePin", "T", 4999, 3999, ""}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(HoverText, FollowsThePickOnOverlappingItems) {
  auto s = Board(1024);
  s->Nails[++s->NailCount] = MakeNail(77, 5000, 4000, "T");             // under the pin: the pin wins
  s->Pins[++s->PinCount] = MakePin("U10", 1, 5005, 4000, "T", "N1", 1); // a later pin over it wins
  ItemRef expected{true, s->PinCount};
  EXPECT_EQ(ItemAt(*s, 5010, 3995), expected);
  RecordingSurface r;
  PickAt(*s, r, 5010, 3995);
  EXPECT_EQ(s->SelIndex, s->PinCount);
  EXPECT_EQ(r.status[0], "Part:U10");
}

// ------------------------------------------------------------------ the pick after a move

TEST(RedrawPick, DrawsThePickedMarkerWhereItsItemNowLies) {
  auto s = Board(1024);
  RecordingSurface r;
  PickAt(*s, r, 5001, 3999);
  ASSERT_EQ(s->SelColor, 1);
  PanPixels(*s, 30, -20);
  r.calls.clear();
  RedrawPick(*s, r);
  EXPECT_EQ(r.Shapes(), (std::vector<std::string>{"Ellipse 5030 3980 5050 3960 00ff00 w1"}));
  EXPECT_EQ(s->SelX, 5030);
  EXPECT_EQ(s->SelY, 3980);

  // A nail too; and nothing at all without a pick.
  PickAt(*s, r, 7031, 3979);
  ASSERT_FALSE(s->SelIsPin);
  ZoomAbout(*s, 0, 0, 0.5, 25000); // Scale 2048: the nail at (7030, 3980) is at pixel (3515, 1990)
  r.calls.clear();
  RedrawPick(*s, r);
  EXPECT_EQ(r.Shapes(), (std::vector<std::string>{"Rectangle 3515 1990 3525 1980 00ff00 w1"}));
  s->SelColor = 0;
  r.calls.clear();
  RedrawPick(*s, r);
  EXPECT_TRUE(r.calls.empty());
}

} // namespace
} // namespace kelvo
