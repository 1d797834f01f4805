// Names on the board: which labels show at which zoom, where they stand, and
// that text never lands on text of its own kind.
#include "view/Labels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "BoardWriter.h"
#include "support/BoardInMemory.h"
#include "support/CaseNames.h"
#include "support/RecordingSurface.h"
#include "view/Drawing.h"
#include "view/Mapping.h"

namespace kelvo {
namespace {

using test::RecordingSurface;
using Calls = std::vector<std::string>;

std::string Hex(Color c) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%06x", c);
  return buf;
}

// The calls of one colour: texts in a font colour, lines in a pen colour.
Calls Of(const RecordingSurface &r, Color c) {
  Calls out;
  for (const std::string &call : r.Shapes())
    if (call.size() > 6 && call.rfind(Hex(c)) != std::string::npos && call.rfind("MoveTo", 0) != 0)
      out.push_back(call);
  return out;
}

// At Scale 1024 one world unit is a pixel and markers are 20 pixels.
BoardDescription Board() {
  BoardDescription b;
  b.Pins = {
      MakePin("U1", 1, 100, 100, "T", "N1", 1), // number at (121, 80)
      MakePin("U1", 2, 100, 160, "T", "N2", 2), // well below: its own number
      MakePin("U1", 3, 105, 105, "T", "N3", 3), // its number would land on pin 1's
      MakePin("R7", 1, 400, 400, "B", "N4", 4), // the other side
  };
  b.Nails = {MakeNail(7, 300, 100, "T"), MakeNail(8, 302, 102, "T")};
  b.Parts = {MakePart("U1", 50, 50, 200, 200, "T"), MakePart("C99", 600, 600, 604, 604, "T")};
  return b;
}

TEST(Names, ShowEachKindOnceInItsPlaceAndSkipTextOnTextOfItsKind) {
  auto s = test::StateOf(Board(), 1024);
  RecordingSurface r;
  DrawNames(*s, r);
  EXPECT_EQ(Of(r, kPinNumberColor),
            (Calls{"Text 121 80 1 " + Hex(kPinNumberColor), "Text 121 140 2 " + Hex(kPinNumberColor)}));
  // Nail 8's number would stand on nail 7's, a few pixels off: left out.
  EXPECT_EQ(Of(r, kNailNumberColor), Calls{"Text 300 101 7 " + Hex(kNailNumberColor)});
  // U1's box (49..220 wide as drawn, 29..200 high) holds its name in the
  // middle; so does C99's, which the marker's reach makes 25 pixels square.
  EXPECT_EQ(Of(r, kPartNameColor),
            (Calls{"Text 128 107 U1 " + Hex(kPartNameColor), "Text 602 584 C99 " + Hex(kPartNameColor)}));
  // Pin 1 gets a diamond around its marker: four lines.
  EXPECT_EQ(Of(r, kPinOneColor).size(), 4u);
  EXPECT_EQ(Of(r, kPinOneColor).front(), "LineTo 110 76 " + Hex(kPinOneColor) + " w1");
  EXPECT_EQ(r.penWidth, 2);
  EXPECT_EQ(r.penColor, s->Palette[kPaletteOutline]);
}

// Level of detail: the marker size in pixels decides what shows.
struct DetailCase {
  const char *name;
  std::int32_t scale;
  std::int32_t marker;
  bool pinNumbers, pinOne, nailNumbers;
  std::size_t partNames;
};

void PrintTo(const DetailCase &c, std::ostream *os) { *os << c.name; }

class NamesByZoom : public ::testing::TestWithParam<DetailCase> {};

TEST_P(NamesByZoom, ShowWhatTheZoomLeavesRoomFor) {
  const DetailCase &c = GetParam();
  auto s = test::StateOf(Board(), c.scale);
  ASSERT_EQ(MarkerSize(*s), c.marker);
  RecordingSurface r;
  DrawNames(*s, r);
  EXPECT_EQ(!Of(r, kPinNumberColor).empty(), c.pinNumbers);
  EXPECT_EQ(!Of(r, kPinOneColor).empty(), c.pinOne);
  EXPECT_EQ(!Of(r, kNailNumberColor).empty(), c.nailNumbers);
  EXPECT_EQ(Of(r, kPartNameColor).size(), c.partNames);
}

INSTANTIATE_TEST_SUITE_P(Zooms, NamesByZoom,
                         // Past 1024 C99's box is under 10 pixels wide: too small to name.
                         ::testing::Values(DetailCase{"Marker20NamesAll", 1024, 20, true, true, true, 2},
                                           DetailCase{"Marker6NamesTheLargerBoxOnly", 3400, 6, true, true, true, 1},
                                           DetailCase{"Marker5DropsTheNumbers", 4000, 5, false, true, false, 1},
                                           DetailCase{"Marker4DropsTheNumbers", 5000, 4, false, true, false, 1},
                                           DetailCase{"Marker2NamesTheBoxOnly", 8000, 2, false, false, false, 1}),
                         test::ByCaseName());

TEST(Names, MarkedItemsKeepTheLabelTheirMarkGivesThemAlone) {
  BoardDescription b = Board();
  b.Pins[0].Color = 13;
  b.Nails[0].Color = 17;
  b.Parts[0].Color = 16;
  auto s = test::StateOf(b, 1024);
  RecordingSurface r;
  DrawNames(*s, r);
  for (const std::string &call : Of(r, kPinNumberColor))
    EXPECT_EQ(call.find("Text 121 80 "), std::string::npos) << call;
  EXPECT_EQ(Of(r, kPartNameColor), Calls{"Text 602 584 C99 " + Hex(kPartNameColor)});
  // Nail 8 is no longer crowded out by nail 7's number.
  EXPECT_EQ(Of(r, kNailNumberColor), Calls{"Text 302 103 8 " + Hex(kNailNumberColor)});
}

TEST(Names, LabelsOffTheSurfaceAreLeftOutAndTheBottomSideHasItsOwn) {
  auto s = test::StateOf(Board(), 1024);
  RecordingSurface r;
  r.size = Point{250, 250}; // the nails at x 300 lie past the right edge
  DrawNames(*s, r);
  EXPECT_TRUE(Of(r, kNailNumberColor).empty());
  EXPECT_EQ(Of(r, kPinNumberColor).size(), 2u);
  s->CurSide = kBottom;
  RecordingSurface bottom;
  DrawNames(*s, bottom);
  EXPECT_EQ(Of(bottom, kPinNumberColor), Calls{"Text 421 380 1 " + Hex(kPinNumberColor)});
  EXPECT_EQ(Of(bottom, kPartNameColor), Calls{});
}

// Off (the default), the board's own pass is exactly what it was.
TEST(Names, OffByDefaultAndTheDrawingPassDrawsNoneOfThem) {
  auto s = test::StateOf(Board(), 1024);
  EXPECT_FALSE(s->ShowNames);
  RecordingSurface plain;
  DrawBoard(*s, plain);
  for (Color c : {kPinNumberColor, kNailNumberColor, kPartNameColor, kPinOneColor})
    EXPECT_TRUE(Of(plain, c).empty());
  s->ShowNames = true;
  RecordingSurface named;
  DrawBoard(*s, named);
  // The pass itself comes first, unchanged; the names follow it.
  ASSERT_GT(named.calls.size(), plain.calls.size());
  EXPECT_TRUE(std::equal(plain.calls.begin(), plain.calls.end() - 1, named.calls.begin()));
  EXPECT_FALSE(Of(named, kPinNumberColor).empty());
}

} // namespace
} // namespace kelvo
