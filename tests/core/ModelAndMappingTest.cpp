// Short strings, the mapping from world units to pixels, the marker size and
// the colour table.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <string>

#include "board/BoardState.h"
#include "support/CaseNames.h"
#include "view/Mapping.h"
#include "view/StartView.h"

namespace kelvo {
namespace {

// Assigning a nine-character string to a NameStr keeps only its first six characters, so the
// length becomes 6 and the view reads "U12345".
TEST(ShortStr, AssignmentKeepsTheFirstCapacityCharacters) {
  NameStr n;
  n = "U12345678";
  EXPECT_EQ(n.Len, 6);
  EXPECT_EQ(n.View(), "U12345");
}

// Equality compares length and then bytes, even between short strings of different capacities such
// as NameStr and NetStr.
TEST(ShortStr, EqualityIsLengthAndBytesAcrossCapacitiesAndCaseSensitive) {
  NameStr a("U1");
  NetStr b("U1");
  EXPECT_TRUE(a == b);
  EXPECT_FALSE(a == NetStr("u1"));
  // The trailing space makes the lengths differ (2 against 3), so the strings are unequal even
  // though they share a prefix.
  EXPECT_FALSE(a == NetStr("U1 "));
  // Bytes past the length mean nothing.
  NameStr c("U1XYZ");
  c.Len = 2;
  EXPECT_TRUE(a == c);
  // An empty SideStr and the lowercase "t" both differ from kTop, so an unset side never matches
  // the top.
  EXPECT_FALSE(SideStr() == kTop);
  EXPECT_FALSE(SideStr("t") == kTop);
}

TEST(BoardState, StartsZeroWithAnEmptySide) {
  // Made over memory full of garbage and default-initialised, so that only
  // the state's own initialisers can zero it: a value-initialised state
  // (make_unique) would come out zero whatever they said.
  auto storage = std::make_unique<unsigned char[]>(sizeof(BoardState) + alignof(BoardState));
  // The whole buffer, including the alignment slack, is filled with the non-zero byte 0xA5, so any
  // field the initialisers miss would read as non-zero.
  std::memset(storage.get(), 0xA5, sizeof(BoardState) + alignof(BoardState));
  void *place = storage.get();
  std::size_t room = sizeof(BoardState) + alignof(BoardState);
  // std::align moves place forward to an aligned address and shrinks room; the extra
  // alignof(BoardState) bytes guarantee that a whole state still fits after that move.
  ASSERT_NE(std::align(alignof(BoardState), sizeof(BoardState), place, room), nullptr);
  // Placement new without parentheses default-initialises the state, so its fields hold garbage
  // unless BoardState's own initialisers zero them.
  BoardState *s = new (place) BoardState;
  EXPECT_EQ(s->Scale, 0);
  EXPECT_EQ(s->BaseScale, 0);
  EXPECT_EQ(s->PinCount, 0);
  EXPECT_EQ(s->NailCount, 0);
  EXPECT_EQ(s->Rotation, 0);
  EXPECT_EQ(s->SelColor, 0);
  EXPECT_FALSE(s->Dragging);
  EXPECT_TRUE(s->CurSide.Empty());
  EXPECT_TRUE(s->DataDir.empty());
  EXPECT_EQ(s->Pins[1].X, 0);
  // Pins[kPinCapacity] and, below, Nails[kNailCapacity] are indexed, so the arrays reach index
  // capacity and the last slot is checked as well.
  EXPECT_EQ(s->Pins[kPinCapacity].Probe, 0u);
  EXPECT_TRUE(s->Pins[7].Net.Empty());
  EXPECT_EQ(s->Nails[kNailCapacity].Number, 0);
  EXPECT_EQ(s->Parts[3].Y2, 0);
  EXPECT_EQ(s->Outline[2].Y, 0);
  EXPECT_EQ(s->Palette[17], 0u);
  // A state built with placement new must be destroyed by hand; the unique_ptr then frees only the
  // raw bytes.
  s->~BoardState();
}

struct MapCase {
  const char *name;
  std::int32_t scale;
  double v;
  std::int32_t pixel;
};

// Lets gtest print a case by its name instead of dumping its bytes.
void PrintTo(const MapCase &c, std::ostream *os) { *os << c.name; }

class ToScreenTest : public ::testing::TestWithParam<MapCase> {};

TEST_P(ToScreenTest, TruncatesTowardZero) {
  BoardState s;
  s.Scale = GetParam().scale;
  // The cases agree with v * 1024 / scale cut toward zero: 1001 at 2048 is 500.5, which gives 500,
  // and 3000 at 3000 gives 1024.
  EXPECT_EQ(ToScreen(s, GetParam().v), GetParam().pixel);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ToScreenTest,
    ::testing::Values(MapCase{"OneToFour", 4096, 4096, 1024}, MapCase{"Half", 4096, 2048, 512},
                      MapCase{"Exact", 2048, 1000, 500}, MapCase{"RemainderDropped", 2048, 1001, 500},
                      MapCase{"NegativeTowardZero", 2048, -1001, -500}, MapCase{"SmallNegativeIsZero", 2048, -1, 0},
                      MapCase{"UnderOnePixelIsZero", 2048, 1.999, 0}, MapCase{"ScaleNotAPowerOfTwo", 3000, 3000, 1024},
                      MapCase{"ZeroAtATinyScale", 7, 0, 0}, MapCase{"ZeroAtALargeScale", 25000, 0, 0},
                      // 12.9 and -12.9 pixels
                      MapCase{"FractionDown", 1024, 12.9, 12}, MapCase{"NegativeFractionUp", 1024, -12.9, -12}),
    test::ByCaseName());

TEST(ToScreen, SaturatesOutsideTheInt32RangeAndNeverCastsNaN) {
  BoardState s;
  s.Scale = 1;
  EXPECT_EQ(ToScreen(s, 1e300), std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(ToScreen(s, -1e300), std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(ToScreen(s, std::numeric_limits<double>::infinity()), std::numeric_limits<std::int32_t>::max());
  // NaN does not fall into either range check and ends up at the int32 minimum rather than being
  // cast.
  EXPECT_EQ(ToScreen(s, std::nan("")), std::numeric_limits<std::int32_t>::min());
}

TEST(ToScreen, ZeroOrNegativeScaleNeverDivides) {
  BoardState s;
  for (std::int32_t scale : {0, -1, std::numeric_limits<std::int32_t>::min()}) {
    s.Scale = scale;
    // With no positive scale, positions map to 0 and the marker falls back to its two-pixel floor
    // instead of dividing.
    EXPECT_EQ(ToScreen(s, 1000), 0);
    EXPECT_EQ(MarkerSize(s), 2);
  }
}

class MarkerSizeTest : public ::testing::TestWithParam<std::pair<std::int32_t, std::int32_t>> {};

// The size is 20 * 1024 / Scale cut down, with a floor of 2: at 6826 that is 3.0003, giving 3, and
// at 6827 it is 2.9998, giving the floor of 2.
TEST_P(MarkerSizeTest, IsTwentyWorldUnitsInPixelsAtLeastTwo) {
  BoardState s;
  s.Scale = GetParam().first;
  EXPECT_EQ(MarkerSize(s), GetParam().second);
}

INSTANTIATE_TEST_SUITE_P(Table, MarkerSizeTest,
                         ::testing::Values(std::pair{1000, 20}, std::pair{4000, 5}, std::pair{5000, 4},
                                           std::pair{6826, 3}, std::pair{6827, 2}, std::pair{10240, 2},
                                           std::pair{20480, 2}, std::pair{25000, 2}, std::pair{1, 20480}),
                         [](const auto &info) { return "Scale" + std::to_string(info.param.first); });

TEST(Palette, HoldsTheSeventeenColoursOfTheCodes) {
  BoardState s;
  SetDefaultPalette(s);
  // Entry 0 only pads the table so that each colour code indexes its own entry; the loop checks
  // codes 1 to 17.
  const Color expected[18] = {0,          0x00FF0000, 0x00FFFF00, 0x00808080, 0x00FF00FF, 0x00808080,
                              0x00008000, 0x0000FF00, 0x00C0C0C0, 0x00000080, 0x00800000, 0x00008080,
                              0x00800080, 0x000000FF, 0x00C0C0C0, 0x00808000, 0x00FFFFFF, 0x0000FFFF};
  for (int i = 1; i <= 17; ++i)
    EXPECT_EQ(s.Palette[static_cast<std::size_t>(i)], expected[i]) << "code " << i;
  const auto copy = s.Palette;
  // Setting the defaults a second time leaves the table unchanged.
  SetDefaultPalette(s);
  EXPECT_EQ(s.Palette, copy);
}

TEST(Palette, CodesOutsideTheTableGetTheOutOfPaletteColour) {
  BoardState s;
  SetDefaultPalette(s);
  for (int code : {0, 18, 255})
    EXPECT_EQ(PaletteColor(s, static_cast<std::uint8_t>(code)), kOutOfPaletteColor) << code;
  // Code 17 is the last code inside the table and maps to kYellow.
  EXPECT_EQ(PaletteColor(s, 17), kYellow);
}

// A wider window starts with a smaller scale; a base scale at or below what
// the width rule takes off would start at no usable scale, a black window:
// the board starts at its base scale instead.
struct StartCase {
  const char *name;
  std::int32_t base;
  std::int32_t width;
  std::int32_t scale;
};

void PrintTo(const StartCase &c, std::ostream *os) { *os << c.name; }

class StartingScaleTest : public ::testing::TestWithParam<StartCase> {};

// With base 20000, a width of 1024 to 1279 takes off 2000 and a width of 1280 or more takes off
// 5000; base 5000 at width 1280 would reach 0, so it starts at 5000, while 5001 starts at 1.
TEST_P(StartingScaleTest, FollowsTheWidthRuleAndNeverStartsUnusable) {
  EXPECT_EQ(StartingScale(GetParam().base, GetParam().width), GetParam().scale);
}

INSTANTIATE_TEST_SUITE_P(
    Table, StartingScaleTest,
    ::testing::Values(StartCase{"Below1024KeepsTheBase", 20000, 1023, 20000}, StartCase{"From1024", 20000, 1024, 18000},
                      StartCase{"Below1280", 20000, 1279, 18000}, StartCase{"From1280", 20000, 1280, 15000},
                      StartCase{"Wide", 20000, 1920, 15000}, StartCase{"NoWidth", 20000, 0, 20000},
                      StartCase{"BaseAtTheCutStartsAtIt", 5000, 1280, 5000},
                      StartCase{"BaseJustAboveTheCut", 5001, 1280, 1},
                      StartCase{"BaseBelowTheCutStartsAtIt", 3000, 1920, 3000},
                      StartCase{"BaseAtTheSmallCutStartsAtIt", 2000, 1024, 2000},
                      StartCase{"BaseJustAboveTheSmallCut", 2001, 1024, 1}, StartCase{"SmallestBase", 1, 1920, 1},
                      StartCase{"LargestBase", std::numeric_limits<std::int32_t>::max(), 1920,
                                std::numeric_limits<std::int32_t>::max() - 5000}),
    test::ByCaseName());

TEST(StartingView, TakesPinOneAsHomeAndForgetsThePick) {
  // make_unique value-initialises the state, so the fields not set below start at zero.
  auto s = std::make_unique<BoardState>();
  s->BaseScale = 14000;
  s->Pins[1].X = 123.5;
  s->Pins[1].Y = -8;
  s->Rotation = 3;
  s->SelColor = 7;
  s->CurSide = kBottom;
  // A width of 1920 takes 5000 off the base scale of 14000, giving 9000. The side goes back to the
  // top, the turn to 0, home to pin 1's position, and the pick is cleared.
  SetStartingView(*s, 1920);
  EXPECT_EQ(s->Scale, 9000);
  EXPECT_TRUE(s->CurSide == kTop);
  EXPECT_EQ(s->Rotation, 0);
  EXPECT_EQ(s->HomeX, 123.5);
  EXPECT_EQ(s->HomeY, -8);
  EXPECT_EQ(s->SelColor, 0);
}

} // namespace
} // namespace kelvo
