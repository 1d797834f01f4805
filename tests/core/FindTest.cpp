// Finding parts, pins, nets and probes in free text, and the overlay that
// shows what was found.
#include "search/Find.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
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

// A row as "written kind: what it found", context rows marked.
std::vector<std::string> Rows(const FindIndex &index, const FindResult &r) {
  std::vector<std::string> rows;
  for (const FindRow &row : r.rows)
    rows.push_back(row.written + " " + KindName(row.kind) + ": " + index.Describe(row) +
                   (row.context ? " [context]" : ""));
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

TEST_P(FindTable, RecognisesEachItemAndSaysWhatItMatched) {
  auto s = Board();
  const FindIndex index(*s);
  const FindResult r = index.Find(GetParam().text);
  EXPECT_EQ(Rows(index, r), GetParam().rows);
  EXPECT_EQ(r.otherWords, GetParam().others);
}

const std::string kDot = " \xB7 ";
const std::string kU942 = "pin: 1 pin" + kDot + "top";
const std::string kR12 = "R12 part: 2 pins, 1 box" + kDot + "bottom";
const std::string kGnd = "GND net: 3 pins" + kDot + "top and bottom";

// Typed look-ups: one item, or a few.
INSTANTIATE_TEST_SUITE_P(
    LookUps, FindTable,
    ::testing::Values(
        FindCase{"PartName", "U9", {"U9 part: 4 pins, 1 box" + kDot + "top"}, 0},
        FindCase{"NetAloneIsATarget", "GND", {kGnd}, 0},
        FindCase{"NumberAloneIsAProbe", "7", {"7 probe: 1 nail" + kDot + "bottom"}, 0},
        FindCase{"NumberAloneNamingANetIsTheNet", "163", {"163 net: 1 pin" + kDot + "top"}, 0},
        FindCase{"ProbeWithAHash", "#163", {"#163 probe: 1 pin, 1 nail" + kDot + "top"}, 0},
        FindCase{"ProbeAbove16Bits", "#70000", {"#70000 probe: 1 pin" + kDot + "bottom"}, 0},
        FindCase{"PartBeforeNet", "VCC", {"VCC part: 1 pin, 1 box" + kDot + "top"}, 0},
        FindCase{"ExactBeforeAnyCase", "q1", {"q1 net: 1 pin" + kDot + "top"}, 0},
        FindCase{"AnyCaseWhenNothingExact",
                 "u9 gnd vcc3v3",
                 {"u9 part: 4 pins, 1 box" + kDot + "top", "gnd net: 3 pins" + kDot + "top and bottom [context]",
                  "vcc3v3 net: 1 pin" + kDot + "bottom [context]"},
                 0},
        FindCase{"NumbersAloneNotOnThisBoard", "65536", {"65536 probe: not on this board"}, 0},
        FindCase{"AWordWrittenTwiceIsListedOnce", "U9 R12 U9", {"U9 part: 4 pins, 1 box" + kDot + "top", kR12}, 0},
        FindCase{"EverySeparator",
                 "U9,R12;GND\tN162\nq1\r\n#7",
                 {"U9 part: 4 pins, 1 box" + kDot + "top", kR12, kGnd + " [context]",
                  "N162 net: 3 pins" + kDot + "top [context]", "q1 net: 1 pin" + kDot + "top [context]",
                  "#7 probe: 1 nail" + kDot + "bottom"},
                 0}),
    [](const auto &info) { return std::string(info.param.name); });

// A pin in every common spelling, alone and inside a line of a report: one
// row, as written. Spellings of one pin or probe in one text make one row.
INSTANTIATE_TEST_SUITE_P(
    PinSpellings, FindTable,
    ::testing::Values(FindCase{"Dot", "U9.42", {"U9.42 " + kU942}, 0}, FindCase{"Dash", "U9-42", {"U9-42 " + kU942}, 0},
                      FindCase{"Colon", "U9:42", {"U9:42 " + kU942}, 0},
                      FindCase{"Slash", "U9/42", {"U9/42 " + kU942}, 0},
                      FindCase{"PinInWords", "U9 pin 42", {"U9 pin 42 " + kU942}, 0},
                      FindCase{"PinWordBeforeTheNumber", "U9 pin42", {"U9 pin42 " + kU942}, 0},
                      FindCase{"PinWordInOne", "U9pin42", {"U9pin42 " + kU942}, 0},
                      FindCase{"PinWordInOneAnyCase", "U9PIN42", {"U9PIN42 " + kU942}, 0},
                      FindCase{"SmallP", "U9 p42", {"U9 p42 " + kU942}, 0},
                      FindCase{"AnyCase", "u9 PIN 2", {"u9 PIN 2 pin: 1 pin" + kDot + "top"}, 0},
                      FindCase{"ZerosBeforeTheNumber", "U9.042", {"U9.042 " + kU942}, 0},
                      FindCase{"InALine", "FAIL U9/42 open 1.2k", {"U9/42 " + kU942}, 3},
                      // In any case: a row is the board's item. "#163" after
                      // another word counts something; "probe 163" is the probe.
                      FindCase{"SpellingsOfOnePinAndOneProbeMakeOneRowEach",
                               "U9.42 U9 pin 42 U9pin42 u9.42 #163 probe 163 nail #163",
                               {"U9.42 " + kU942, "#163 probe: 1 pin, 1 nail" + kDot + "top"},
                               0},
                      FindCase{"PinInWordsAmongOthers", "R12 pin U9 pin 42 pin", {kR12, "U9 pin 42 " + kU942}, 2},
                      FindCase{"PinInWordsCutShortAtTheEnd", "U9 pin", {"U9 part: 4 pins, 1 box" + kDot + "top"}, 1},
                      FindCase{"CapitalPAndDigitsIsNoPin", "R12 P1", {kR12, "P1 part: not on this board"}, 0}),
    [](const auto &info) { return std::string(info.param.name); });

// What this board lacks still gets a row when it is in the form of a pin or
// a probe or shaped like a designator; a part that is here but lacks the pin
// says so. Other words are counted.
INSTANTIATE_TEST_SUITE_P(
    NotOnThisBoard, FindTable,
    ::testing::Values(
        FindCase{"Designators",
                 "R999 TP5 CN12 Q1A U500",
                 {"R999 part: not on this board", "TP5 part: not on this board", "CN12 part: not on this board",
                  "Q1A part: not on this board", "U500 part: not on this board"},
                 0},
        FindCase{"PinsOfPartsNotHere",
                 "U4/3 U5pin3 U6 pin 7 U99.1",
                 {"U4/3 pin: not on this board", "U5pin3 pin: not on this board", "U6 pin 7 pin: not on this board",
                  "U99.1 pin: not on this board"},
                 0},
        FindCase{"APinThePartLacks",
                 "U9.99 u9 pin 98 R12-0",
                 {"U9.99 pin: U9 has no pin 99", "u9 pin 98 pin: u9 has no pin 98", "R12-0 pin: R12 has no pin 0"},
                 0},
        FindCase{"ProbesInProbeForm",
                 "#999 probe 65536 nail 20",
                 {"#999 probe: not on this board", "probe 65536 probe: not on this board",
                  "nail 20 probe: not on this board"},
                 0},
        FindCase{"NotShapedLikeADesignator", "r13 RR R12345 ABCD1 R1AB 1R2 FAIL1 Q-1", {}, 8},
        FindCase{"NumbersInALongerTextAreNeverItems", "STEP 0007 7 163 65536 12.5", {}, 6}),
    [](const auto &info) { return std::string(info.param.name); });

// Lines as testers of several makes write them: step numbers, values with
// units, limits, dates and times, tabs, several items a line. Nets in them
// are context.
INSTANTIATE_TEST_SUITE_P(
    Reports, FindTable,
    ::testing::Values(
        FindCase{"StepValueLimits", "STEP 0001  U9.42   10.02K  LIM 9.5K-10.5K  FAIL", {"U9.42 " + kU942}, 6},
        FindCase{"Tabs", "1\tR12\t1.2k\t10k\t+/-5%\tFAIL", {kR12}, 5},
        // The serial number and its label are read as such, not counted.
        FindCase{"DateTimeAndSerial", "2024-01-15 13:45:07 SN 12345678 U9 pin 42 OPEN", {"U9 pin 42 " + kU942}, 3},
        FindCase{"SeveralItemsALine",
                 "SHORT  R12-2 to U9:1 via net N162 GND",
                 {"R12-2 pin: 1 pin" + kDot + "bottom", "U9:1 pin: 1 pin" + kDot + "top",
                  "N162 net: 3 pins" + kDot + "top [context]", kGnd + " [context]"},
                 4},
        FindCase{"ProbeStep",
                 "Step 12: probe #7 open (limit 10.00 ohm) measured 9.99 ohm",
                 {"probe #7 probe: 1 nail" + kDot + "bottom"},
                 9},
        FindCase{"ShortToGround",
                 "STEP 0003  C3 pin 1 short to GND  FAIL",
                 {"C3 pin 1 pin: 1 pin" + kDot + "top", kGnd + " [context]"},
                 5},
        FindCase{"TheReportAsPasted",
                 "FAIL  R12   measured 1.2k  (10k  +/-5%)\nOPEN  probe #163  U9.42\nSHORT nets GND VCC3V3\n",
                 {kR12, "probe #163 probe: 1 pin, 1 nail" + kDot + "top", "U9.42 " + kU942, kGnd + " [context]",
                  "VCC3V3 net: 1 pin" + kDot + "bottom [context]"},
                 8}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(Find, DesignatorShapes) {
  for (const char *yes : {"R1", "R999", "TP5", "CN12", "Q1A", "U500", "ABC1234", "LED1"})
    EXPECT_TRUE(DesignatorShaped(yes)) << yes;
  for (const char *no : {"", "R", "12", "r12", "R12345", "ABCD1", "R1AB", "1R2", "R-1", "R1a", "\xC4\x31"})
    EXPECT_FALSE(DesignatorShaped(no)) << no;
}

// Context rows are listed but not in what is drawn by default.
TEST(Find, NetsInALongerTextAreContextAndLeftOutOfAll) {
  auto s = Board();
  const FindIndex index(*s);
  const FindResult alone = index.Find(" GND\n");
  ASSERT_EQ(alone.rows.size(), 1u);
  EXPECT_FALSE(alone.rows[0].context);
  EXPECT_EQ(alone.all.pins, (std::vector<std::uint32_t>{1, 5, 9}));
  const FindResult report = index.Find("R12 short to GND");
  ASSERT_EQ(report.rows.size(), 2u);
  EXPECT_TRUE(report.rows[1].context);
  EXPECT_EQ(report.rows[1].found.pins, (std::vector<std::uint32_t>{1, 5, 9}));
  EXPECT_EQ(report.all.pins, (std::vector<std::uint32_t>{5, 6}));
}

// The words that named nothing, each once with how often, in the order met;
// words too long to name anything and those past the list's end are only
// counted.
// A row as one line of a log or a page, and what is drawn of a result: a
// colour for each row that found something, in turn; context rows and
// unticked rows not drawn; the narrowest kind drawn last, over the others.
TEST(Find, RowLinesColoursAndTheGroupsDrawn) {
  auto s = Board();
  const FindIndex index(*s);
  const FindResult r = index.Find("STEP 1  U9   pin\t42 FAIL R999 U9.77 short to GND\n#163 U9");
  std::vector<std::string> lines;
  for (const FindRow &row : r.rows)
    lines.push_back(index.RowLine(row));
  const std::vector<std::string> want = {
      "U9 pin 42 pin \xB7 1 pin \xB7 top",      "R999 \xB7 not on this board",
      "U9.77 pin \xB7 U9 has no pin 77",        "GND net, in the text \xB7 3 pins \xB7 top and bottom",
      "#163 probe \xB7 1 pin, 1 nail \xB7 top", "U9 part \xB7 4 pins, 1 box \xB7 top",
  };
  EXPECT_EQ(lines, want);

  const std::vector<Color> colors = RowColors(r);
  EXPECT_EQ(colors, (std::vector<Color>{FoundColor(0), 0, 0, FoundColor(1), FoundColor(2), FoundColor(3)}));
  // GND is context: not drawn until ticked. The part before the pin and the
  // probe, so that their own rings show over it.
  std::vector<Color> drawn;
  for (const MarkGroup &g : FoundGroups(r, colors, {}))
    drawn.push_back(g.color);
  EXPECT_EQ(drawn, (std::vector<Color>{FoundColor(3), FoundColor(2), FoundColor(0)}));
  drawn.clear();
  for (const MarkGroup &g : FoundGroups(r, colors, {false, true, true, true, true, true}))
    drawn.push_back(g.color);
  EXPECT_EQ(drawn, (std::vector<Color>{FoundColor(1), FoundColor(3), FoundColor(2)}));
}

TEST(Find, OtherWordsAreListedOnceWithHowOften) {
  auto s = Board();
  const FindIndex index(*s);
  const FindResult r = index.Find("FAIL x U9 FAIL y FAIL " + std::string(300, 'A') + " x");
  ASSERT_EQ(r.others.size(), 3u);
  EXPECT_EQ(r.others[0].word, "FAIL");
  EXPECT_EQ(r.others[0].times, 3u);
  EXPECT_EQ(r.others[1].word, "x");
  EXPECT_EQ(r.others[1].times, 2u);
  EXPECT_EQ(r.others[2].word, "y");
  EXPECT_EQ(r.otherWords, 7u);
  std::string many;
  for (int i = 0; i < 1500; ++i)
    many += "w" + std::to_string(i) + " ";
  const FindResult m = index.Find(many + many);
  EXPECT_EQ(m.others.size(), kMostOtherWordsListed);
  EXPECT_EQ(m.others.back().word, "w999");
  EXPECT_EQ(m.others.back().times, 2u);
  EXPECT_EQ(m.otherWords, 3000u);
}

TEST(Find, AllHoldsEveryFoundItemOnceInSlotOrder) {
  auto s = Board();
  const FindIndex index(*s);
  const FindResult r = index.Find("#163 U9 R12.1 U9.42");
  EXPECT_EQ(r.all.pins, (std::vector<std::uint32_t>{1, 2, 3, 4, 5}));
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
  // "<b>U9</b>", "<img", "src", "/dev/zero>", "amp", the A's and the 9's:
  // "=", "&" and ";" part words.
  EXPECT_EQ(r2.otherWords, 7u);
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
  EXPECT_EQ(Rows(index, r), (std::vector<std::string>{net + " net: 1 pin" + kDot + "bottom [context]",
                                                      pin + " pin: 1 pin" + kDot + "bottom"}));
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
// nail first (the fixture's own), else a pin wired to it, a part row its pin
// of the lowest number; only on the side shown, and nothing for nets.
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
                                           PickCase{"U9.42", "B", std::nullopt}, PickCase{"U9", "T", ItemRef{true, 1}},
                                           PickCase{"U9", "B", std::nullopt}, PickCase{"R12", "B", ItemRef{true, 5}},
                                           PickCase{"GND", "B", std::nullopt}),
                         // "#163 on T" as "Hash163OnT": letters and digits only.
                         [](const auto &info) {
                           std::string name = info.param.word[0] == '#' ? "Hash" + std::string(info.param.word + 1)
                                                                        : std::string(info.param.word);
                           name += std::string("On") + info.param.side;
                           for (char &ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch)))
                               ch = '_';
                           return name;
                         });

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
  const FindResult r = index.Find("#7 U9.2 R12");
  s->Marks.Found.push_back({kFoundColors[0], r.all.pins, r.all.nails, r.all.boxes});
  s->Marks.TracedPins = index.NetPins("N162");
  test::RecordingSurface rec;
  DrawBoard(*s, rec);
  const std::vector<std::string> shapes = rec.Shapes();
  auto has = [&shapes](const std::string &shape) {
    return std::find(shapes.begin(), shapes.end(), shape) != shapes.end();
  };
  // Markers are 20 pixels at Scale 1024: pin U9.2 at (120, 100).
  EXPECT_TRUE(has("Ellipse 116 104 144 76 d2a0fa w2")); // found, 4 pixels clear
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
  EXPECT_NE(std::find(bottom.begin(), bottom.end(), "Rectangle 285 265 354 314 d2a0fa w2"), bottom.end());
  EXPECT_NE(std::find(bottom.begin(), bottom.end(), "Ellipse 896 904 924 876 d2a0fa w2"), bottom.end());
}

