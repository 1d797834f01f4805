// The board's lists: what each row counts, the filter as typed, the natural
// order of names, and sorting by a column.
#include "search/BoardLists.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BoardWriter.h"
#include "support/BoardInMemory.h"
#include "support/CaseNames.h"

namespace kelvo {
namespace {

// Six pins, three part boxes and three nails on both sides. The expectations below read the pin
// arguments as part, pin, x, y, side, net and probe, and the nail arguments as number, x, y and
// side. The last pin has neither a part nor a net name.
BoardDescription Board() {
  BoardDescription b;
  b.Pins = {
      MakePin("U10", 1, 0, 0, "T", "GND", 5), MakePin("U10", 2, 0, 0, "T", "VCC", 6),
      MakePin("U10", 3, 0, 0, "T", "GND", 5), MakePin("R2", 1, 0, 0, "B", "GND", 7),
      MakePin("R2", 2, 0, 0, "B", "N1", 0),   MakePin("", 1, 0, 0, "T", "", 9),
  };
  b.Parts = {MakePart("U10", 0, 0, 1, 1, "T"), MakePart("C1", 0, 0, 1, 1, "B"), MakePart("R2", 0, 0, 1, 1, "T")};
  b.Nails = {MakeNail(5, 0, 0, "T"), MakeNail(5, 0, 0, "B"), MakeNail(8, 0, 0, "B")};
  return b;
}

// Gives the first row with that name, or null when no row has it.
const ListRow *Find(const std::vector<ListRow> &rows, const std::string &name) {
  for (const ListRow &r : rows)
    if (r.name == name)
      return &r;
  return nullptr;
}

TEST(BoardLists, EachRowCountsItsPinsSidesAndDifferentProbes) {
  const auto s = test::StateOf(Board());
  const BoardLists lists(*s);
  const auto &parts = lists.Rows(ListKind::Parts);
  ASSERT_EQ(parts.size(), 3u); // a pin without a part name makes no row
  EXPECT_EQ(Find(parts, "U10")->pins, 3u);
  EXPECT_EQ(Find(parts, "U10")->probes, 2u); // 5 twice, and 6
  EXPECT_STREQ(SidesText(Find(parts, "U10")->sides), "T");
  EXPECT_STREQ(SidesText(Find(parts, "R2")->sides), "T+B"); // pins below, box on top
  EXPECT_EQ(Find(parts, "R2")->probes, 1u);                 // probe 0 is none
  EXPECT_EQ(Find(parts, "C1")->pins, 0u);
  const auto &nets = lists.Rows(ListKind::Nets);
  // The rows are GND, VCC and N1; the nameless pin's empty net makes no row.
  ASSERT_EQ(nets.size(), 3u);
  // GND is on U10 pins 1 and 3 (top) and R2 pin 1 (bottom); their probes 5, 5 and 7 make two
  // different ones.
  EXPECT_EQ(Find(nets, "GND")->pins, 3u);
  EXPECT_EQ(Find(nets, "GND")->top, 2u);
  EXPECT_EQ(Find(nets, "GND")->bottom, 1u);
  EXPECT_EQ(Find(nets, "GND")->probes, 2u);
  const auto &probes = lists.Rows(ListKind::Probes);
  ASSERT_EQ(probes.size(), 5u); // 5, 6, 7, 9 from pins; 8 from a nail alone
  // Probe 5 is on U10 pins 1 and 3, and its sides come from the nails numbered 5, one on each
  // side.
  EXPECT_EQ(Find(probes, "5")->pins, 2u);
  EXPECT_STREQ(SidesText(Find(probes, "5")->sides), "T+B");
  EXPECT_STREQ(SidesText(Find(probes, "6")->sides), ""); // no nail
  EXPECT_EQ(Find(probes, "8")->pins, 0u);
  // A probe held only by a nail still carries its number.
  EXPECT_EQ(Find(probes, "8")->number, 8u);
}

struct FilterCase {
  const char *name;
  const char *item;
  const char *filter;
  bool match;
};
// Names each case in gtest's output by its name field instead of its bytes.
void PrintTo(const FilterCase &c, std::ostream *os) { *os << c.name; }

class Filter : public ::testing::TestWithParam<FilterCase> {};

// A filter with no wildcard matches any piece of the name, while one with * or ? has to cover the
// whole name, as the U1* and c*v cases show.
TEST_P(Filter, MatchesAPieceOrAPatternWithoutRegardToCase) {
  EXPECT_EQ(MatchesFilter(GetParam().item, GetParam().filter), GetParam().match)
      << GetParam().item << " / " << GetParam().filter;
}

INSTANTIATE_TEST_SUITE_P(
    Table, Filter,
    ::testing::Values(
        FilterCase{"EmptyMatchesAll", "U12", "", true}, FilterCase{"PieceInAnyCase", "U12", "u1", true},
        FilterCase{"PieceInTheMiddle", "XU12", "U1", true}, FilterCase{"OtherPiece", "U12", "U13", false},
        FilterCase{"StarAtTheEnd", "U12", "U1*", true}, FilterCase{"PatternFromTheStart", "XU12", "U1*", false},
        FilterCase{"QuestionMarkIsOneCharacter", "U12", "u?2", true},
        FilterCase{"QuestionMarkAloneIsOneOnly", "U12", "?", false}, FilterCase{"StarAlone", "U12", "*", true},
        FilterCase{"StarThenTheEnd", "U12", "*2", true}, FilterCase{"StarThenAnotherEnd", "U12", "*1", false},
        FilterCase{"PatternReachesTheEnd", "VCC3V3", "c*v", false}, FilterCase{"StarsAround", "VCC3V3", "*c*v*", true},
        FilterCase{"EightBitLettersInAnyCase", "\xC9T", "\xE9t", true},
        FilterCase{"LongerThanTheName", "AB", "ABC", false}, FilterCase{"DotIsACharacter", "a.b", ".", true}),
    test::ByCaseName());

struct OrderCase {
  const char *name;
  const char *a;
  const char *b;
};
void PrintTo(const OrderCase &c, std::ostream *os) { *os << c.name; }

class Natural : public ::testing::TestWithParam<OrderCase> {};

TEST_P(Natural, PutsTheFirstBeforeTheSecondAndNotTheOtherWay) {
  // The pair is checked both ways, so each must be strictly ordered and not merely unequal.
  EXPECT_TRUE(NaturalLess(GetParam().a, GetParam().b)) << GetParam().a << " < " << GetParam().b;
  EXPECT_FALSE(NaturalLess(GetParam().b, GetParam().a)) << GetParam().b << " < " << GetParam().a;
}

// C01 and C1 hold the same number, so the zeros decide. R and r differ only in case, which is
// weighed last. The last pair holds numbers too long for a 64-bit integer.
INSTANTIATE_TEST_SUITE_P(
    Table, Natural,
    ::testing::Values(OrderCase{"NumbersByValue", "R2", "R10"}, OrderCase{"OneDigitBeforeTwo", "R9", "R10"},
                      OrderCase{"ShorterFirst", "U1", "U1A"}, OrderCase{"NumberBeforeWhatFollows", "U1A", "U2"},
                      OrderCase{"LettersWithoutRegardToCase", "c3", "R1"}, OrderCase{"LeadingZerosFirst", "C01", "C1"},
                      OrderCase{"NoNumberFirst", "R", "R1"}, OrderCase{"EmptyFirst", "", "A"},
                      OrderCase{"DigitsBeforeLetters", "1", "A"}, OrderCase{"NumbersInsideNames", "N2_3", "N10_1"},
                      OrderCase{"CaseOnlyWhenAllElseIsEqual", "R", "r"},
                      OrderCase{"NumbersPast64Bits", "99999999999999999998", "99999999999999999999"}),
    test::ByCaseName());

TEST(BoardLists, SortByNameOrCountAndFilterKeepingTheOrder) {
  const auto s = test::StateOf(Board());
  const BoardLists lists(*s);
  const auto &parts = lists.Rows(ListKind::Parts);
  auto names = [&](const std::vector<std::uint32_t> &order) {
    std::vector<std::string> out;
    for (std::uint32_t k : order)
      out.push_back(parts[k].name);
    return out;
  };
  // SortRows returns row indexes; column 0 sorts by name in natural order, and the flag reverses
  // that order.
  EXPECT_EQ(names(SortRows(parts, ListKind::Parts, 0, false)), (std::vector<std::string>{"C1", "R2", "U10"}));
  EXPECT_EQ(names(SortRows(parts, ListKind::Parts, 0, true)), (std::vector<std::string>{"U10", "R2", "C1"}));
  // Column 1 is the pin count: U10 has 3, R2 has 2 and C1 has none.
  EXPECT_EQ(names(SortRows(parts, ListKind::Parts, 1, true)), (std::vector<std::string>{"U10", "R2", "C1"}));
  const std::vector<std::uint32_t> byPins = SortRows(parts, ListKind::Parts, 1, false);
  // FilterRows keeps the order it is given, here by pins ascending: C1, R2, U10. "1" is a piece of
  // both C1 and U10.
  EXPECT_EQ(names(FilterRows(parts, byPins, "*2*")), (std::vector<std::string>{"R2"}));
  EXPECT_EQ(names(FilterRows(parts, byPins, "1")), (std::vector<std::string>{"C1", "U10"}));
  const auto &probes = lists.Rows(ListKind::Probes);
  std::vector<std::uint32_t> numbers;
  for (std::uint32_t k : SortRows(probes, ListKind::Probes, 0, false))
    numbers.push_back(probes[k].number);
  EXPECT_EQ(numbers, (std::vector<std::uint32_t>{5, 6, 7, 8, 9}));
}

} // namespace
} // namespace kelvo
