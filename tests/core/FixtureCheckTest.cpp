// The fixture's own data checked: each kind of finding on a small board made
// for it, boards that must give none, the limits on long lists, and the JSON
// shape of the result.
#include "search/FixtureCheck.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "BoardWriter.h"
#include "DemoBoard.h"
#include "support/BoardInMemory.h"

namespace kelvo {
namespace {

using Slots = std::vector<std::uint32_t>;

// Both sides inside 0..10000 x 0..5000 (the outlines left open: the last
// point joins the first). Top: U1 (box 1), pins U1.1 (slot 1, GND, probe 1)
// and U1.2 (slot 2, VCC, probe 2), nails 1 and 2. Bottom: R1 (box 2), pins
// R1.1 (slot 3, GND, probe 1) and R1.2 (slot 4, SIG, probe 3), nail 3.
BoardDescription CleanBoard() {
  // The outline points of the two sides are interleaved; each side's points, taken in order, run
  // (0,0), (10000,0), (10000,5000), (0,5000).
  BoardDescription b;
  b.BaseScale = 12000;
  b.Outline = {MakeOutlinePoint(0, 0, "T"),        MakeOutlinePoint(0, 0, "B"),    MakeOutlinePoint(10000, 0, "T"),
               MakeOutlinePoint(10000, 5000, "T"), MakeOutlinePoint(0, 5000, "T"), MakeOutlinePoint(10000, 0, "B"),
               MakeOutlinePoint(10000, 5000, "B"), MakeOutlinePoint(0, 5000, "B")};
  // R1's box is given with its corners reversed (3200,2100 to 3000,2000). Because this board must
  // give no finding, the check has to count R1's pins at 3050..3150 x 2050 as inside the box
  // whatever the order of the corners.
  b.Parts = {MakePart("U1", 1000, 1000, 1400, 1350, "T"), MakePart("R1", 3200, 2100, 3000, 2000, "B")};
  // Probe 1 sits on GND on both sides and each other probe on a single net, so no probe is wired
  // to two nets. Pin slots count from 1 in this order.
  b.Pins = {MakePin("U1", 1, 1100, 1300, "T", "GND", 1), MakePin("U1", 2, 1300, 1300, "T", "VCC", 2),
            MakePin("R1", 1, 3050, 2050, "B", "GND", 1), MakePin("R1", 2, 3150, 2050, "B", "SIG", 3)};
  // Nails 1 and 2 are 200 apart, well clear of each other. Each probe 1..3 has exactly one nail,
  // so every pin is reached.
  b.Nails = {MakeNail(1, 1100, 1500, "T"), MakeNail(2, 1300, 1500, "T"), MakeNail(3, 3150, 2300, "B")};
  return b;
}

// Builds the state the check reads from the description, then runs the check on it. Each test that
// edits a copy of the clean board goes through here.
CheckResult Check(const BoardDescription &b) { return CheckFixture(*test::StateOf(b)); }

TEST(FixtureCheck, CleanBoardGivesNoFindingAndCountsItsCoverage) {
  const CheckResult r = Check(CleanBoard());
  for (const Finding &f : r.findings)
    ADD_FAILURE() << CheckKindId(f.kind) << ": " << f.text;
  EXPECT_FALSE(HasWiringFault(r));
  EXPECT_EQ(CheckExitStatus(r), 0);
  const Coverage &c = r.coverage;
  EXPECT_EQ(c.top.nets, 2u);    // GND, VCC
  EXPECT_EQ(c.bottom.nets, 2u); // GND, SIG
  // GND appears on both sides but counts once for the board: 2 + 2 - 1 = 3.
  EXPECT_EQ(c.board.nets, 3u);
  EXPECT_EQ(c.board.netsWithProbe, 3u);
  EXPECT_EQ(c.top.pins, 2u);
  EXPECT_EQ(c.board.pinsReached, 4u);
  EXPECT_EQ(c.top.nails, 2u);
  EXPECT_EQ(c.bottom.nails, 1u);
  EXPECT_EQ(CoverageLine(c.board), "3 nets, 3 with a probe; 4 pins, 4 reached; 3 nails");
}

// Coverage keeps three counts apart: pins on a net, pins with a probe, and pins whose probe has a
// nail.
TEST(FixtureCheck, CoverageCountsWhatNoNailReaches) {
  BoardDescription b = CleanBoard();
  b.Nails.pop_back(); // probe 3 (R1.2 on SIG, bottom) loses its nail
  // Probe 0 means the pin has no probe, so N5 becomes a net without one.
  b.Pins.push_back(MakePin("R1", 3, 3100, 2050, "B", "N5", 0));
  const Coverage c = Check(b).coverage;
  EXPECT_EQ(c.bottom.pins, 3u);
  EXPECT_EQ(c.bottom.pinsWithProbe, 2u);
  // Only R1.1 is reached. Its probe 1 has its nail on the top side, so a pin is reached through
  // its probe number whatever side the nail is on.
  EXPECT_EQ(c.bottom.pinsReached, 1u);
  EXPECT_EQ(c.bottom.nets, 3u);          // GND, SIG, N5
  EXPECT_EQ(c.bottom.netsWithProbe, 2u); // N5 has none
  EXPECT_EQ(c.top.pinsReached, 2u);
  EXPECT_EQ(c.board.nets, 4u);
  EXPECT_EQ(c.board.netsWithProbe, 3u);
}

// One fault made in the clean board, and the one finding it must give.
struct Case {
  const char *name;
  std::function<void(BoardDescription &)> make;
  CheckKind kind;
  // Expected 1-based slots of the items the finding names: into Pins, Nails and Parts
  // respectively.
  Slots pins, nails, boxes;
  std::vector<std::string> nets;
  Slots probes;
  const char *text; // what the line says, in part
};

// Lets gtest print a case by its name instead of dumping the struct's bytes.
std::ostream &operator<<(std::ostream &os, const Case &c) { return os << c.name; }

const Case kCases[] = {
    {"ProbeWiredToTwoNets",
     [](BoardDescription &b) { b.Pins.push_back(MakePin("R1", 3, 3100, 2050, "B", "SIG", 2)); },
     CheckKind::ProbeOnTwoNets,
     {2, 5},
     {2},
     {},
     {"SIG", "VCC"},
     {2},
     "Probe 2 is wired to 2 nets: SIG (1 pin), VCC (1 pin)"},
    {"NetWithoutProbe",
     [](BoardDescription &b) { b.Pins.push_back(MakePin("R1", 3, 3100, 2050, "B", "N5", 0)); },
     CheckKind::NetWithoutProbe,
     {5},
     {},
     {},
     {"N5"},
     {},
     "Net N5 has no probe: 1 pin untestable"},
    {"PinWithNeitherNetNorProbe",
     [](BoardDescription &b) { b.Pins.push_back(MakePin("R1", 3, 3100, 2050, "B", "", 0)); },
     CheckKind::PinsWithoutNet,
     {5},
     {},
     {},
     {},
     {},
     "1 pin has neither net nor probe"},
    // 70000 cut to 16 bits is 4464: no nail of that number may stand in.
    {"ProbeBeyondAnyNailNumber",
     [](BoardDescription &b) {
       b.Pins.push_back(MakePin("R1", 3, 3100, 2050, "B", "SIG", 70000));
       // Pin slot 6 keeps nail 4464 wired to a pin, so that nail gives no NailWithoutPin finding.
       // The one finding left is then the one for probe 70000, naming pin 5 only.
       b.Pins.push_back(MakePin("R1", 4, 3100, 2080, "B", "SIG", 4464));
       b.Nails.push_back(MakeNail(4464, 3100, 2300, "B"));
     },
     CheckKind::ProbeWithoutNail,
     {5},
     {},
     {},
     {"SIG"},
     {70000},
     "Probe 70000 has no nail: 1 pin unreached (net SIG)"},
    {"NailWiredToNoPin",
     [](BoardDescription &b) { b.Nails.push_back(MakeNail(7, 5000, 1000, "T")); },
     CheckKind::NailWithoutPin,
     {},
     {4},
     {},
     {},
     {7},
     "Nail 7 is wired to no pin"},
    {"TwoNailsOfOneNumber",
     [](BoardDescription &b) { b.Nails.push_back(MakeNail(1, 6000, 1000, "B")); },
     CheckKind::DuplicateNail,
     {},
     {1, 4},
     {},
     {},
     {1},
     "2 nails carry number 1 (1 top, 1 bottom)"},
    {"NailsCloserThanAMarker",
     [](BoardDescription &b) {
       // Now dx is 19.5 and dy is 15 from nail 1 at (1100, 1500). In NailsOneMarkerApart below, dx
       // is exactly 20 and nothing is found.
       b.Nails[1].X = 1119.5;
       b.Nails[1].Y = 1485;
     },
     CheckKind::NailsTooClose,
     {},
     {1, 2},
     {},
     {},
     {1, 2},
     "2 nails overlap on the top side: 1, 2"},
    {"SideWithItemsButNoOutline",
     [](BoardDescription &b) { b.Outline.resize(5); },
     CheckKind::NoOutline,
     {},
     {},
     {},
     {},
     {},
     "The bottom side has 4 items but no outline around them"},
    {"PinOutsideItsSidesOutline",
     [](BoardDescription &b) { b.Pins[3].Y = 2050 + 3000; },
     CheckKind::OutsideOutline,
     {4},
     {},
     {},
     {},
     {},
     "1 pin lies outside the bottom outline"},
    // Inside the top outline, but on the bottom the outline is smaller.
    {"NailOutsideItsOwnSidesOutline",
     [](BoardDescription &b) {
       // The bottom outline shrinks to y 0..2000, which leaves nail 3 at y 2300 outside it.
       b.Outline[6] = MakeOutlinePoint(10000, 2000, "B");
       b.Outline[7] = MakeOutlinePoint(0, 2000, "B");
       // R1's pins and box move inside the smaller outline too, so the nail is the only item
       // outside.
       b.Pins[2].Y = b.Pins[3].Y = 1950;
       b.Parts[1].Y1 = 1900;
       b.Parts[1].Y2 = 1990;
     },
     CheckKind::OutsideOutline,
     {},
     {3},
     {},
     {},
     {},
     "1 nail lies outside the bottom outline"},
    {"PartWithPinsOnBothSides",
     [](BoardDescription &b) { b.Pins.push_back(MakePin("U1", 3, 1200, 1300, "B", "GND", 1)); },
     CheckKind::PartOnBothSides,
     {1, 2, 5},
     {},
     {},
     {},
     {},
     "Part U1 has pins on both sides: 2 top, 1 bottom"},
    {"BoxAwayFromItsPins",
     [](BoardDescription &b) {
       // The box now lies at x 6000..6200, away from R1's pins at 3050 and 3150. The finding names
       // both pins and box slot 2.
       b.Parts[1].X1 = 6000;
       b.Parts[1].X2 = 6200;
     },
     CheckKind::BoxWithoutPin,
     {3, 4},
     {},
     {2},
     {},
     {},
     "The bottom box of R1 holds none of its 2 pins"},
    {"ItemOfNeitherSide",
     [](BoardDescription &b) { b.Nails[2].Side = "b"; },
     CheckKind::NoSide,
     {},
     {3},
     {},
     {},
     {},
     "1 nail is on neither side (T or B) and never drawn"},
};

class FixtureCheckFinds : public testing::TestWithParam<Case> {};

TEST_P(FixtureCheckFinds, ExactlyTheFaultMadeInACleanBoard) {
  const Case &c = GetParam();
  BoardDescription b = CleanBoard();
  // Each case edits its own fresh clean board, so no change carries over to the next case.
  c.make(b);
  const CheckResult r = Check(b);
  // This is an ASSERT so that findings[0] is never read from an empty list. The message shows the
  // first finding's text, or "none".
  ASSERT_EQ(r.findings.size(), 1u) << (r.findings.empty() ? "none" : r.findings[0].text);
  const Finding &f = r.findings[0];
  EXPECT_EQ(f.kind, c.kind) << f.text;
  EXPECT_EQ(f.items.pins, c.pins);
  EXPECT_EQ(f.items.nails, c.nails);
  EXPECT_EQ(f.items.boxes, c.boxes);
  EXPECT_EQ(f.nets, c.nets);
  EXPECT_EQ(f.probes, c.probes);
  EXPECT_EQ(f.text, c.text);
  // totals is indexed by kind and counts findings of that kind whether or not each one is listed.
  EXPECT_EQ(r.totals[static_cast<std::size_t>(c.kind)], 1u);
  EXPECT_EQ(HasWiringFault(r), SeverityOf(c.kind) == Severity::WiringFault);
  // Exit status is 5 when the findings include a wiring fault and 0 otherwise, even when other
  // findings are present.
  EXPECT_EQ(CheckExitStatus(r), SeverityOf(c.kind) == Severity::WiringFault ? 5 : 0);
}

// The name generator makes each case's name part of the test name, so the names must be unique and
// valid identifiers.
INSTANTIATE_TEST_SUITE_P(EachKind, FixtureCheckFinds, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });

// What looks like a fault at a glance but is how real fixtures are made.
struct NearMiss {
  const char *name;
  std::function<void(BoardDescription &)> make;
};

std::ostream &operator<<(std::ostream &os, const NearMiss &c) { return os << c.name; }

const NearMiss kNearMisses[] = {
    {"NailsOneMarkerApart", [](BoardDescription &b) { b.Nails[1].X = 1120; }},
    {"NailsOfTwoSidesOnOneSpot", [](BoardDescription &b) { b.Nails[2] = MakeNail(3, 1100, 1500, "B"); }},
    {"PinOnTheOutline", [](BoardDescription &b) { b.Pins[3].Y = 5000 + 15; }},
    {"ConnectorOverhangingTheEdge",
     [](BoardDescription &b) {
       // The box reaches past the board edge at x 10000 to 10300, but its pins at 9950 stay
       // inside. Unlike the wholly-off box tested below, this gives no finding.
       b.Parts[1].X1 = 9900;
       b.Parts[1].X2 = 10300;
       b.Pins[2].X = b.Pins[3].X = 9950;
     }},
    // The body is 350 high: pads up to half of that beyond it are its own.
    {"PadsBesideTheBody", [](BoardDescription &b) { b.Pins[0].Y = b.Pins[1].Y = 1350 + 170; }},
    {"ThroughHoleBodyOnTopPinsBelow", [](BoardDescription &b) { b.Parts[1].Side = "T"; }},
    {"BoxOfAPartWithNoPins",
     [](BoardDescription &b) { b.Parts.push_back(MakePart("H1", 8000, 4000, 8100, 4100, "T")); }},
    {"PinWithAProbeButNoNet", [](BoardDescription &b) { b.Pins[3].Net = ""; }},
    {"ProbeOnOneNetManyPins",
     [](BoardDescription &b) { b.Pins.push_back(MakePin("R1", 3, 3100, 2050, "B", "GND", 1)); }},
    {"EmptySideWithoutOutline",
     [](BoardDescription &b) {
       // Resizing to 5 keeps the four top points and a single bottom one. Removing R1's two pins,
       // its box and nail 3 leaves the bottom side with no items. Compare
       // SideWithItemsButNoOutline, where those 4 items stay and a finding results.
       b.Outline.resize(5);
       b.Pins.resize(2);
       b.Parts.resize(1);
       b.Nails.resize(2);
     }},
};

class FixtureCheckLeavesAlone : public testing::TestWithParam<NearMiss> {};

// The test passes only when no finding at all is given, and each unexpected finding is reported by
// its kind id and text.
TEST_P(FixtureCheckLeavesAlone, WhatRealFixturesDo) {
  BoardDescription b = CleanBoard();
  GetParam().make(b);
  for (const Finding &f : Check(b).findings)
    ADD_FAILURE() << CheckKindId(f.kind) << ": " << f.text;
}

INSTANTIATE_TEST_SUITE_P(NearMisses, FixtureCheckLeavesAlone, testing::ValuesIn(kNearMisses),
                         [](const testing::TestParamInfo<NearMiss> &info) { return std::string(info.param.name); });

TEST(FixtureCheck, BoxWhollyOffTheBoardIsOutsideButOneReachingOntoItIsNot) {
  BoardDescription b = CleanBoard();
  // The box spans x 10100..10300, wholly past the outline's right edge at 10000.
  b.Parts[1] = MakePart("R1", 10100, 2000, 10300, 2100, "B");
  b.Pins[2].X = 10150; // its pins with it: the box still holds them
  b.Pins[3].X = 10250;
  const CheckResult r = Check(b);
  ASSERT_EQ(r.findings.size(), 1u);
  EXPECT_EQ(r.findings[0].kind, CheckKind::OutsideOutline);
  EXPECT_EQ(r.findings[0].items.boxes, Slots{2});
  EXPECT_EQ(r.findings[0].items.pins, (Slots{3, 4}));
  EXPECT_EQ(r.findings[0].text, "2 pins and 1 box lie outside the bottom outline");
}

// Expects wiring faults first, then the other kinds in a fixed order, and a stable order within
// each kind.
TEST(FixtureCheck, FindingsAreGroupedByKindFaultsFirstInAFixedOrder) {
  BoardDescription b = CleanBoard();
  b.Nails.push_back(MakeNail(9, 5000, 1000, "T"));              // a nail wired to nothing
  b.Pins.push_back(MakePin("C10", 1, 500, 500, "T", "N10", 0)); // nets without probe, N10 after N2
  b.Pins.push_back(MakePin("C2", 1, 600, 500, "T", "N2", 0));
  b.Pins.push_back(MakePin("C3", 1, 700, 500, "T", "A", 3)); // probe 3: SIG and A
  b.Pins.push_back(MakePin("C4", 1, 800, 500, "T", "B", 1)); // probe 1: GND and B
  b.Parts = {};
  const CheckResult r = Check(b);
  std::vector<std::string> got;
  for (const Finding &f : r.findings)
    got.push_back(std::string(CheckKindId(f.kind)) + " " + f.text.substr(0, f.text.find(':')));
  // Probes come in rising number. Net names compare by their numbers, so N2 comes before N10,
  // though a plain string compare would put "N10" first.
  const std::vector<std::string> want = {
      "probe-on-two-nets Probe 1 is wired to 2 nets", "probe-on-two-nets Probe 3 is wired to 2 nets",
      "net-without-probe Net N2 has no probe",        "net-without-probe Net N10 has no probe",
      "nail-without-pin Nail 9 is wired to no pin",
  };
  EXPECT_EQ(got, want);
  EXPECT_TRUE(HasWiringFault(r));
}

TEST(FixtureCheck, LongListsAreCutButTheirCountsStayExact) {
  BoardDescription b = CleanBoard();
  // 1500 nets without a probe, and one net of 1200 pins without one.
  for (int i = 0; i < 1500; ++i)
    b.Pins.push_back(MakePin("J1", 1, 5000, 3000, "T", ("X" + std::to_string(i)).c_str(), 0));
  for (int i = 0; i < 1200; ++i)
    b.Pins.push_back(MakePin("J2", 1, 5000, 3000, "T", "BIG", 0));
  const CheckResult r = Check(b);
  // The total stays exact at 1500 X nets plus BIG, even though the listed findings are cut.
  EXPECT_EQ(r.totals[static_cast<std::size_t>(CheckKind::NetWithoutProbe)], 1501u);
  std::size_t listed = 0;
  const Finding *big = nullptr;
  for (const Finding &f : r.findings)
    if (f.kind == CheckKind::NetWithoutProbe) {
      ++listed;
      if (f.nets == std::vector<std::string>{"BIG"})
        big = &f;
    }
  // Only kMostFindingsPerKind findings of this kind are listed. BIG must be among them because it
  // sorts first.
  EXPECT_EQ(listed, kMostFindingsPerKind);
  ASSERT_NE(big, nullptr); // "BIG" sorts before every "X…"
  EXPECT_EQ(big->pinCount, 1200u);
  // The pin list is cut to kMostListed, while pinCount and the text keep the full 1200.
  EXPECT_EQ(big->items.pins.size(), kMostListed);
  // The 4 clean pins and the 1500 X pins come first, so BIG's first pin is slot 5 + 1500 = 1505.
  EXPECT_EQ(big->items.pins.front(), 5u + 1500u);
  EXPECT_EQ(big->text, "Net BIG has no probe: 1200 pins untestable");
}

TEST(FixtureCheck, HostileNumbersAndNamesNeitherCrashNorBreakALine) {
  BoardDescription b = CleanBoard();
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  // The new nails are slots 4 and 5, one with a NaN x and one with huge coordinates. Both must be
  // reported as outside the outline.
  b.Nails.push_back(MakeNail(1, nan, 1500, "T"));
  b.Nails.push_back(MakeNail(2, 1e300, -1e300, "T"));
  // This pin has an infinite x and a net name holding a newline. The pin must land in the outside
  // list, and no finding text may carry the newline.
  b.Pins.push_back(MakePin("U1", 9, inf, 1300, "T", "A\nB", 0));
  // Slot 5 is a bottom point, (10000, 0). A NaN there must lead to a NoOutline finding rather than
  // a crash.
  b.Outline[5] = MakeOutlinePoint(nan, 5000, "B");
  const CheckResult r = Check(b);
  bool noOutline = false, outside = false;
  for (const Finding &f : r.findings) {
    EXPECT_EQ(f.text.find('\n'), std::string::npos) << f.text;
    noOutline |= f.kind == CheckKind::NoOutline;
    if (f.kind == CheckKind::OutsideOutline) {
      outside = true;
      EXPECT_EQ(f.items.nails, (Slots{4, 5}));
      EXPECT_EQ(f.items.pins, Slots{5});
    }
  }
  EXPECT_TRUE(noOutline);
  EXPECT_TRUE(outside);
}

TEST(FixtureCheck, FullCapacityBoardGivesNoFinding) {
  const CheckResult r = Check(MakeFullCapacityBoard());
  // At most five findings are reported, to keep a failure's output short.
  for (std::size_t k = 0; k < r.findings.size() && k < 5; ++k)
    ADD_FAILURE() << CheckKindId(r.findings[k].kind) << ": " << r.findings[k].text;
  EXPECT_EQ(r.coverage.board.pins, kPinCapacity);
  EXPECT_EQ(r.coverage.board.pinsReached, kPinCapacity);
  EXPECT_EQ(r.coverage.board.nets, 9000u);
  EXPECT_EQ(r.coverage.board.nails, kNailCapacity);
}

// The demo board leaves a nail out under some nets, on purpose; nothing
// else about it is wrong.
TEST(FixtureCheck, DemoBoardFindsOnlyTheProbesItLeftWithoutANail) {
  const BoardDescription demo = MakeDemoBoard();
  const CheckResult r = Check(demo);
  std::size_t unreached = 0;
  for (const Finding &f : r.findings) {
    EXPECT_EQ(f.kind, CheckKind::ProbeWithoutNail) << f.text;
    unreached += f.pinCount;
  }
  EXPECT_GT(r.findings.size(), 0u);
  // Every pin is either reached or counted in exactly one ProbeWithoutNail finding's pinCount, so
  // the two add up to the board's pin total.
  EXPECT_EQ(r.coverage.board.pinsReached + unreached, r.coverage.board.pins);
}

TEST(FixtureCheck, ReportNamesEachItemAndCarriesTheExitStatus) {
  BoardDescription b = CleanBoard();
  // Adds pin slot 5, R1.3, on SIG with probe 2, which puts probe 2 on both VCC and SIG.
  b.Pins.push_back(MakePin("R1", 3, 3100, 2050, "B", "SIG", 2));
  const auto s = test::StateOf(b);
  const CheckReport report = MakeCheckReport(*s, CheckFixture(*s), "/boards/PSU");
  EXPECT_EQ(report.board, "/boards/PSU");
  EXPECT_TRUE(report.wiringFault);
  EXPECT_EQ(report.exitStatus, 5);
  ASSERT_EQ(report.findings.size(), 1u);
  const ReportFinding &f = report.findings[0];
  EXPECT_STREQ(f.kind, "probe-on-two-nets");
  EXPECT_STREQ(f.severity, "wiring-fault");
  // Three items: probe 2's two pins, U1.2 and R1.3, and its one nail. Pins are listed in slot
  // order before nails.
  EXPECT_EQ(f.itemCount, 3u);
  ASSERT_EQ(f.items.size(), 3u);
  EXPECT_STREQ(f.items[0].type, "pin");
  EXPECT_EQ(f.items[0].name, "U1.2");
  EXPECT_STREQ(f.items[0].side, "T");
  EXPECT_EQ(f.items[1].name, "R1.3");
  EXPECT_STREQ(f.items[2].type, "nail");
  EXPECT_EQ(f.items[2].name, "2");
  EXPECT_EQ(f.probes, Slots{2});
}

TEST(FixtureCheck, KindIdsAreDistinctAndOnlyTheTwoNetProbeIsAWiringFault) {
  // Checks every kind from 0 up to kCheckKindCount. Ids must differ pairwise, since the report
  // uses them as its kind strings.
  for (std::size_t a = 0; a < kCheckKindCount; ++a) {
    const auto kind = static_cast<CheckKind>(a);
    EXPECT_EQ(SeverityOf(kind) == Severity::WiringFault, kind == CheckKind::ProbeOnTwoNets);
    for (std::size_t b = a + 1; b < kCheckKindCount; ++b)
      EXPECT_STRNE(CheckKindId(kind), CheckKindId(static_cast<CheckKind>(b)));
  }
}

} // namespace
} // namespace kelvo
