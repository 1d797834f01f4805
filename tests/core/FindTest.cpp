// Finding parts, pins, nets and probes in free text, and the overlay that
// shows what was found.
#include "search/Find.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "BoardWriter.h"
#include "support/BoardInMemory.h"
#include "support/RecordingSurface.h"
#include "view/Drawing.h"
#include "view/Mapping.h"

namespace kelvo {
namespace {

// Pins: U9 pins 1..3 on top (net GND, N162, N162), U9 pin 42 (net N162,
// probe 163), R12 pins 1, 2 (bottom), VCC (a part named like a net) pin 1 on
// net VCC, Q1 pin 1 on net q1, J2 pin 5 wired to probe 70000, C3 pin 1 on net
// 163 (a net named like a probe). Nails: 163 (top), 7 (bottom).
std::unique_ptr<BoardState> Board() {
  BoardDescription b;
  b.Pins = {
      MakePin("U9", 1, 100, 100, "T", "GND", 1),     MakePin("U9", 2, 120, 100, "T", "N162", 2),
      MakePin("U9", 3, 140, 100, "T", "N162", 3),    MakePin("U9", 42, 160, 100, "T", "N162", 163),
      MakePin("R12", 1, 300, 300, "B", "GND", 11),   MakePin("R12", 2, 320, 300, "B", "VCC3V3", 12),
      MakePin("VCC", 1, 500, 500, "T", "VCC", 13),   MakePin("Q1", 1, 600, 600, "T", "q1", 14),
      MakePin("J2", 5, 700, 700, "B", "GND", 70000), MakePin("C3", 1, 800, 800, "T", "163", 15),
  };
  b.Nails = {MakeNail(163, 160, 140, "T"), MakeNail(7, 900, 900, "B")};
  b.Parts = {MakePart("U9", 90, 80, 170, 110, "T"), MakePart("R12", 290, 290, 330, 310, "B"),
             MakePart("VCC", 490, 490, 510, 510, "T")};
  return kelvo::test::StateOf(b, 1024);
}

// A row as "written kind: summary".
std::vector<std::string> Rows(const FindIndex &index, const FindResult &r) {
  std::vector<std::string> rows;
  for (const FindRow &row : r.rows)
    rows.push_back(row.written + " " + KindName(row.kind) + ": " + index.Summary(row.found));
  return rows;
}

struct FindCase {
  const char *name;
  std::string text;
  std::vector<std::string> rows;
  std::size_t others;
};
std::ostream &operator<<(std::ostream &os, const FindCase &c) { return os << c.name; }

class FindTable : public ::testing::TestWithParam<FindCase> {};

TEST_P(FindTable, RecognisesEachWordAndSaysWhatItMatched) {
  auto s = Board();
  const FindIndex index(*s);
  const FindResult r = index.Find(GetParam().text);
  EXPECT_EQ(Rows(index, r), GetParam().rows);
  EXPECT_EQ(r.otherWords, GetParam().others);
}

const std::string kDot = " \xB7 ";

INSTANTIATE_TEST_SUITE_P(
    Reports, FindTable,
    ::testing::Values(
        FindCase{"PartName", "U9", {"U9 part: 4 pins, 1 box" + kDot + "top"}, 0},
        FindCase{"PinWithADot", "U9.42", {"U9.42 pin: 1 pin" + kDot + "top"}, 0},
        FindCase{"PinWithADash", "U9-42", {"U9-42 pin: 1 pin" + kDot + "top"}, 0},
        FindCase{"PinWithAColon", "U9:42", {"U9:42 pin: 1 pin" + kDot + "top"}, 0},
        FindCase{"PinInWords", "U9 pin 42", {"U9 pin 42 pin: 1 pin" + kDot + "top"}, 0},
        FindCase{"PinInWordsAnyCase", "u9 PIN 2", {"u9 PIN 2 pin: 1 pin" + kDot + "top"}, 0},
        FindCase{"PinInWordsAmongOthers",
                 "R12 pin U9 pin 42 pin",
                 {"R12 part: 2 pins, 1 box" + kDot + "bottom", "U9 pin 42 pin: 1 pin" + kDot + "top"},
                 2},
        FindCase{"PinInWordsCutShortAtTheEnd", "U9 pin", {"U9 part: 4 pins, 1 box" + kDot + "top"}, 1},
        FindCase{"NetName", "GND", {"GND net: 3 pins" + kDot + "top and bottom"}, 0},
        FindCase{"ProbeNumber", "163", {"163 net: 1 pin" + kDot + "top"}, 0}, // a net named 163 comes first
        FindCase{"ProbeWithAHash", "#163", {"#163 probe: 1 pin, 1 nail" + kDot + "top"}, 0},
        FindCase{"ProbeAbove16Bits", "#70000", {"#70000 probe: 1 pin" + kDot + "bottom"}, 0},
        FindCase{"NailOnly", "7", {"7 probe: 1 nail" + kDot + "bottom"}, 0},
        FindCase{"PartBeforeNet", "VCC", {"VCC part: 1 pin, 1 box" + kDot + "top"}, 0},
        FindCase{"ExactBeforeAnyCase", "q1", {"q1 net: 1 pin" + kDot + "top"}, 0},
        FindCase{"AnyCaseWhenNothingExact",
                 "u9 gnd vcc3v3",
                 {"u9 part: 4 pins, 1 box" + kDot + "top", "gnd net: 3 pins" + kDot + "top and bottom",
                  "vcc3v3 net: 1 pin" + kDot + "bottom"},
                 0},
        FindCase{"FormsNotOnThisBoard",
                 "U99.1 U9.999 #999 65536",
                 {"U99.1 pin: not on this board", "U9.999 pin: not on this board", "#999 probe: not on this board",
                  "65536 probe: not on this board"},
                 0},
        FindCase{"WordsThatNameNothingAreCounted", "FAIL measured 1.2k (10k +/-5%) X99 pin", {}, 7},
        FindCase{"AWordWrittenTwiceIsListedOnce",
                 "U9 R12 U9",
                 {"U9 part: 4 pins, 1 box" + kDot + "top", "R12 part: 2 pins, 1 box" + kDot + "bottom"},
                 0},
        FindCase{"EverySeparator",
                 "U9,R12;GND\tN162\nq1\r\n#7",
                 {"U9 part: 4 pins, 1 box" + kDot + "top", "R12 part: 2 pins, 1 box" + kDot + "bottom",
                  "GND net: 3 pins" + kDot + "top and bottom", "N162 net: 3 pins" + kDot + "top",
                  "q1 net: 1 pin" + kDot + "top", "#7 probe: 1 nail" + kDot + "bottom"},
                 0},
        FindCase{"TheReportAsPasted",
                 "FAIL  R12   measured 1.2k  (10k  +/-5%)\nOPEN  probe #163  U9.42\nSHORT nets GND VCC3V3\n",
                 {"R12 part: 2 pins, 1 box" + kDot + "bottom", "#163 probe: 1 pin, 1 nail" + kDot + "top",
                  "U9.42 pin: 1 pin" + kDot + "top", "GND net: 3 pins" + kDot + "top and bottom",
                  "VCC3V3 net: 1 pin" + kDot + "bottom"},
                 9}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(Find, AllHoldsEveryFoundItemOnceInSlotOrder) {
  auto s = Board();
  const FindIndex index(*s);
  const FindResult r = index.Find("U9 GND #163 U9.42");
  EXPECT_EQ(r.all.pins, (std::vector<std::uint32_t>{1, 2, 3, 4, 5, 9}));
  EXPECT_EQ(r.all.nails, (std::vector<std::uint32_t>{1}));
  EXPECT_EQ(r.all.boxes, (std::vector<std::uint32_t>{1}));
}

// Pasted bytes of any kind: nothing is interpreted, nothing breaks.
TEST(Find, BinaryMarkupAndHugeWordsAreWordsLikeAnyOther) {
  auto s = Board();
  const FindIndex index(*s);
  std::string binary;
  for (int i = 0; i < 4096; ++i)
    binary.push_back(static_cast<char>(i * 37 % 256));
  const FindResult r1 = index.Find(binary);
  EXPECT_TRUE(r1.all.Empty());
  const FindResult r2 =
      index.Find("<b>U9</b> <img src=/dev/zero> &amp; " + std::string(1 << 20, 'A') + " " + std::string(1000, '9'));
  EXPECT_TRUE(r2.rows.empty());
  EXPECT_EQ(r2.otherWords, 6u); // "<img" and "src=/dev/zero>" are two words
}

// Words longer than any item can be written are counted and never kept; a
// net name of the longest a file holds is still found, and so is a pin
// written with all the zeros a number may have.
TEST(Find, TheLongestWordsThatCanNameAnItemAreStillFound) {
  auto s = Board();
  const std::string net(NetStr::Capacity, 'N');
  s->Pins[++s->PinCount] = MakePin("Z1", 7, 10, 10, "B", net.c_str(), 16);
  const FindIndex index(*s);
  const std::string pin = "Z1." + std::string(19, '0') + "7";
  const std::string longer = net + "N";
  const FindResult r = index.Find(net + " " + longer + " " + pin + " " + longer + " " + net);
  EXPECT_EQ(Rows(index, r),
            (std::vector<std::string>{net + " net: 1 pin" + kDot + "bottom", pin + " pin: 1 pin" + kDot + "bottom"}));
  EXPECT_EQ(r.otherWords, 2u);
}

// Slots that this board does not have (a result found on another board)
// are on neither side: nothing is read past the board's own look-ups.
TEST(Find, SlotsTheBoardDoesNotHaveLieOnNeitherSide) {
  auto s = Board();
  const FindIndex index(*s);
  FoundItems found;
  found.pins = {1, 11, 0xFFFFFFF0u};
  found.nails = {3, 0xFFFFFFFFu};
  found.boxes = {0x7FFFFFFFu};
  EXPECT_EQ(index.Summary(found), "3 pins, 2 nails, 1 box" + kDot + "top");
  EXPECT_TRUE(index.MostlyOn(found, kBottom) == kTop);
  found.pins = {0xFFFFFFF0u};
  EXPECT_TRUE(index.MostlyOn(found, kBottom) == kBottom);
  EXPECT_EQ(index.TraceLine("GND", {1, 5, 0xFFFFFFF0u}), "net GND: 3 pins (1 top, 1 bottom)");
}

TEST(Find, SideOfMostOfTheItemsAndTheTraceLine) {
  auto s = Board();
  const FindIndex index(*s);
  const std::vector<std::uint32_t> gnd = index.NetPins("GND");
  EXPECT_EQ(gnd, (std::vector<std::uint32_t>{1, 5, 9}));
  EXPECT_EQ(index.TraceLine("GND", gnd), "net GND: 3 pins (1 top, 2 bottom)");
  EXPECT_TRUE(index.NetPins("gnd").empty()); // a trace takes the pin's own net, exactly
  FoundItems found;
  found.pins = gnd;
  EXPECT_TRUE(index.MostlyOn(found, kTop) == kBottom);
  found.pins = {1, 5};
  EXPECT_TRUE(index.MostlyOn(found, kTop) == kTop); // a tie keeps the side asked for
  EXPECT_TRUE(index.MostlyOn(found, kBottom) == kBottom);
}

// A row gone to picks what a click would: a pin row its pin, a probe row its
// nail first (the fixture's own), else a pin wired to it; only on the side
// shown, and nothing for parts and nets.
struct PickCase {
  const char *word;
  const char *side;
  std::optional<ItemRef> pick;
};

std::ostream &operator<<(std::ostream &os, const PickCase &c) { return os << c.word << " on " << c.side; }

class RowPickTest : public ::testing::TestWithParam<PickCase> {};

TEST_P(RowPickTest, PicksWhatAClickWouldOnTheSideShown) {
  auto s = Board();
  const FindIndex index(*s);
  const FindResult r = index.Find(GetParam().word);
  ASSERT_EQ(r.rows.size(), 1u);
  SideStr side;
  side.Assign(GetParam().side);
  EXPECT_EQ(RowPick(*s, r.rows[0], side), GetParam().pick);
}

INSTANTIATE_TEST_SUITE_P(Rows, RowPickTest,
                         ::testing::Values(PickCase{"#163", "T", ItemRef{false, 1}},
                                           PickCase{"#163", "B", std::nullopt}, PickCase{"#7", "B", ItemRef{false, 2}},
                                           PickCase{"70000", "B", ItemRef{true, 9}},
                                           PickCase{"U9.42", "T", ItemRef{true, 4}},
                                           PickCase{"U9.42", "B", std::nullopt}, PickCase{"U9", "T", std::nullopt},
                                           PickCase{"GND", "B", std::nullopt}));

// A list's row is one item by its own name, whatever else that name could be
// taken for ("VCC" is a part and a net; "163" a probe and a net).
TEST(Find, ExactlyTakesTheNameAsTheKindAskedFor) {
  auto s = Board();
  const FindIndex index(*s);
  EXPECT_EQ(index.Exactly(FindKind::Net, "VCC").found.pins, (std::vector<std::uint32_t>{7}));
  EXPECT_EQ(index.Exactly(FindKind::Part, "VCC").found.boxes, (std::vector<std::uint32_t>{3}));
  EXPECT_EQ(index.Exactly(FindKind::Net, "163").found.pins, (std::vector<std::uint32_t>{10}));
  const FindRow probe = index.Exactly(FindKind::Probe, "163");
  EXPECT_EQ(probe.kind, FindKind::Probe);
  EXPECT_EQ(probe.found.nails, (std::vector<std::uint32_t>{1}));
  EXPECT_EQ(probe.found.pins, (std::vector<std::uint32_t>{4}));
  EXPECT_EQ(index.Exactly(FindKind::Pin, "U9.42").found.pins, (std::vector<std::uint32_t>{4}));
  EXPECT_TRUE(index.Exactly(FindKind::Part, "u9").found.Empty()); // exactly
  EXPECT_TRUE(index.Exactly(FindKind::Probe, "x").found.Empty());
}

TEST(RowPick, SlotsNoLongerOnTheBoardPickNothing) {
  auto s = Board();
  FindRow row;
  row.kind = FindKind::Probe;
  row.found.nails = {0, 3, 60000};
  row.found.pins = {11, 26001};
  EXPECT_EQ(RowPick(*s, row, kTop), std::nullopt);
  row.found.pins.push_back(4);
  EXPECT_EQ(RowPick(*s, row, kTop), (ItemRef{true, 4}));
}

// ------------------------------------------------------------------ overlay

TEST(Overlay, RingsTheFoundAndTracedItemsOfTheSideAndLeavesTheColourCodesAlone) {
  auto s = Board();
  s->Pins[2].Color = 13; // marked by a search: it keeps its code and label
  const FindIndex index(*s);
  const FindResult r = index.Find("U9.2 #7 R12");
  s->Marks.FoundPins = r.all.pins;
  s->Marks.FoundNails = r.all.nails;
  s->Marks.FoundBoxes = r.all.boxes;
  s->Marks.TracedPins = index.NetPins("N162");
  test::RecordingSurface rec;
  DrawBoard(*s, rec);
  const std::vector<std::string> shapes = rec.Shapes();
  auto has = [&shapes](const std::string &shape) {
    return std::find(shapes.begin(), shapes.end(), shape) != shapes.end();
  };
  // Markers are 20 pixels at Scale 1024: pin U9.2 at (120, 100).
  EXPECT_TRUE(has("Ellipse 116 104 144 76 b469ff w2")); // found, 4 pixels clear
  EXPECT_TRUE(has("Ellipse 113 107 147 73 ffbf00 w2")); // traced N162, 7 pixels clear
  EXPECT_TRUE(has("Ellipse 133 107 167 73 ffbf00 w2"));
  EXPECT_TRUE(has("Text 141 80 2 0000ff")); // the search's red label stays
  // R12 and nail 7 lie below: nothing of theirs on top.
  for (const std::string &shape : shapes) {
    EXPECT_EQ(shape.find(" 300 "), std::string::npos) << shape;
    EXPECT_EQ(shape.find("900"), std::string::npos) << shape;
  }
  EXPECT_EQ(s->Pins[2].Color, 13);
  EXPECT_EQ(s->Pins[1].Color, 1);
  // The pen as a pass leaves it, so the rubber band looks as ever.
  EXPECT_EQ(rec.penColor, s->Palette[13]);
  EXPECT_EQ(rec.penWidth, 2);

  s->CurSide = kBottom;
  rec.calls.clear();
  DrawBoard(*s, rec);
  const std::vector<std::string> bottom = rec.Shapes();
  // Box R12 drawn at (289, 269)-(350, 310); its frame 4 pixels outside.
  EXPECT_NE(std::find(bottom.begin(), bottom.end(), "Rectangle 285 265 354 314 b469ff w2"), bottom.end());
  EXPECT_NE(std::find(bottom.begin(), bottom.end(), "Ellipse 896 904 924 876 b469ff w2"), bottom.end());
}

TEST(Overlay, NothingMarkedDrawsNothingMore) {
  auto s = Board();
  test::RecordingSurface plain, marked;
  DrawBoard(*s, plain);
  s->Marks.FoundPins = {5}; // a bottom pin, while the top is shown
  DrawBoard(*s, marked);
  EXPECT_EQ(marked.Shapes(), plain.Shapes());
  s->Marks = {};
  test::RecordingSurface cleared;
  DrawBoard(*s, cleared);
  EXPECT_EQ(cleared.calls, plain.calls);
}

// Items with a note carry a flag at their marker's (or box's) top-right
// corner, on their own side only; slots past the counts draw nothing.
TEST(Overlay, FlagsTheItemsWithNotesOnTheSideShown) {
  auto s = Board();
  s->Marks.NotedPins = {4, 5, 999}; // U9.42 on top, R12.1 below
  s->Marks.NotedNails = {1};        // nail 163 on top
  s->Marks.NotedBoxes = {1, 0, 40}; // U9's box on top
  test::RecordingSurface r;
  DrawOverlay(*s, r);
  std::vector<std::string> poles;
  for (const std::string &call : r.calls)
    if (call.rfind("MoveTo", 0) == 0)
      poles.push_back(call);
  // m = 20 at Scale 1024: U9.42 at (160, 100) flies its flag from (180, 80),
  // nail 163 at (160, 140) from (180, 120), U9's box (90..170, 80..110) as
  // drawn (89..190, 59..110) from its corner (190, 59).
  EXPECT_EQ(poles, (std::vector<std::string>{"MoveTo 180 80", "MoveTo 180 120", "MoveTo 190 59"}));
  char flag[16];
  std::snprintf(flag, sizeof flag, "%06x", kNoteFlagColor);
  EXPECT_NE(std::find(r.calls.begin(), r.calls.end(), std::string("LineTo 180 68 ") + flag + " w2"), r.calls.end());
}

} // namespace
} // namespace kelvo