// Each group in its own colour, in order, so that the later of two rings on
// one item shows; frames (the chosen part's too) before every ring, so that
// no frame covers a ring.
TEST(Overlay, FramesFirstThenEachGroupsRingsInOrderThenTheChosenItemsRings) {
  auto s = Board();
  s->Marks.Found.push_back({0x00010203, {1, 2}, {}, {}});
  s->Marks.Found.push_back({0x00040506, {2}, {1}, {}});
  s->Marks.Chosen = {kChosenColor, {}, {}, {1}};
  test::RecordingSurface rec;
  DrawOverlay(*s, rec);
  std::vector<std::string> shapes = rec.Shapes();
  char chosen[16];
  std::snprintf(chosen, sizeof chosen, "%06x", kChosenColor);
  // Pins U9.1 (100, 100) and U9.2 (120, 100), nail 163 (160, 140); U9's box
  // (90..170, 80..110) drawn at (89..190, 59..110), framed 4 pixels out.
  EXPECT_EQ(shapes,
            (std::vector<std::string>{std::string("Rectangle 85 55 194 114 ") + chosen + " w2",
                                      "Ellipse 96 104 124 76 010203 w2", "Ellipse 116 104 144 76 010203 w2",
                                      "Ellipse 116 104 144 76 040506 w2", "Ellipse 156 144 184 116 040506 w2"}));
}

TEST(Overlay, NothingMarkedDrawsNothingMore) {
  auto s = Board();
  test::RecordingSurface plain, marked;
  DrawBoard(*s, plain);
  s->Marks.Found.push_back({kFoundColors[1], {5}, {}, {}}); // a bottom pin, while the top is shown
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
  // A one-pixel pen: thousands of flags stay within a redraw.
  EXPECT_NE(std::find(r.calls.begin(), r.calls.end(), std::string("LineTo 180 68 ") + flag + " w1"), r.calls.end());
}

} // namespace
} // namespace kelvo
