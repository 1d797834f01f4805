// What the reader tells besides its rows: a report file's bytes as text,
// the spans of the text that made each row, the summary's numbers, and the
// row colours.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "BoardWriter.h"
#include "search/Find.h"
#include "search/ReportText.h"
#include "support/BoardInMemory.h"
#include "view/Drawing.h"
#include "view/Mapping.h"

namespace kelvo {
namespace {

std::string Utf16(std::string_view ascii, bool little) {
  std::string out;
  for (char c : ascii) {
    out.push_back(little ? c : '\0');
    out.push_back(little ? '\0' : c);
  }
  return out;
}

struct TextCase {
  const char *name;
  std::string bytes;
  std::string text;
  TextEncoding encoding;
  bool hasText;
};
std::ostream &operator<<(std::ostream &os, const TextCase &c) { return os << c.name; }

class ReportTextTable : public ::testing::TestWithParam<TextCase> {};

TEST_P(ReportTextTable, ReadsTheBytesAsText) {
  const ReportText r = ReportTextOf(GetParam().bytes);
  EXPECT_EQ(r.text, GetParam().text);
  EXPECT_EQ(r.encoding, GetParam().encoding);
  EXPECT_EQ(r.hasText, GetParam().hasText);
}

// Decoded where the bytes stand, after a text that stays as it is (what
// --find gave): the same text, and what is told is of the report alone.
TEST_P(ReportTextTable, DecodesInPlaceAfterWhatStandsBefore) {
  for (const std::string before : {"", "U4.10 \x01\x02\n"}) {
    SCOPED_TRACE("before: " + std::to_string(before.size()) + " bytes");
    std::string text = before + GetParam().bytes;
    const TextKind kind = DecodeInPlace(text, before.size());
    EXPECT_EQ(text, before + GetParam().text);
    EXPECT_EQ(kind.encoding, GetParam().encoding);
    EXPECT_EQ(kind.hasText, GetParam().hasText);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Encodings, ReportTextTable,
    ::testing::Values(
        TextCase{"Plain", "R5 FAIL\n", "R5 FAIL\n", TextEncoding::Latin1, true},
        TextCase{"Latin1AsItStands",
                 "Widerstand \xB5"
                 "A R5",
                 "Widerstand \xB5"
                 "A R5",
                 TextEncoding::Latin1, true},
        TextCase{"Utf8WithMark",
                 "\xEF\xBB\xBFR5 \xC2\xB5"
                 "A",
                 "R5 \xB5"
                 "A",
                 TextEncoding::Utf8, true},
        // A character beyond Latin-1 (the euro sign) is one byte that names nothing.
        TextCase{"Utf8WithoutMark", "R5 \xE2\x82\xAC 3", "R5 \x1A 3", TextEncoding::Utf8, true},
        TextCase{"Utf16LeWithMark", "\xFF\xFE" + Utf16("U4.10 OPEN", true), "U4.10 OPEN", TextEncoding::Utf16LE, true},
        TextCase{"Utf16BeWithMark", "\xFE\xFF" + Utf16("U4.10", false), "U4.10", TextEncoding::Utf16BE, true},
        TextCase{"Utf16LeWithoutMark", Utf16("R18 FAIL\r\n", true), "R18 FAIL\r\n", TextEncoding::Utf16LE, true},
        TextCase{"Utf16BeWithoutMark", Utf16("R18 FAIL", false), "R18 FAIL", TextEncoding::Utf16BE, true},
        // A surrogate pair is one character.
        TextCase{"Utf16SurrogatePair", "\xFF\xFE" + Utf16("R", true) + "\x3D\xD8\x00\xDE" + Utf16("5", true),
                 "R\x1A"
                 "5",
                 TextEncoding::Utf16LE, true},
        // Its first half written over before the second is read: UTF-16 BE
        // without a mark, the pair first.
        TextCase{"Utf16BeSurrogatePairFirst", "\xD8\x3D\xDE\x01" + Utf16("R5 FAIL", false), "\x1AR5 FAIL",
                 TextEncoding::Utf16BE, true},
        TextCase{"Utf8FourBytesAndAStrayByte",
                 "\xEF\xBB\xBF"
                 "A\xF0\x9F\x98\x80"
                 "B\xFF",
                 "A\x1A"
                 "B\x1A",
                 TextEncoding::Utf8, true},
        TextCase{"Empty", "", "", TextEncoding::Latin1, false},
        TextCase{"OnlyWhiteSpace", " \r\n\t ", " \r\n\t ", TextEncoding::Latin1, false},
        TextCase{"MarkAndNothing", "\xFF\xFE", "", TextEncoding::Utf16LE, false},
        TextCase{"Binary", std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\0\x10\0\0\0\x10\x08\x02\0\0\0", 29),
                 std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\0\x10\0\0\0\x10\x08\x02\0\0\0", 29),
                 TextEncoding::Latin1, false}),
    [](const auto &info) { return std::string(info.param.name); });

std::unique_ptr<BoardState> Board() {
  BoardDescription b;
  b.Pins = {MakePin("U4", 10, 0, 0, "T", "GND", 77), MakePin("U4", 11, 10, 0, "T", "CLK", 78),
            MakePin("R5", 1, 20, 0, "T", "GND", 0), MakePin("R6", 1, 30, 0, "B", "N1", 0)};
  b.Nails = {MakeNail(77, 0, 0, "T")};
  b.Parts = {MakePart("R5", 15, -5, 25, 5, "T"), MakePart("R6", 25, -5, 35, 5, "B")};
  return test::StateOf(b, 1024);
}

// Each word that made a row is a span of the text with the row's index; a
// designator-shaped word that named nothing is a span of its own.
TEST(ReportReading, SpansOfTheWordsThatMadeEachRow) {
  auto s = Board();
  const FindIndex index(*s);
  const std::string text = "Open #2: U4 pins 10, 11\n(R5) R0603 FAIL";
  const FindResult r = index.Find(text);
  ASSERT_EQ(r.rows.size(), 3u);
  std::vector<std::string> spans;
  for (const TextSpan &span : r.spans)
    spans.push_back(text.substr(span.offset, span.length) + "=" + r.rows[span.row].item);
  EXPECT_EQ(spans, (std::vector<std::string>{"U4=U4.10", "U4=U4.11", "pins=U4.10", "pins=U4.11", "10=U4.10", "11=U4.11",
                                             "R5=R5"}));
  ASSERT_EQ(r.unnamed.size(), 1u);
  EXPECT_EQ(text.substr(r.unnamed[0].offset, r.unnamed[0].length), "R0603");
  EXPECT_EQ(r.unnamed[0].row, kNoRow);
  EXPECT_EQ(r.rows[1].written, "U4 pins 10, 11");
  EXPECT_EQ(r.rows[0].lines, (std::vector<std::uint32_t>{1}));
}

// A word is read afresh where its place matters: a counter ("Job #77") is
// a probe first on its line and the other way round, and a number in prose
// is the part "100" at the head of a pin list. Each row with the lines it
// stands on.
TEST(ReportReading, AWordIsReadAgainWhereItsPlaceMatters) {
  BoardDescription b;
  b.Pins = {MakePin("100", 2, 0, 0, "T", "N1", 77)};
  b.Nails = {MakeNail(77, 0, 0, "T")};
  b.Parts = {MakePart("100", -5, -5, 5, 5, "T")};
  auto s = test::StateOf(b, 1024);
  const FindIndex index(*s);
  struct Case {
    const char *text;
    std::vector<std::string> rows;
  };
  for (const Case &c : {Case{"Job #77 started\n#77 FAIL", {"probe 77: 2"}},
                        Case{"#77 FAIL\nJob #77 started\n#77 PASS", {"probe 77: 1 3"}},
                        Case{"step 100 done\n100 pin 2 FAIL", {"pin 100.2: 2"}},
                        Case{"100.2 FAIL\nstep 100 done\n100.2 PASS\n100 pin 2", {"pin 100.2: 1 3 4"}}}) {
    SCOPED_TRACE(c.text);
    const FindResult r = index.Find(c.text);
    std::vector<std::string> rows;
    for (const FindRow &row : r.rows) {
      rows.push_back(std::string(KindName(row.kind)) + " " + row.item + ":");
      for (std::uint32_t line : row.lines)
        rows.back() += " " + std::to_string(line);
    }
    EXPECT_EQ(rows, c.rows);
  }
}

// The summary's numbers, and what is drawn until the user says otherwise:
// found rows, not passed, context or missing ones.
TEST(ReportReading, CountsEachStateAndDrawsOnlyTheFound) {
  auto s = Board();
  const FindIndex index(*s);
  const FindResult r = index.Find("R5 PASS\nR6 FAIL short to CLK\nR6 ok\nR99 OPEN\nR5 PASS\nU4.10\n");
  std::vector<std::string> rows;
  for (const FindRow &row : r.rows)
    rows.push_back(row.item + " " + StateName(row.state));
  EXPECT_EQ(rows,
            (std::vector<std::string>{"R5 passed", "R6 found", "CLK context", "R99 not-on-board", "U4.10 found"}));
  EXPECT_EQ(r.rows[0].lines, (std::vector<std::uint32_t>{1, 5}));
  EXPECT_EQ(r.rows[0].times, 2u);
  EXPECT_EQ(r.counts.failures, 2u);
  EXPECT_EQ(r.counts.found, 2u);
  EXPECT_EQ(r.counts.passed, 1u);
  EXPECT_EQ(r.counts.context, 1u);
  EXPECT_EQ(r.counts.notOnBoard, 1u);
  EXPECT_EQ(r.counts.unread, r.otherWords);
  EXPECT_EQ(r.all.pins, (std::vector<std::uint32_t>{1, 4}));
  const std::vector<MarkGroup> drawn = FoundGroups(r, RowColors(r), {});
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn[0].pins, (std::vector<std::uint32_t>{4}));
  EXPECT_EQ(drawn[1].pins, (std::vector<std::uint32_t>{1}));
}

// ---------------------------------------------------------------- colours

struct Lab {
  double l, a, b;
};

double Linear(int c) {
  const double v = c / 255.0;
  return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}
int Gamma(double v) {
  v = std::clamp(v, 0.0, 1.0);
  return static_cast<int>(std::lround(255 * (v <= 0.0031308 ? v * 12.92 : 1.055 * std::pow(v, 1 / 2.4) - 0.055)));
}
Lab LabOf(int r, int g, int b) {
  const double R = Linear(r), G = Linear(g), B = Linear(b);
  const double x = (0.4124 * R + 0.3576 * G + 0.1805 * B) / 0.95047, y = 0.2126 * R + 0.7152 * G + 0.0722 * B,
               z = (0.0193 * R + 0.1192 * G + 0.9505 * B) / 1.08883;
  auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116; };
  return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}
// A colour as seen with full protanopia (1) or deuteranopia (2), or as is (0).
Lab Seen(Color c, int vision) {
  const int r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
  static const double m[3][3][3] = {
      {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
      {{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}},
      {{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}}};
  const double l[3] = {Linear(r), Linear(g), Linear(b)};
  int out[3];
  for (int i = 0; i < 3; ++i)
    out[i] = Gamma(m[vision][i][0] * l[0] + m[vision][i][1] * l[1] + m[vision][i][2] * l[2]);
  return LabOf(out[0], out[1], out[2]);
}
double Distance(const Lab &x, const Lab &y) { return std::hypot(x.l - y.l, x.a - y.a, x.b - y.b); }

// Eight row colours at least, apart from each other also as colour-blind
// eyes see them, and none near a mark of the board: the palette (red,
// yellow, white, lime and the rest) or the overlay's own colours.
TEST(ReportReading, RowColoursAreApartFromEachOtherAndFromEveryMark) {
  ASSERT_GE(kFoundColors.size(), 8u);
  for (std::size_t i = 0; i < kFoundColors.size(); ++i)
    for (std::size_t j = i + 1; j < kFoundColors.size(); ++j)
      for (int vision = 0; vision < 3; ++vision)
        EXPECT_GE(Distance(Seen(kFoundColors[i], vision), Seen(kFoundColors[j], vision)), 15.0)
            << i << " " << j << " vision " << vision;
  BoardState s;
  SetDefaultPalette(s);
  std::vector<Color> marks(s.Palette.begin() + 1, s.Palette.end());
  marks.insert(marks.end(), {kChosenColor, kTracedColor, kNoteFlagColor});
  for (Color found : kFoundColors)
    for (Color mark : marks)
      EXPECT_GE(Distance(Seen(found, 0), Seen(mark, 0)), 15.0) << std::hex << found << " " << mark;
}

} // namespace
} // namespace kelvo
