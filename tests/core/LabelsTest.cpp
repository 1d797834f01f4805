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
      MakePin("Q3", 3, 105, 105, "T", "N3", 3), // its number would land on U1.1's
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
  // Nail numbers stand in frames of their own under their nails; nail 8's
  // would stand on nail 7's, a few pixels off: left out.
  EXPECT_EQ(Of(r, kNailNumberColor), (Calls{"Rectangle 300 101 310 120 " + Hex(kNailNumberColor) + " w1",
                                            "Text 302 103 7 " + Hex(kNailNumberColor)}));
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
                                           // U1's name, in the middle of its small box, comes
                                           // first and leaves its pins' numbers no room.
                                           DetailCase{"Marker6NamesTheLargerBoxOnly", 3400, 6, false, true, true, 1},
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
  EXPECT_EQ(Of(r, kNailNumberColor), (Calls{"Rectangle 302 103 312 122 " + Hex(kNailNumberColor) + " w1",
                                            "Text 304 105 8 " + Hex(kNailNumberColor)}));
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

// Placements on crowded boards: no two labels touch, a dense part's pins
// get no numbers at all (rather than every other one), nail numbers stay
// clear of pin numbers, and a part being looked for is always named.
struct Rect {
  std::int32_t left, top, right, bottom;
  std::string text;
};

std::vector<Rect> LabelRects(const RecordingSurface &r) {
  std::vector<Rect> out;
  for (const std::string &call : r.Shapes()) {
    int x = 0, y = 0;
    char text[64] = {};
    if (std::sscanf(call.c_str(), "Text %d %d %63s", &x, &y, text) == 3)
      out.push_back({x, y, x + r.TextWidth(text) - 1, y + kLabelHeight - 1, text});
  }
  return out;
}

struct PlacementCase {
  const char *name;
  BoardDescription board;
  const char *found;                // a part ringed by a found row, or none
  std::vector<std::string> shown;   // labels that must be there
  std::vector<std::string> missing; // labels that must not
};
std::ostream &operator<<(std::ostream &os, const PlacementCase &c) { return os << c.name; }

BoardDescription DensePins() {
  BoardDescription b;
  // U5: twelve pins 12 pixels apart, too close for two-digit numbers; J1:
  // three pins 60 apart.
  for (std::uint16_t k = 1; k <= 12; ++k)
    b.Pins.push_back(MakePin("U5", k, 100 + 12 * k, 300, "T", "N", k));
  for (std::uint16_t k = 1; k <= 3; ++k)
    b.Pins.push_back(MakePin("J1", static_cast<std::uint16_t>(20 + k), 100 + 60 * k, 600, "T", "N", 100 + k));
  b.Parts = {MakePart("U5", 100, 280, 260, 320, "T"), MakePart("J1", 150, 580, 300, 760, "T")};
  return b;
}

BoardDescription NailAmongPins() {
  BoardDescription b;
  b.Pins = {MakePin("J2", 41, 300, 300, "T", "N", 7), MakePin("J2", 42, 300, 360, "T", "N", 8)};
  b.Nails = {MakeNail(7, 300, 300, "T"), MakeNail(8, 360, 300, "T")};
  b.Parts = {MakePart("J2", 250, 250, 420, 420, "T")};
  return b;
}

BoardDescription CrowdedParts() {
  BoardDescription b;
  // Forty small boxes 22 pixels apart: names fit neither inside nor beside
  // for most of them.
  static std::vector<std::string> names;
  names.clear();
  for (int k = 0; k < 40; ++k)
    names.push_back("R" + std::to_string(101 + k));
  for (int k = 0; k < 40; ++k) {
    const double x = 100 + 22 * (k % 8), y = 100 + 22 * (k / 8);
    b.Parts.push_back(MakePart(names[static_cast<std::size_t>(k)].c_str(), x, y, x + 12, y + 12, "T"));
  }
  return b;
}

class NamePlacement : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(NamePlacement, NoLabelTouchesAnotherAndWhatIsLookedForIsNamed) {
  const PlacementCase &c = GetParam();
  auto s = test::StateOf(c.board, 1024);
  if (*c.found) {
    MarkGroup g;
    g.color = FoundColor(0);
    for (std::size_t i = 1; i <= s->PartCount; ++i)
      if (s->Parts[i].Name.View() == c.found)
        g.boxes.push_back(static_cast<std::uint32_t>(i));
    ASSERT_FALSE(g.boxes.empty());
    s->Marks.Found = {g};
  }
  RecordingSurface r;
  DrawNames(*s, r);
  const std::vector<Rect> labels = LabelRects(r);
  ASSERT_FALSE(labels.empty());
  for (std::size_t a = 0; a < labels.size(); ++a)
    for (std::size_t b = a + 1; b < labels.size(); ++b) {
      const Rect &p = labels[a], &q = labels[b];
      // Apart by at least a pixel of black: touching labels read as one word.
      const bool apart = p.right + 1 < q.left || q.right + 1 < p.left || p.bottom + 1 < q.top || q.bottom + 1 < p.top;
      EXPECT_TRUE(apart) << p.text << " at " << p.left << "," << p.top << " touches " << q.text << " at " << q.left
                         << "," << q.top;
    }
  auto has = [&](const std::string &text) {
    return std::any_of(labels.begin(), labels.end(), [&](const Rect &l) { return l.text == text; });
  };
  for (const std::string &text : c.shown)
    EXPECT_TRUE(has(text)) << text;
  for (const std::string &text : c.missing)
    EXPECT_FALSE(has(text)) << text;
}

INSTANTIATE_TEST_SUITE_P(
    Crowds, NamePlacement,
    ::testing::Values(
        PlacementCase{
            "DensePinsGetNoNumbersWhileSparseOnesDo", DensePins(), "", {"21", "22", "23"}, {"10", "11", "12"}},
        PlacementCase{"ANailAmongPinsKeepsItsNumberApart", NailAmongPins(), "", {"41", "42", "7", "8"}, {}},
        PlacementCase{"AFoundPartAmongCrowdedPartsIsNamed", CrowdedParts(), "R119", {"R119"}, {}},
        PlacementCase{"ACrowdNamesOnlyWhatFits", CrowdedParts(), "", {}, {"R111", "R119"}}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace kelvo
