// Going to a found row: the side shown, the zoom, the centre, the pick; and
// the arrows at the edge of the board area toward marked items outside it.
#include "search/GoTo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "BoardWriter.h"
#include "support/BoardInMemory.h"
#include "view/Drawing.h"
#include "view/EdgeArrows.h"
#include "view/Mapping.h"
#include "view/Navigation.h"

namespace kelvo {
namespace {

// An outline of 20000 x 10000 on each side. Top: U9 (box 2000..2600 x
// 3000..3200; its pins 3, 1 and 2 in that order of slots), R1 (a box of
// 40 x 20), C5 (a pin and no box). Bottom: Q2 (box and pin 1) and nail 163,
// whose probe is wired to U9's three pins on top. Net GND: U9.1, R1.1, Q2.1.
std::unique_ptr<BoardState> Board() {
  BoardDescription b;
  b.Pins = {MakePin("U9", 3, 2400, 3100, "T", "N1", 163), MakePin("U9", 1, 2100, 3100, "T", "GND", 163),
            MakePin("U9", 2, 2200, 3100, "T", "N2", 163), MakePin("R1", 1, 8000, 5000, "T", "GND", 5),
            MakePin("Q2", 1, 15000, 8000, "B", "GND", 6), MakePin("C5", 1, 12000, 2000, "T", "N3", 7)};
  b.Nails = {MakeNail(163, 4000, 4000, "B")};
  b.Parts = {MakePart("U9", 2000, 3000, 2600, 3200, "T"), MakePart("R1", 7980, 4990, 8020, 5010, "T"),
             MakePart("Q2", 14900, 7900, 15100, 8100, "B")};
  b.Outline = {MakeOutlinePoint(0, 0, "T"),         MakeOutlinePoint(0, 0, "B"),     MakeOutlinePoint(20000, 0, "T"),
               MakeOutlinePoint(20000, 10000, "T"), MakeOutlinePoint(0, 10000, "T"), MakeOutlinePoint(20000, 0, "B"),
               MakeOutlinePoint(20000, 10000, "B"), MakeOutlinePoint(0, 10000, "B")};
  return test::StateOf(b, 20000);
}

// A board area of 1000 x 600 below a strip of 41 pixels: its middle is
// (500, 341).
constexpr DrawArea kArea{0, 41, 1000, 600};

// Either side fitted into kArea takes 20000 units across 1000 - 2 * 16
// pixels: Scale ceil(21157.02) = 21158. A pin or nail is gone to four times
// closer: ceil(21158 / 4) = 5290.
constexpr std::int32_t kPinScale = 5290;

FindRow RowOf(const BoardState &s, const char *text) {
  const FindResult r = FindIndex(s).Find(text);
  return r.rows.at(0);
}

std::optional<GoToPlace> Go(BoardState &s, const char *text) {
  const FindIndex index(s);
  return GoToRow(s, index, RowOf(s, text), kArea, Sides::Viewed);
}

// Where a world point lies now, in pixels, against the area's middle.
void ExpectCentred(const BoardState &s, double x, double y) {
  EXPECT_LE(std::abs(ToScreen(s, x) - 500), 1) << ToScreen(s, x);
  EXPECT_LE(std::abs(ToScreen(s, y) - 341), 1) << ToScreen(s, y);
}

// The same for the middle of a pin's or nail's marker, which spans a marker
// to the right of and above its point.
void ExpectMarkerCentred(const BoardState &s, double x, double y) {
  const double half = MarkerSize(s) / 2.0;
  EXPECT_LE(std::abs(ToScreen(s, x) + half - 500), 1) << ToScreen(s, x);
  EXPECT_LE(std::abs(ToScreen(s, y) - half - 341), 1) << ToScreen(s, y);
}

TEST(GoTo, APinRowShowsItsSideCentresItFourTimesCloserAndPicksIt) {
  auto s = Board();
  const std::optional<GoToPlace> place = Go(*s, "Q2.1");
  ASSERT_TRUE(place);
  EXPECT_TRUE(s->CurSide == kBottom);
  EXPECT_EQ(s->Scale, kPinScale);
  EXPECT_EQ(place->pick, (ItemRef{true, 5}));
  ExpectMarkerCentred(*s, s->Pins[5].X, s->Pins[5].Y);
}

TEST(GoTo, AViewAlreadyCloserKeepsItsZoom) {
  auto s = Board();
  s->Scale = 1500;
  ASSERT_TRUE(Go(*s, "C5.1"));
  EXPECT_EQ(s->Scale, 1500);
  ExpectMarkerCentred(*s, s->Pins[6].X, s->Pins[6].Y);
}

// Probe 163's three pins lie on top, its one nail below: the nail is where
// the probe is.
TEST(GoTo, AProbeRowGoesToItsNailThoughMostOfItsPinsAreElsewhere) {
  auto s = Board();
  const std::optional<GoToPlace> place = Go(*s, "#163");
  ASSERT_TRUE(place);
  EXPECT_TRUE(s->CurSide == kBottom);
  EXPECT_EQ(place->pick, (ItemRef{false, 1}));
  EXPECT_EQ(s->Scale, kPinScale);
  ExpectMarkerCentred(*s, s->Nails[1].X, s->Nails[1].Y);
}

// U9's box of 600 x 200 in an area of 1000 x 600 cut by 1/sqrt(3) to 577 x
// 346: ceil(max(600 * 1024 / 577, 200 * 1024 / 346)) = 1065, about 577
// pixels wide, a third of the area when shapes agree. Its first pin is pin
// 1, slot 2, though pin 3 comes first in the file.
TEST(GoTo, APartRowTakesAboutAThirdOfTheAreaAndPicksItsFirstPin) {
  auto s = Board();
  const std::optional<GoToPlace> place = Go(*s, "U9");
  ASSERT_TRUE(place);
  EXPECT_TRUE(s->CurSide == kTop);
  EXPECT_EQ(s->Scale, 1065);
  EXPECT_EQ(place->pick, (ItemRef{true, 2}));
  ExpectCentred(*s, (s->Parts[1].X1 + s->Parts[1].X2) / 2, (s->Parts[1].Y1 + s->Parts[1].Y2) / 2);
  const int width = ToScreen(*s, s->Parts[1].X2) - ToScreen(*s, s->Parts[1].X1);
  EXPECT_NEAR(width, 577, 2);
}

TEST(GoTo, ATinyPartStopsAtTheInLimit) {
  auto s = Board();
  ASSERT_TRUE(Go(*s, "R1"));
  EXPECT_EQ(s->Scale, 1000);
}

// C5 has a pin and no box: one point, gone to as a pin is.
TEST(GoTo, APartOfOnePinAndNoBoxIsGoneToAsItsPin) {
  auto s = Board();
  const std::optional<GoToPlace> place = Go(*s, "C5");
  ASSERT_TRUE(place);
  EXPECT_EQ(s->Scale, kPinScale);
  EXPECT_EQ(place->pick, (ItemRef{true, 6}));
}

// GND: two pins on top, one below. Its top pins (2100..8000 x 3100..5000)
// fitted with a margin of 48: ceil(max(5900 * 1024 / 904, 1900 * 1024 /
// 504)) = 6684.
TEST(GoTo, ANetRowIsFittedOnTheSideWithMostOfItAndPicksNothing) {
  auto s = Board();
  const std::optional<GoToPlace> place = Go(*s, "GND");
  ASSERT_TRUE(place);
  EXPECT_TRUE(s->CurSide == kTop);
  EXPECT_EQ(s->Scale, 6684);
  EXPECT_FALSE(place->pick);
  ExpectCentred(*s, (s->Pins[2].X + s->Pins[4].X) / 2, (s->Pins[2].Y + s->Pins[4].Y) / 2);
}

TEST(GoTo, ARowThatFoundNothingChangesNothing) {
  auto s = Board();
  const auto before = std::make_unique<BoardState>(*s);
  EXPECT_FALSE(Go(*s, "R999"));
  EXPECT_EQ(s->Scale, before->Scale);
  EXPECT_TRUE(s->CurSide == before->CurSide);
  EXPECT_EQ(s->Pins[1].X, before->Pins[1].X);
}

TEST(GoTo, ItemScaleAndBoxScale) {
  EXPECT_EQ(ItemScale(20000, 21158), 5290);
  EXPECT_EQ(ItemScale(3000, 21158), 3000);
  EXPECT_EQ(ItemScale(0, 21158), 5290);
  EXPECT_EQ(ItemScale(20000, 3000), 1000); // no closer than the In limit
  EXPECT_EQ(ItemScale(0, std::numeric_limits<std::int32_t>::max()), 536870912);
  EXPECT_FALSE(BoxScale(Bounds{0, 0, 100, 100}, DrawArea{0, 0, 0, 0}));
  EXPECT_FALSE(BoxScale(Bounds{0, 0, 0, 0}, kArea));
  EXPECT_EQ(BoxScale(Bounds{0, 0, 5770, 100}, kArea), 10240); // 5770 units across 577 pixels
}

// ------------------------------------------------------------ edge arrows

// At Scale 1024 a world unit is a pixel and a marker 20 pixels: a pin at
// (x, y) has its marker's middle at (x + 10, y - 10).
std::unique_ptr<BoardState> Open(std::vector<Pin> pins) {
  BoardDescription b;
  b.Pins = std::move(pins);
  b.Parts = {MakePart("K1", 2900, 250, 3100, 350, "T")}; // its middle (3000, 300) far east
  return test::StateOf(b, 1024);
}

constexpr DrawArea kScreen{0, 0, 1000, 600};
constexpr Color kA = 0x000000AA, kB = 0x0000BB00;

TEST(EdgeArrows, NoneWhileEverythingMarkedIsInSight) {
  auto s = Open({MakePin("U1", 1, 100, 100, "T", "N", 1), MakePin("U1", 2, 980, 590, "T", "N", 1)});
  s->Marks.Found.push_back({kA, {1, 2}, {}, {}});
  EXPECT_TRUE(EdgeArrows(*s, kScreen).empty());
}

// Two pins far to the east, one far west, a traced one far north, one in
// sight: three arrows, each at the edge toward them, with their count and
// colour.
TEST(EdgeArrows, OneArrowPerDirectionAtTheEdgeWithItsCountAndColour) {
  auto s = Open({MakePin("U1", 1, 3000, 310, "T", "N", 1), MakePin("U1", 2, 5000, 310, "T", "N", 1),
                 MakePin("U1", 3, -2000, 310, "T", "N", 1), MakePin("U1", 4, 490, -3000, "T", "N", 1),
                 MakePin("U1", 5, 490, 310, "T", "N", 1)});
  s->Marks.Found.push_back({kA, {1, 2, 5}, {}, {}});
  s->Marks.Found.push_back({kB, {3}, {}, {}});
  s->Marks.TracedPins = {4};
  const std::vector<EdgeArrow> arrows = EdgeArrows(*s, kScreen);
  ASSERT_EQ(arrows.size(), 3u);
  // In the order of the sectors: east, north, west.
  EXPECT_EQ(arrows[0].count, 2u);
  EXPECT_EQ(arrows[0].color, kA);
  EXPECT_NEAR(arrows[0].x, 1000 - kEdgeArrowInset, 1e-9);
  EXPECT_NEAR(arrows[0].y, 300, 1e-9);
  EXPECT_NEAR(arrows[0].dx, 1, 1e-9);
  EXPECT_EQ(arrows[1].count, 1u);
  EXPECT_EQ(arrows[1].color, kTracedColor);
  EXPECT_NEAR(arrows[1].y, kEdgeArrowInset, 1e-9);
  EXPECT_NEAR(arrows[1].dy, -1, 1e-9);
  EXPECT_EQ(arrows[2].color, kB);
  EXPECT_NEAR(arrows[2].x, kEdgeArrowInset, 1e-9);
}

TEST(EdgeArrows, TheColourOfMostOfThemAndBoxesByTheirMiddle) {
  auto s = Open({MakePin("U1", 1, 3000, 310, "T", "N", 1), MakePin("U1", 2, 3000, 330, "T", "N", 1),
                 MakePin("U1", 3, 3000, 350, "T", "N", 1)});
  s->Marks.Found.push_back({kA, {1}, {}, {}});
  s->Marks.Found.push_back({kB, {2, 3}, {}, {}});
  std::vector<EdgeArrow> arrows = EdgeArrows(*s, kScreen);
  ASSERT_EQ(arrows.size(), 1u);
  EXPECT_EQ(arrows[0].count, 3u);
  EXPECT_EQ(arrows[0].color, kB);
  s->Marks.Found[0].boxes = {1}; // K1's box lies east too: two and two, the first met
  arrows = EdgeArrows(*s, kScreen);
  ASSERT_EQ(arrows.size(), 1u);
  EXPECT_EQ(arrows[0].count, 4u);
  EXPECT_EQ(arrows[0].color, kA);
}

TEST(EdgeArrows, ItemsOfTheOtherSideAndSlotsPastTheBoardHaveNone) {
  auto s = Open({MakePin("U1", 1, 3000, 310, "B", "N", 1)});
  s->Marks.Found.push_back({kA, {1, 2, 40000}, {7}, {9}});
  s->Marks.Chosen = {kA, {0}, {}, {}};
  EXPECT_TRUE(EdgeArrows(*s, kScreen).empty());
  s->CurSide = kBottom;
  EXPECT_EQ(EdgeArrows(*s, kScreen).size(), 1u);
}

// A fit to what was found takes the whole part of a found pin, of the pin's
// side only, so the picture's edge never cuts the part.
TEST(WithTheirParts, AFoundPinBringsItsPartsBoxOfItsSideAndNothingElse) {
  auto s = Board();
  FoundItems found;
  found.pins = {2, 6}; // U9.1 on top; C5.1, a part without a box
  found.nails = {1};
  const FoundItems whole = WithTheirParts(*s, found);
  EXPECT_EQ(whole.pins, found.pins);
  EXPECT_EQ(whole.nails, found.nails);
  EXPECT_EQ(whole.boxes, std::vector<std::uint32_t>{1}) << "U9's box only";
  found.pins = {5}; // Q2.1 on the bottom
  found.boxes = {1};
  EXPECT_EQ(WithTheirParts(*s, found).boxes, (std::vector<std::uint32_t>{1, 3}));
  EXPECT_TRUE(WithTheirParts(*s, FoundItems{}).Empty());
}

} // namespace
} // namespace kelvo
