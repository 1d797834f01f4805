/*
 * Tests integer conversion and the highlight marking run by the board searches. StrToInt is
 * checked against accepted and rejected spellings, including the exact error text of a rejection.
 * Marking tests build a board with MakeState, whose records all start in color 5 and which puts a
 * sentinel record just past each count. They run searches through RunSearch and compare nail, pin
 * and box colors and the current side against tables. In those tables line one marks in code 13,
 * line two in 17 and line three in 16. A last group checks MarkProbes and MarkComponentPins
 * against plain index-order scans on a crowded random board.
 */
#include "search/Marking.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "BoardWriter.h"
#include "support/BoardInMemory.h"
#include "support/CaseNames.h"
#include "support/ScanMarking.h"

namespace kelvo {
namespace {

// ---------------------------------------------------------------------------
// Number conversion

struct Accepted {
  // Used both as the test name and as the only text printed for the case.
  const char *name;
  const char *text;
  std::int32_t value;
};

// gtest calls this to print a parameter, so a failure shows the case name rather than the struct's
// bytes.
void PrintTo(const Accepted &c, std::ostream *os) { *os << c.name; }

class NumberAccepted : public testing::TestWithParam<Accepted> {};

TEST_P(NumberAccepted, ConvertsToItsValue) { EXPECT_EQ(StrToInt(GetParam().text), GetParam().value); }

// Hex forms ($, x, X, 0x, 0X) take no sign and read up to 32 bits as a bit pattern, so $FFFFFFFF
// gives -1 and $80000000 gives INT_MIN. Decimal must fit int32 and may have one sign after leading
// blanks.
INSTANTIATE_TEST_SUITE_P(Syntax, NumberAccepted,
                         testing::Values(Accepted{"Zero", "0", 0},                          //
                                         Accepted{"Plain", "42", 42},                       //
                                         Accepted{"LeadingBlanks", "   42", 42},            // leading blanks
                                         Accepted{"PlusSign", "+5", 5},                     //
                                         Accepted{"Negative", "-7", -7},                    //
                                         Accepted{"BlanksThenMinus", "  -7", -7},           //
                                         Accepted{"MinusZero", "-0", 0},                    //
                                         Accepted{"LeadingZeros", "007", 7},                //
                                         Accepted{"LargestInt32", "2147483647", INT_MAX},   //
                                         Accepted{"SmallestInt32", "-2147483648", INT_MIN}, //
                                         Accepted{"DollarHex", "$1F", 31},                  //
                                         Accepted{"DollarHexLowerCase", "$1f", 31},         //
                                         Accepted{"XHex", "x1f", 31},                       //
                                         Accepted{"UpperXHex", "X1F", 31},                  //
                                         Accepted{"ZeroXHex", "0X1F", 31},                  //
                                         Accepted{"ZeroXMixedCase", "0xaB", 171},           //
                                         Accepted{"BlanksThenDollar", "  $10", 16},         //
                                         Accepted{"AllBitsSet", "$FFFFFFFF", -1},           // a 32-bit pattern
                                         Accepted{"TopBitOnly", "$80000000", INT_MIN},      //
                                         Accepted{"AllButTopBit", "$7fffffff", INT_MAX},    //
                                         Accepted{"NineHexDigits", "$000000001", 1}),       // leading zeros are no bits
                         test::ByCaseName());

// A spelling StrToInt must refuse; only the name and the typed text are needed, because the
// expected message is built from the text.
struct Rejected {
  const char *name;
  const char *text;
};
void PrintTo(const Rejected &c, std::ostream *os) { *os << c.name; }

class NumberRejected : public testing::TestWithParam<Rejected> {};

TEST_P(NumberRejected, FailsNamingTheItemAsTyped) {
  // Copied to a std::string so the expected message can quote exactly what was typed, including
  // the empty and blank-only items.
  const std::string item = GetParam().text;
  try {
    StrToInt(item);
    // Reached only if StrToInt returns. Any exception other than ConvertError leaves the try
    // block, and gtest reports it as a failure.
    FAIL() << "accepted '" << item << "'";
  } catch (const ConvertError &e) {
    // The item is quoted unchanged, blanks included. For example, BlankAfterTheDigits must report
    // '12 ' with its trailing blank.
    EXPECT_EQ(std::string(e.what()), "'" + item + "' is not a valid integer value");
  }
}

// Rejections cover trailing or inner blanks, a tab (only spaces count as leading blanks), a bare
// sign or prefix, a sign on a hex number, decimals outside int32 and hex needing 33 bits.
INSTANTIATE_TEST_SUITE_P(Syntax, NumberRejected,
                         testing::Values(Rejected{"Empty", ""},                     //
                                         Rejected{"BlanksOnly", "   "},             // blanks only
                                         Rejected{"BlankAfterTheDigits", "12 "},    // blank after the digits
                                         Rejected{"BlankBetweenDigits", " 1 2"},    //
                                         Rejected{"LetterAfterDigits", "7a"},       //
                                         Rejected{"PastInt32", "2147483648"},       // past int32
                                         Rejected{"BelowInt32", "-2147483649"},     //
                                         Rejected{"ElevenDigits", "99999999999"},   //
                                         Rejected{"PlusAlone", "+"},                //
                                         Rejected{"MinusAlone", "-"},               //
                                         Rejected{"TwoMinuses", "--1"},             //
                                         Rejected{"DollarAlone", "$"},              //
                                         Rejected{"XAlone", "x"},                   //
                                         Rejected{"ZeroXAlone", "0x"},              //
                                         Rejected{"NotAHexDigit", "$G"},            //
                                         Rejected{"ThirtyThreeBits", "$100000000"}, // 33 bits
                                         Rejected{"MinusBeforeHex", "-$1F"},        // no sign before a hex number
                                         Rejected{"PlusBeforeHex", "+0x1F"},        //
                                         Rejected{"MinusAfterDollar", "$-1"},       //
                                         Rejected{"BlankAfterZeroX", "0x 1"},       //
                                         Rejected{"TabBeforeDigits", "\t5"},        // a tab is not a blank
                                         Rejected{"DecimalPoint", "1.5"}),
                         test::ByCaseName());

// ---------------------------------------------------------------------------
// Boards filled in place. Slot count+1 of every array holds a sentinel that no
// operation may touch.

constexpr std::uint8_t kSentinel = 99;

// The records of one board. They land in the state's arrays in the order given, read back from
// index 1 upward.
struct Records {
  std::vector<Nail> nails;
  std::vector<Pin> pins;
  std::vector<PartBox> parts;
};

std::unique_ptr<BoardState> MakeState(const Records &r) {
  BoardDescription b;
  b.Nails = r.nails;
  b.Pins = r.pins;
  b.Parts = r.parts;
  // StateOf sets the counts, and the sentinels below are placed from those counts.
  auto s = kelvo::test::StateOf(b);
  // Each sentinel sits at count+1 with color 99, one past the last slot the color readers visit.
  // An operation that writes one slot too far changes it, and ExpectSentinelsUntouched then fails.
  s->Nails[s->NailCount + 1] = MakeNail(1, 0, 0, "T", kSentinel);
  s->Pins[s->PinCount + 1] = MakePin("U1", 1, 0, 0, "T", "N", 1, kSentinel);
  s->Parts[s->PartCount + 1] = MakePart("U1", 0, 0, 1, 1, "T", kSentinel);
  return s;
}

// Every record made by these helpers starts in color 5. That value is given neither by a reset (1
// or 3) nor by a search code (13, 16, 17), so a record nothing touched stays recognisable.
Nail NailOf(std::uint16_t number, const char *side) { return MakeNail(number, 0, 0, side, 5); }
Pin PinOf(const char *part, std::uint16_t pinNo, const char *side, std::uint32_t probe) {
  return MakePin(part, pinNo, 0, 0, side, "NET", probe, 5);
}
PartBox Box(const char *name, const char *side) { return MakePart(name, 0, 0, 10, 10, side, 5); }

// Reads slots 1 through NailCount, so the sentinel at NailCount+1 is left out. PinColors and
// BoxColors do the same for their arrays.
std::vector<int> NailColors(const BoardState &s) {
  std::vector<int> v;
  for (std::size_t k = 1; k <= s.NailCount; ++k)
    v.push_back(s.Nails[k].Color);
  return v;
}
std::vector<int> PinColors(const BoardState &s) {
  std::vector<int> v;
  for (std::size_t k = 1; k <= s.PinCount; ++k)
    v.push_back(s.Pins[k].Color);
  return v;
}
std::vector<int> BoxColors(const BoardState &s) {
  std::vector<int> v;
  for (std::size_t k = 1; k <= s.PartCount; ++k)
    v.push_back(s.Parts[k].Color);
  return v;
}

// Run after each operation under test to prove it wrote nothing past the counts.
void ExpectSentinelsUntouched(const BoardState &s) {
  EXPECT_EQ(s.Nails[s.NailCount + 1].Color, kSentinel);
  EXPECT_EQ(s.Pins[s.PinCount + 1].Color, kSentinel);
  EXPECT_EQ(s.Parts[s.PartCount + 1].Color, kSentinel);
}

using MarkFn = void (*)(BoardState &, std::string, std::uint8_t);

// One search as the dialogs run it after the home view: reset, then each
// non-empty entry line with its code, stopping at the first conversion error.
// The search as a dialog's OK runs it: the home view shown first, then the
// three lines with their codes. What the home view found still marked is
// kept for the test that looks at the order.
std::string RunSearch(BoardState &s, MarkFn mark, const std::array<const char *, 3> &lines,
                      std::vector<int> *pinsAtHome = nullptr) {
  int homeViews = 0;
  // The lambda is the home-view callback. It counts its calls and, when asked, copies the pin
  // colors at that moment, which comes before any reset.
  const std::optional<std::string> error = RunHighlightSearch(s, {lines[0], lines[1], lines[2]}, mark, [&] {
    ++homeViews;
    if (pinsAtHome)
      *pinsAtHome = PinColors(s);
  });
  // Each search must show the home view exactly once, including when a line fails or all three
  // lines are empty.
  EXPECT_EQ(homeViews, 1);
  // An empty string means the search finished without error, which matches how SearchCase::error
  // is written.
  return error.value_or("");
}

struct SearchCase {
  const char *name;
  std::array<const char *, 3> lines;
  // Expected colors in index order from slot 1, one entry per record of the board the case runs
  // on.
  std::vector<int> nails;
  std::vector<int> pins;
  std::vector<int> boxes;
  // Expected text of CurSide after the search, "T" or "B".
  const char *side;
  const char *error; // "" when the search completes
};

// Prints the name and all three lines, so a failing case shows its input.
void PrintTo(const SearchCase &c, std::ostream *os) {
  *os << c.name << " {\"" << c.lines[0] << "\", \"" << c.lines[1] << "\", \"" << c.lines[2] << "\"}";
}

// Supplies each instantiated case's name as its test-name suffix, so names must be unique and
// valid identifiers.
std::string CaseName(const testing::TestParamInfo<SearchCase> &info) { return info.param.name; }

// Runs one case on a freshly made board and checks the error, all three color lists, the side and
// the sentinels.
void ExpectOutcome(BoardState &s, MarkFn mark, const SearchCase &c) {
  const std::string error = RunSearch(s, mark, c.lines);
  EXPECT_EQ(error, c.error);
  EXPECT_EQ(NailColors(s), c.nails);
  EXPECT_EQ(PinColors(s), c.pins);
  EXPECT_EQ(BoxColors(s), c.boxes);
  EXPECT_EQ(s.CurSide.Str(), c.side);
  ExpectSentinelsUntouched(s);
}

// ---------------------------------------------------------------------------
// ResetHighlights

TEST(ResetHighlights, UnmarksNailsAndPinsAsOneAndBoxesAsThreeWithinTheCounts) {
  // Nails and pins go to 1 and boxes to 3 whatever their side or earlier color (here 5).
  auto s = MakeState({{NailOf(1, "T"), NailOf(2, "B")}, {PinOf("U1", 1, "T", 1)}, {Box("U1", "T"), Box("R1", "B")}});
  ResetHighlights(*s);
  EXPECT_EQ(NailColors(*s), (std::vector<int>{1, 1}));
  EXPECT_EQ(PinColors(*s), (std::vector<int>{1}));
  EXPECT_EQ(BoxColors(*s), (std::vector<int>{3, 3}));
  ExpectSentinelsUntouched(*s);
}

// The home view comes first and is shown with the old marks; then every mark
// goes, then the lines mark in their codes. A bad item ends the marking there
// and is reported; what came before it stays.
TEST(HighlightSearch, ShowsTheHomeViewThenResetsThenMarksLineByLine) {
  auto s = MakeState({{NailOf(1, "T"), NailOf(2, "B")}, {PinOf("U1", 1, "T", 1), PinOf("U1", 2, "B", 2)}, {}});
  // Pin 2 carries code 16 beforehand, so the test can see that the home view still shows the old
  // marks.
  s->Pins[2].Color = 16;
  // A nonzero rotation, which the search must bring back to 0.
  s->Rotation = 1;
  std::vector<int> atHome;
  EXPECT_EQ(RunSearch(*s, &MarkProbes, {"", "2", "1,x,2"}, &atHome), "'x' is not a valid integer value");
  // At the home view pin 1 still has its initial 5 and pin 2 its 16, so nothing had been reset
  // yet.
  EXPECT_EQ(atHome, (std::vector<int>{5, 16}));
  EXPECT_EQ(s->Rotation, 0);
  EXPECT_EQ(PinColors(*s), (std::vector<int>{16, 17}));
  EXPECT_EQ(NailColors(*s), (std::vector<int>{16, 17}));
}

TEST(ResetHighlights, EmptyBoardTouchesNothing) {
  // With no records every count is zero, so the sentinels sit at slot 1. A reset that writes slot
  // 1 regardless of the count would be caught.
  auto s = MakeState({});
  ResetHighlights(*s);
  ExpectSentinelsUntouched(*s);
}

// ---------------------------------------------------------------------------
// Probe search

std::unique_ptr<BoardState> ProbeBoard() {
  // Nails and pins share probe numbers so a single typed number can hit several records. Boxes are
  // found through the part names of the matched pins.
  return MakeState({
      {
          NailOf(1, "T"),     // 1
          NailOf(2, "T"),     // 2
          NailOf(3, "B"),     // 3
          NailOf(65535, "B"), // 4
          NailOf(1, "B"),     // 5  a second nail carrying probe 1
          NailOf(7, "B"),     // 6
          NailOf(9, "B"),     // 7  no pin on its probe
      },
      {
          PinOf("U1", 1, "T", 1),     // 1
          PinOf("U1", 2, "T", 2),     // 2
          PinOf("R5", 1, "B", 3),     // 3
          PinOf("R5", 2, "B", 65535), // 4
          PinOf("C9", 1, "T", 65537), // 5  beyond any nail number
          PinOf("Q2", 1, "T", 8),     // 6  its box is named in lower case
          PinOf("K4", 1, "T", 7),     // 7
          PinOf("U1", 3, "T", 1),     // 8
      },
      {
          Box("U1", "T"),   // 1
          Box("R5", "B"),   // 2
          Box("C9", "T"),   // 3
          Box("q2", "T"),   // 4
          Box("U1", "B"),   // 5  a second box of U1
          Box("K4", "T"),   // 6
          Box("IDLE", "T"), // 7  no pin on any probe
      },
  });
}

class ProbeSearch : public testing::TestWithParam<SearchCase> {};

// For "1,2,3", code 13 goes to nails 1, 2, 3 and 5, to pins 1, 2, 3 and 8, and to both U1 boxes
// and R5's box. In these cases the side ends on that of the last record marked, with pins and
// boxes after nails. So "7" ends T from K4 although nail 6 is on B, and "9", which hits a nail
// alone, ends B.
TEST_P(ProbeSearch, MarksNailsPinsAndTheirBoxes) {
  auto s = ProbeBoard();
  ExpectOutcome(*s, &MarkProbes, GetParam());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Lists, ProbeSearch,
    testing::Values(
        //         name                       line 1 / line 2 / line 3  nails                        pins                           boxes                      side  error
        SearchCase{"ThreeProbes",             {"1,2,3", "", ""},     {13, 13, 13, 1, 13, 1, 1},  {13, 13, 13, 1, 1, 1, 1, 13},  {13, 13, 3, 3, 13, 3, 3},  "B",  ""},
        SearchCase{"LaterLineWins",           {"1,3", "", "1"},      {16, 1, 13, 1, 16, 1, 1},   {16, 1, 13, 1, 1, 1, 1, 16},   {16, 13, 3, 3, 16, 3, 3},  "T",  ""},
        SearchCase{"TrailingCommaEnds",       {"2,", "", ""},        {1, 13, 1, 1, 1, 1, 1},     {1, 13, 1, 1, 1, 1, 1, 1},     {13, 3, 3, 3, 13, 3, 3},   "T",  ""},
        SearchCase{"LeadingCommaFails",       {",2", "", ""},        {1, 1, 1, 1, 1, 1, 1},      {1, 1, 1, 1, 1, 1, 1, 1},      {3, 3, 3, 3, 3, 3, 3},     "T",  "'' is not a valid integer value"},
        SearchCase{"TwoCommasFail",           {"2,,3", "", ""},      {1, 13, 1, 1, 1, 1, 1},     {1, 13, 1, 1, 1, 1, 1, 1},     {13, 3, 3, 3, 13, 3, 3},   "T",  "'' is not a valid integer value"},
        SearchCase{"LoneCommaFails",          {",", "", ""},         {1, 1, 1, 1, 1, 1, 1},      {1, 1, 1, 1, 1, 1, 1, 1},      {3, 3, 3, 3, 3, 3, 3},     "T",  "'' is not a valid integer value"},
        SearchCase{"Above65535PinsOnly",      {"65537", "", ""},     {1, 1, 1, 1, 1, 1, 1},      {1, 1, 1, 1, 13, 1, 1, 1},     {3, 3, 13, 3, 3, 3, 3},    "T",  ""},
        SearchCase{"NegativeMatchesNothing",  {"-1", "", ""},        {1, 1, 1, 1, 1, 1, 1},      {1, 1, 1, 1, 1, 1, 1, 1},      {3, 3, 3, 3, 3, 3, 3},     "T",  ""},
        SearchCase{"Largest16BitNumber",      {"65535", "", ""},     {1, 1, 1, 13, 1, 1, 1},     {1, 1, 1, 13, 1, 1, 1, 1},     {3, 13, 3, 3, 3, 3, 3},    "B",  ""},
        SearchCase{"PinsAfterNails",          {"7", "", ""},         {1, 1, 1, 1, 1, 13, 1},     {1, 1, 1, 1, 1, 1, 13, 1},     {3, 3, 3, 3, 3, 13, 3},    "T",  ""},
        SearchCase{"LastLineShowsB",          {"1", "3", ""},        {13, 1, 17, 1, 13, 1, 1},   {13, 1, 17, 1, 1, 1, 1, 13},   {13, 17, 3, 3, 13, 3, 3},  "B",  ""},
        SearchCase{"LastLineShowsT",          {"3", "", "2"},        {1, 16, 13, 1, 1, 1, 1},    {1, 16, 13, 1, 1, 1, 1, 1},    {16, 13, 3, 3, 16, 3, 3},  "T",  ""},
        SearchCase{"BoxNameIsCaseExact",      {"8", "", ""},         {1, 1, 1, 1, 1, 1, 1},      {1, 1, 1, 1, 1, 13, 1, 1},     {3, 3, 3, 3, 3, 3, 3},     "T",  ""},
        SearchCase{"BlanksBeforeNumber",      {"  2, 3", "", ""},    {1, 13, 13, 1, 1, 1, 1},    {1, 13, 13, 1, 1, 1, 1, 1},    {13, 13, 3, 3, 13, 3, 3},  "B",  ""},
        SearchCase{"BlankAfterNumber",        {"2 ,3", "", ""},      {1, 1, 1, 1, 1, 1, 1},      {1, 1, 1, 1, 1, 1, 1, 1},      {3, 3, 3, 3, 3, 3, 3},     "T",  "'2 ' is not a valid integer value"},
        SearchCase{"BlanksOnlyFail",          {"   ", "", ""},       {1, 1, 1, 1, 1, 1, 1},      {1, 1, 1, 1, 1, 1, 1, 1},      {3, 3, 3, 3, 3, 3, 3},     "T",  "'   ' is not a valid integer value"},
        SearchCase{"ErrorKeepsEarlierMarks",  {"2", "3,7a,1", "1"},  {1, 13, 17, 1, 1, 1, 1},    {1, 13, 17, 1, 1, 1, 1, 1},    {13, 17, 3, 3, 13, 3, 3},  "B",  "'7a' is not a valid integer value"},
        SearchCase{"NailAloneGivesSide",      {"9", "", ""},         {1, 1, 1, 1, 1, 1, 13},     {1, 1, 1, 1, 1, 1, 1, 1},      {3, 3, 3, 3, 3, 3, 3},     "B",  ""},
        SearchCase{"NoMatchKeepsSide",        {"999", "", ""},       {1, 1, 1, 1, 1, 1, 1},      {1, 1, 1, 1, 1, 1, 1, 1},      {3, 3, 3, 3, 3, 3, 3},     "T",  ""},
        SearchCase{"HexNumbers",              {"$2,0x3", "", ""},    {1, 13, 13, 1, 1, 1, 1},    {1, 13, 13, 1, 1, 1, 1, 1},    {13, 13, 3, 3, 13, 3, 3},  "B",  ""},
        SearchCase{"AllLinesEmpty",           {"", "", ""},          {1, 1, 1, 1, 1, 1, 1},      {1, 1, 1, 1, 1, 1, 1, 1},      {3, 3, 3, 3, 3, 3, 3},     "T",  ""}),
    CaseName);
// clang-format on

TEST(MarkProbes, EmptyTextChangesNothing) {
  // Builds the probe board fresh, so every record is still in its initial color 5.
  auto s = ProbeBoard();
  // The side is set to B first, so "changes nothing" also covers leaving the side as it was
  // instead of setting it to T.
  s->CurSide = kBottom;
  // Called directly, without the reset a search would do first, so every color must stay 5.
  MarkProbes(*s, "", kCodeHighlight1);
  EXPECT_EQ(NailColors(*s), (std::vector<int>(7, 5)));
  EXPECT_EQ(PinColors(*s), (std::vector<int>(8, 5)));
  EXPECT_EQ(BoxColors(*s), (std::vector<int>(7, 5)));
  EXPECT_EQ(s->CurSide.Str(), "B");
}

// Probe numbers are compared whole: a pin's 32-bit probe is found by its own
// number (hexadecimal reaches past the signed range), and a number outside
// 0..65535 is no nail's.
TEST(MarkProbes, PinsMatchTheWholeNumberTypedAndNailsOnlyTheirOwnRange) {
  // Nail 4464 and pin probe 70000 differ by exactly 65536, so comparing only the low 16 bits would
  // link them; the cases check that it does not.
  auto s = MakeState({{NailOf(4464, "T"), NailOf(65535, "T")},
                      {PinOf("U1", 1, "T", 70000), PinOf("U2", 1, "B", 0xFFFFFFFFu), PinOf("U3", 1, "T", 4464)},
                      {}});
  struct Case {
    const char *typed;
    std::vector<int> nails, pins;
  };
  // "0x11170" is 70000 in hex. "$FFFFFFFF" reaches pin U2's 0xFFFFFFFF while "-1" reaches nothing,
  // although StrToInt reads both as -1.
  for (const Case &c :
       {Case{"70000", {1, 1}, {13, 1, 1}}, Case{"$FFFFFFFF", {1, 1}, {1, 13, 1}}, Case{"-1", {1, 1}, {1, 1, 1}},
        Case{"4464", {13, 1}, {1, 1, 13}}, Case{"-65536", {1, 1}, {1, 1, 1}}, Case{"0x11170", {1, 1}, {13, 1, 1}}}) {
    // Each typed number starts from a reset board, so marks from the previous case do not carry
    // over.
    ResetHighlights(*s);
    MarkProbes(*s, c.typed, kCodeHighlight1);
    EXPECT_EQ(NailColors(*s), c.nails) << c.typed;
    EXPECT_EQ(PinColors(*s), c.pins) << c.typed;
  }
}

// ---------------------------------------------------------------------------
// Component pin search

std::unique_ptr<BoardState> ComponentBoard() {
  // A pin is tied to its nails through its probe number. Boxes are matched by part name, and the
  // repeated and lower-case U505 boxes test exact, all-boxes matching.
  return MakeState({
      {
          NailOf(10, "T"),   // 1
          NailOf(12, "B"),   // 2
          NailOf(10, "B"),   // 3  a second nail carrying probe 10
          NailOf(30, "T"),   // 4
          NailOf(40, "T"),   // 5
          NailOf(4464, "T"), // 6  70000 mod 65536: a 32-bit probe never reaches it
          NailOf(50, "T"),   // 7
      },
      {
          PinOf("U505", 1, "T", 30),    // 1
          PinOf("U505", 2, "T", 10),    // 2
          PinOf("U505", 12, "B", 12),   // 3
          PinOf("R7", 2, "B", 40),      // 4
          PinOf("J1", 1, "B", 40),      // 5  no box
          PinOf("U505", 5, "B", 70000), // 6
          PinOf("ABCDEF", 1, "T", 50),  // 7
      },
      {
          Box("U505", "T"),   // 1
          Box("R7", "B"),     // 2
          Box("u505", "T"),   // 3
          Box("U505", "B"),   // 4  the last box of U505
          Box("ABCDEF", "T"), // 5
      },
  });
}

class ComponentSearch : public testing::TestWithParam<SearchCase> {};

// A line names a part, then pin numbers. For "U505,2,12", pin 2 (probe 10) marks nails 1 and 3,
// pin 3 (probe 12) marks nail 2, and boxes 1 and 4 but not box 3. The name must match exactly:
// "u505,2" marks only the box named u505, while "U505 ,2" and "ABCDEFG,1" mark nothing. The typed
// pin number is compared by its low 16 bits, so "65538" finds pin 2. "U505," marks nothing and
// reports no error, while "U505,2," marks pin 2 and then fails.
TEST_P(ComponentSearch, MarksPinsTheirNailsAndTheBoxes) {
  auto s = ComponentBoard();
  ExpectOutcome(*s, &MarkComponentPins, GetParam());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Lines, ComponentSearch,
    testing::Values(
        //         name                         line 1 / line 2 / line 3            nails                      pins                       boxes                 side  error
        SearchCase{"NameAndTwoPins",            {"U505,2,12", "", ""},           {13, 13, 13, 1, 1, 1, 1},  {1, 13, 13, 1, 1, 1, 1},   {13, 3, 3, 13, 3},    "B",  ""},
        SearchCase{"NameAloneMarksBoxes",       {"U505", "", ""},                {1, 1, 1, 1, 1, 1, 1},     {1, 1, 1, 1, 1, 1, 1},     {13, 3, 3, 13, 3},    "B",  ""},
        SearchCase{"NameAndCommaMarksNothing",  {"U505,", "", ""},               {1, 1, 1, 1, 1, 1, 1},     {1, 1, 1, 1, 1, 1, 1},     {3, 3, 3, 3, 3},      "T",  ""},
        SearchCase{"FinalCommaFailsAfterPin",   {"U505,2,", "", ""},             {13, 1, 13, 1, 1, 1, 1},   {1, 13, 1, 1, 1, 1, 1},    {13, 3, 3, 13, 3},    "B",  "'' is not a valid integer value"},
        SearchCase{"TwoCommasAfterName",        {"U505,,2", "", ""},             {1, 1, 1, 1, 1, 1, 1},     {1, 1, 1, 1, 1, 1, 1},     {3, 3, 3, 3, 3},      "T",  "'' is not a valid integer value"},
        SearchCase{"MissingPinMarksBox",        {"U505,99", "", ""},             {1, 1, 1, 1, 1, 1, 1},     {1, 1, 1, 1, 1, 1, 1},     {13, 3, 3, 13, 3},    "B",  ""},
        SearchCase{"NameIsCaseExact",           {"u505,2", "", ""},              {1, 1, 1, 1, 1, 1, 1},     {1, 1, 1, 1, 1, 1, 1},     {3, 3, 13, 3, 3},     "T",  ""},
        SearchCase{"BlankBeforeComma",          {"U505 ,2", "", ""},             {1, 1, 1, 1, 1, 1, 1},     {1, 1, 1, 1, 1, 1, 1},     {3, 3, 3, 3, 3},      "T",  ""},
        SearchCase{"BlankAfterComma",           {"U505, 2", "", ""},             {13, 1, 13, 1, 1, 1, 1},   {1, 13, 1, 1, 1, 1, 1},    {13, 3, 3, 13, 3},    "B",  ""},
        SearchCase{"PinsOnBWithoutBox",         {"J1,1", "", ""},                {1, 1, 1, 1, 13, 1, 1},    {1, 1, 1, 1, 13, 1, 1},    {3, 3, 3, 3, 3},      "T",  ""},
        SearchCase{"Low16BitsOfPin",            {"U505,65538", "", ""},          {13, 1, 13, 1, 1, 1, 1},   {1, 13, 1, 1, 1, 1, 1},    {13, 3, 3, 13, 3},    "B",  ""},
        SearchCase{"SameComponentTwoLines",     {"U505,2", "U505,12", ""},       {13, 17, 13, 1, 1, 1, 1},  {1, 13, 17, 1, 1, 1, 1},   {17, 3, 3, 17, 3},    "B",  ""},
        SearchCase{"LongNameMatchesNothing",    {"ABCDEFG,1", "", ""},           {1, 1, 1, 1, 1, 1, 1},     {1, 1, 1, 1, 1, 1, 1},     {3, 3, 3, 3, 3},      "T",  ""},
        SearchCase{"LongNameAlone",             {"ABCDEFG", "", ""},             {1, 1, 1, 1, 1, 1, 1},     {1, 1, 1, 1, 1, 1, 1},     {3, 3, 3, 3, 3},      "T",  ""},
        SearchCase{"SixCharacterName",          {"ABCDEF,1", "", ""},            {1, 1, 1, 1, 1, 1, 13},    {1, 1, 1, 1, 1, 1, 13},    {3, 3, 3, 3, 13},     "T",  ""},
        SearchCase{"WideProbeReachesNoNail",    {"U505,5", "", ""},              {1, 1, 1, 1, 1, 1, 1},     {1, 1, 1, 1, 1, 13, 1},    {13, 3, 3, 13, 3},    "B",  ""},
        SearchCase{"LastBoxGivesSide",          {"U505,1", "R7,2", "ABCDEF,1"},  {1, 1, 1, 13, 17, 1, 16},  {13, 1, 1, 17, 1, 1, 16},  {13, 17, 3, 13, 16},  "T",  ""},
        SearchCase{"ErrorKeepsEarlierMarks",    {"R7,2", "U505,2,x", "U505,12"}, {17, 1, 17, 1, 13, 1, 1},  {1, 17, 1, 13, 1, 1, 1},   {17, 13, 3, 17, 3},   "B",  "'x' is not a valid integer value"}),
    CaseName);
// clang-format on

// ---------------------------------------------------------------------------
// The searches look matches up instead of scanning once per match; their
// results must still be those of the plain scans in index order. A reference
// written as those scans, on a crowded random board, checks every code and
// the side after every line.

void ReferenceProbes(BoardState &s, std::string text, std::uint8_t code) {
  // The reference for MarkProbes is the plain scan, which converts each item with TypedNumber.
  test::ScanProbes(s, text, code, TypedNumber);
}

// The reference for MarkComponentPins is the plain scan, which converts pin items with StrToInt.
void ReferenceComponentPins(BoardState &s, std::string text, std::uint8_t code) {
  test::ScanComponentPins(s, text, code, StrToInt);
}

// Two boards from the same records, one for the search under test and one for the reference, so
// any difference comes from the marking alone.
struct Crowded {
  std::unique_ptr<BoardState> fast;
  std::unique_ptr<BoardState> reference;
};

// Few distinct numbers, names and sides, so that every lookup has many hits.
Crowded CrowdedBoard(std::mt19937 &rng) {
  // "u1" differs from "U1" only in case, so exact name matching is tested among many near hits.
  const char *names[] = {"U1", "U2", "R1", "R2", "C1", "u1"};
  const char *sides[] = {"T", "B"};
  // Returns 0..n-1 from the shared generator, so the whole board follows from the seed.
  auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  Records r;
  // 300 nails over only 20 numbers (0..19) average 15 nails per number, so one typed number hits
  // many of them.
  for (int k = 0; k < 300; ++k)
    r.nails.push_back(NailOf(static_cast<std::uint16_t>(pick(20)), sides[pick(2)]));
  // About one pin in ten gets a probe of 65536 plus 0..19. Its low 16 bits equal some nail number,
  // which places wide probes beside the nails they must not reach.
  for (int k = 0; k < 600; ++k)
    r.pins.push_back(PinOf(names[pick(6)], static_cast<std::uint16_t>(pick(8)), sides[pick(2)],
                           pick(10) == 0 ? 65536u + static_cast<unsigned>(pick(20)) : static_cast<unsigned>(pick(20))));
  // 200 boxes over six names and two sides give each name many boxes on both sides, so the
  // last-box rule for the side is tested.
  for (int k = 0; k < 200; ++k)
    r.parts.push_back(Box(names[pick(6)], sides[pick(2)]));
  // MakeState runs twice on the same records, so the two states start equal, sentinels included.
  return {MakeState(r), MakeState(r)};
}

// Compares every color in index order and the side; the sentinels are checked elsewhere.
void ExpectSameState(const BoardState &a, const BoardState &b) {
  EXPECT_EQ(NailColors(a), NailColors(b));
  EXPECT_EQ(PinColors(a), PinColors(b));
  EXPECT_EQ(BoxColors(a), BoxColors(b));
  EXPECT_EQ(a.CurSide.Str(), b.CurSide.Str());
}

// A seed fixes the board, and the lines are applied one after another to both boards with the same
// code.
struct OrderCase {
  const char *name;
  MarkFn mark;
  MarkFn reference;
  unsigned seed;
  std::vector<const char *> lines;
};

// Lets gtest print only the case name for this parameter.
std::ostream &operator<<(std::ostream &os, const OrderCase &c) { return os << c.name; }

class MarkingOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(MarkingOrder, EqualsIndexOrderScansAfterEveryLine) {
  std::mt19937 rng(GetParam().seed);
  Crowded b = CrowdedBoard(rng);
  // Codes cycle 13, 17, 16 and back to 13, so later lines overwrite earlier marks in differing
  // codes.
  std::uint8_t code = 13;
  for (const char *line : GetParam().lines) {
    // No reset between lines, so marks pile up and overlap the way they do across a search's
    // lines.
    GetParam().mark(*b.fast, line, code);
    GetParam().reference(*b.reference, line, code);
    // Compared after every line, because a difference after one line could be hidden by a later
    // one.
    ExpectSameState(*b.fast, *b.reference);
    code = code == 13 ? 17 : code == 17 ? 16 : 13;
  }
}

// The lines include a repeat ("5,5,5"), a trailing comma, a hex item ("x4"), numbers at and past
// 65535, a name alone ("R2"), a name with a trailing comma ("R1,"), a pin number with high bits
// set ("65539") and a lower-case name.
INSTANTIATE_TEST_SUITE_P(
    Searches, MarkingOrder,
    ::testing::Values(OrderCase{"Probes",
                                &MarkProbes,
                                &ReferenceProbes,
                                7,
                                {"3", "1,2,3", "0,19,65536", "5,5,5", "-65535,x4", "7,", "12,13,14,15,16,17,18,19"}},
                      OrderCase{"ComponentPins",
                                &MarkComponentPins,
                                &ReferenceComponentPins,
                                11,
                                {"U1,1,2,3", "R2", "u1,0,7", "C1,65539,4,4", "U2,5", "R1,", "U1,6"}}),
    [](const testing::TestParamInfo<OrderCase> &i) { return std::string(i.param.name); });

// A failing item throws ConvertError from both. What was marked before it must be the same in
// both: probes 4 and 9, or pins 1 and 3 of U2.
TEST(MarkingOrderOnError, LeavesWhatTheScansLeave) {
  std::mt19937 rng(3);
  Crowded b = CrowdedBoard(rng);
  EXPECT_THROW(MarkProbes(*b.fast, "4,9,bad,2", 13), ConvertError);
  EXPECT_THROW(ReferenceProbes(*b.reference, "4,9,bad,2", 13), ConvertError);
  ExpectSameState(*b.fast, *b.reference);
  // Runs on the boards already marked by the probe call, so the component marks in 17 overlap the
  // earlier 13s.
  EXPECT_THROW(MarkComponentPins(*b.fast, "U2,1,3,,5", 17), ConvertError);
  EXPECT_THROW(ReferenceComponentPins(*b.reference, "U2,1,3,,5", 17), ConvertError);
  ExpectSameState(*b.fast, *b.reference);
}

} // namespace
} // namespace kelvo
