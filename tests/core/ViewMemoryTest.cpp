// The view kept and put back: the two-side view returns to the single view
// as it was when nothing moved meanwhile.
#include "view/ViewMemory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>

#include "BoardWriter.h"
#include "support/BoardInMemory.h"
#include "view/Navigation.h"
#include "view/Transforms.h"

namespace kelvo {
namespace {

std::unique_ptr<BoardState> Board() {
  BoardDescription b;
  b.BaseScale = 10000;
  b.Outline = {MakeOutlinePoint(0, 0, "T"), MakeOutlinePoint(1000, 500, "B"), MakeOutlinePoint(15000, 0, "T"),
               MakeOutlinePoint(15000, 8000, "T")};
  b.Pins = {MakePin("U9", 42, 5000, 4000, "T", "N162", 163), MakePin("R1", 2, 3000, 2000, "B", "GND", 7)};
  b.Nails = {MakeNail(163, 7000, 4000, "T")};
  b.Parts = {MakePart("U9", 4500, 3500, 5500, 4500, "T")};
  auto s = test::StateOf(b, 10000);
  s->ZoomScale = 10000;
  return s;
}

// Every coordinate of the board, for comparing whole views.
std::vector<double> Coordinates(const BoardState &s) {
  std::vector<double> all;
  for (std::size_t i = 1; i <= s.PinCount; ++i)
    all.insert(all.end(), {s.Pins[i].X, s.Pins[i].Y});
  for (std::size_t i = 1; i <= s.NailCount; ++i)
    all.insert(all.end(), {s.Nails[i].X, s.Nails[i].Y});
  for (std::size_t i = 1; i <= s.PartCount; ++i)
    all.insert(all.end(), {s.Parts[i].X1, s.Parts[i].Y1, s.Parts[i].X2, s.Parts[i].Y2});
  for (std::size_t i = 1; i <= s.OutlineCount; ++i)
    all.insert(all.end(), {s.Outline[i].X, s.Outline[i].Y});
  return all;
}

struct MoveCase {
  const char *name;
  std::function<void(BoardState &)> move;
};
std::ostream &operator<<(std::ostream &os, const MoveCase &c) { return os << c.name; }

class AnyMove : public ::testing::TestWithParam<MoveCase> {};

// Whatever moves the view makes it another one; putting the kept one back
// restores every coordinate and view variable exactly.
TEST_P(AnyMove, MakesAnotherViewAndRestoringBringsTheKeptOneBackExactly) {
  auto s = Board();
  ShiftRight(*s); // a view of its own, not the loaded one
  const std::vector<double> before = Coordinates(*s);
  const BoardState kept = *s;
  SavedView v;
  SaveView(*s, v);
  EXPECT_TRUE(IsSavedView(*s, v));
  GetParam().move(*s);
  EXPECT_FALSE(IsSavedView(*s, v));
  ASSERT_TRUE(RestoreView(*s, v));
  EXPECT_TRUE(IsSavedView(*s, v));
  EXPECT_EQ(Coordinates(*s), before);
  EXPECT_EQ(s->Scale, kept.Scale);
  EXPECT_EQ(s->ZoomScale, kept.ZoomScale);
  EXPECT_TRUE(s->CurSide == kept.CurSide);
  EXPECT_EQ(s->Rotation, kept.Rotation);
}

INSTANTIATE_TEST_SUITE_P(
    Table, AnyMove,
    ::testing::Values(MoveCase{"Pan", ShiftLeft}, MoveCase{"ZoomIn", ZoomIn}, MoveCase{"Turn", Turn},
                      MoveCase{"Flip", Flip}, MoveCase{"HomeView", HomeView},
                      MoveCase{"WheelWithinOneScale",
                               [](BoardState &s) {
                                 // Too small a turn to change Scale: only the wheel's own scale moves.
                                 ZoomAbout(s, 100, 100, 1.00001, 25000);
                               }},
                      MoveCase{"PanOfAFractionOfAUnit", [](BoardState &s) { PanPixels(s, 0.0001, 0); }},
                      MoveCase{"Fit",
                               [](BoardState &s) {
                                 FitView(s, DrawArea{0, 41, 800, 500});
                               }},
                      MoveCase{"OnePartCornerMoved", [](BoardState &s) { s.Parts[1].Y2 += 1; }}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ViewMemory, MovedAndMovedBackIsTheSameView) {
  auto s = Board();
  SavedView v;
  SaveView(*s, v);
  ShiftLeft(*s);
  ShiftRight(*s);
  EXPECT_TRUE(IsSavedView(*s, v));
}

TEST(ViewMemory, ACoordinateThatIsNotANumberIsTheSameAsItself) {
  auto s = Board();
  s->Pins[2].X = std::numeric_limits<double>::quiet_NaN();
  SavedView v;
  SaveView(*s, v);
  EXPECT_TRUE(IsSavedView(*s, v));
  ShiftLeft(*s);
  ASSERT_TRUE(RestoreView(*s, v));
  EXPECT_TRUE(std::isnan(s->Pins[2].X));
  EXPECT_EQ(s->Pins[1].X, 5000);
}

// A board loaded since holds other records: its view is never the kept one,
// and the kept one is not forced onto it.
TEST(ViewMemory, ABoardOfOtherCountsIsAnotherViewAndIsLeftAlone) {
  auto s = Board();
  SavedView v;
  SaveView(*s, v);
  s->Nails[++s->NailCount] = MakeNail(9, 100, 100, "B");
  EXPECT_FALSE(IsSavedView(*s, v));
  ShiftLeft(*s);
  const std::vector<double> moved = Coordinates(*s);
  EXPECT_FALSE(RestoreView(*s, v));
  EXPECT_EQ(Coordinates(*s), moved);
}

} // namespace
} // namespace kelvo
