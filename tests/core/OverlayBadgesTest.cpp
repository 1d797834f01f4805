// The number badges of found rows: beside each item of a ticked row, in its
// colour, above the rings; a finished row's badge carries a tick.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "BoardWriter.h"
#include "search/Find.h"
#include "support/BoardInMemory.h"
#include "support/RecordingSurface.h"
#include "view/Drawing.h"

namespace kelvo {
namespace {

// U5 with pins 1 and 12 on top, R18 on top, probe 77 on its own nail.
std::unique_ptr<BoardState> Board() {
  BoardDescription b;
  b.Pins = {MakePin("U5", 1, 100, 100, "T", "GND", 1), MakePin("U5", 12, 120, 100, "T", "N1", 2),
            MakePin("R18", 1, 300, 100, "T", "N1", 3)};
  b.Nails = {MakeNail(77, 400, 200, "T")};
  b.Parts = {MakePart("U5", 90, 80, 130, 110, "T"), MakePart("R18", 290, 90, 310, 110, "T")};
  return kelvo::test::StateOf(b, 1024);
}

std::size_t IndexOf(const std::vector<std::string> &calls, const std::string &prefix) {
  const auto it =
      std::find_if(calls.begin(), calls.end(), [&](const std::string &c) { return c.rfind(prefix, 0) == 0; });
  return static_cast<std::size_t>(it - calls.begin());
}

TEST(Badges, EachTickedRowIsNumberedBesideItsItemsAfterTheRings) {
  auto s = Board();
  const FindIndex index(*s);
  // Row 1 the part U5, row 2 its pin 12, row 3 R18 on a passing line only.
  const FindResult r = index.Find("U5 FAIL\nU5.12 FAIL\nR18 PASS\n");
  ASSERT_EQ(r.rows.size(), 3u);
  s->Marks.Found = FoundGroups(r, RowColors(r), {});
  test::RecordingSurface rec;
  DrawOverlay(*s, rec);
  std::vector<std::string> texts;
  for (const std::string &c : rec.calls)
    if (c.rfind("Text", 0) == 0)
      texts.push_back(c.substr(0, c.rfind(' ')));
  // Markers are 20 pixels: pin U5.12's at (120, 100), ringed from x 116, its
  // badge 10 pixels wide ending at x 114, its top at y 76. U5's box is framed
  // from (85, 55), its badge ending at x 83, once for the part, not at each
  // pin. The passed row 3 is not drawn, nor its number.
  EXPECT_EQ(texts, (std::vector<std::string>{"Text 75 56 1", "Text 106 77 2"}));
  // Every badge comes after every ring, and the part's frame before the
  // ring of its own pin.
  const std::size_t lastRing =
      rec.calls.size() - 1 -
      static_cast<std::size_t>(std::find_if(rec.calls.rbegin(), rec.calls.rend(),
                                            [](const std::string &c) { return c.rfind("Ellipse", 0) == 0; }) -
                               rec.calls.rbegin());
  EXPECT_LT(IndexOf(rec.calls, "Rectangle 85 55"), IndexOf(rec.calls, "Ellipse 116 104 144 76"));
  EXPECT_LT(lastRing, IndexOf(rec.calls, "Text"));
  EXPECT_EQ(rec.penWidth, 2);
}

TEST(Badges, AFinishedRowsBadgeCarriesATickAndAnUnnumberedGroupHasNone) {
  auto s = Board();
  s->Marks.Found.push_back({kFoundColors[0], {}, {1}, {}, 4, false});
  test::RecordingSurface open;
  DrawOverlay(*s, open);
  s->Marks.Found.front().finished = true;
  test::RecordingSurface done;
  DrawOverlay(*s, done);
  auto lines = [](const test::RecordingSurface &r) {
    return std::count_if(r.calls.begin(), r.calls.end(),
                         [](const std::string &c) { return c.rfind("LineTo", 0) == 0; });
  };
  EXPECT_EQ(lines(open), 0);
  EXPECT_EQ(lines(done), 2); // the tick's two strokes
  EXPECT_NE(IndexOf(done.calls, "Text"), done.calls.size());
  // A group without a number (the chosen item, an older caller) draws no badge.
  s->Marks.Found.front().badge = 0;
  test::RecordingSurface none;
  DrawOverlay(*s, none);
  EXPECT_EQ(IndexOf(none.calls, "Text"), none.calls.size());
}

} // namespace
} // namespace kelvo
