// The two-side view's panes: their layout, the mirrored mapping of the bottom
// pane, picks in either pane, and the view commands moving both together.
#include "view/Panes.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "BoardWriter.h"
#include "support/RecordingSurface.h"
#include "view/Drawing.h"
#include "view/Mapping.h"
#include "view/Navigation.h"
#include "view/Pointer.h"
#include "view/Transforms.h"

namespace kelvo {
namespace {

using test::RecordingSurface;

// ------------------------------------------------------------------ layout

struct LayoutCase {
  std::int32_t client, width, bottomLeft;
};

TEST(TwoSideLayout, TwoPanesOfOneWidthWithTheDividerBetween) {
  for (const bool fromBelow : {false, true}) {
    for (const LayoutCase &c : {LayoutCase{1920, 958, 961}, LayoutCase{1923, 960, 963}, LayoutCase{1924, 960, 963},
                                LayoutCase{3, 0, 3}, LayoutCase{0, 0, 3}}) {
      SCOPED_TRACE(c.client);
      const TwoSideLayout l = TwoSides(c.client, 700, fromBelow);
      EXPECT_EQ(l.top.left, 0);
      EXPECT_EQ(l.top.width, c.width);
      EXPECT_EQ(l.bottom.width, c.width);
      EXPECT_EQ(l.bottom.left, c.bottomLeft);
      EXPECT_EQ(l.top.height, 700);
      // Only the bottom pane is ever mirrored, and only seen from below.
      EXPECT_FALSE(l.top.mirrored);
      EXPECT_EQ(l.bottom.mirrored, fromBelow);
      EXPECT_EQ(l.top.side, kTop);
      EXPECT_EQ(l.bottom.side, kBottom);
    }
  }
}

TEST(TwoSideLayout, AColumnBelongsToOnePaneOrToNone) {
  const TwoSideLayout l = TwoSides(1920, 1000, true); // panes 0..957 and 961..1918
  struct {
    std::int32_t x;
    const Pane *pane;
  } cases[] = {{0, &l.top},
               {957, &l.top},
               {958, nullptr},
               {960, nullptr},
               {961, &l.bottom},
               {1918, &l.bottom},
               {1919, nullptr} /* the odd column left over */,
               {-1, nullptr},
               {5000, nullptr}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.x);
    EXPECT_EQ(PaneAt(l, c.x), c.pane);
  }
}

TEST(TwoSideLayout, PanePixelsGoBothWaysAndTheBottomPaneSeenFromBelowRunsRightToLeft) {
  const TwoSideLayout l = TwoSides(1920, 1000, true), through = TwoSides(1920, 1000, false);
  struct {
    const Pane *pane;
    Point client, local;
  } cases[] = {{&l.top, {0, 5}, {0, 5}},
               {&l.top, {957, 9}, {957, 9}},
               {&l.bottom, {961, 7}, {957, 7}},
               {&l.bottom, {1918, 7}, {0, 7}},
               {&l.bottom, {1200, 300}, {718, 300}},
               {&through.bottom, {961, 7}, {0, 7}},
               {&through.bottom, {1918, 7}, {957, 7}},
               {&through.bottom, {1200, 300}, {239, 300}}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.client.x);
    EXPECT_EQ(ToPane(*c.pane, c.client), c.local);
    EXPECT_EQ(FromPane(*c.pane, c.local), c.client);
  }
  EXPECT_STREQ(PaneTitle(l.top), "Top");
  EXPECT_STREQ(PaneTitle(l.bottom), "Bottom, seen from below");
  EXPECT_STREQ(PaneTitle(through.top), "Top");
  EXPECT_STREQ(PaneTitle(through.bottom), "Bottom");
}

// ------------------------------------------------------------------ the mirrored mapping

// A small board seen at one world unit a pixel: the top side drawn straight
// into one pane, the bottom side through the mirror into the other, each pass
// on its own side, as the two-side view draws them.
constexpr std::int32_t kWidth = 500; // of either pane

class PanesTest : public ::testing::Test {
protected:
  void SetUp() override {
    SetDefaultPalette(*s);
    s->Scale = 1024;
    s->BaseScale = 1024;
    s->CurSide = kTop;
  }
  void AddPin(const Pin &p) { s->Pins[++s->PinCount] = p; }
  void AddNail(const Nail &n) { s->Nails[++s->NailCount] = n; }

  void DrawBoth() {
    top.calls.clear();
    bottom.calls.clear();
    OnSide(*s, kTop, [&] { DrawBoard(*s, top); });
    OnSide(*s, kBottom, [&] { DrawBoard(*s, mirrored); });
  }

  // The first shape of `kind` that the pass drew, as its four numbers.
  static std::optional<std::array<std::int32_t, 4>> First(const RecordingSurface &r, const std::string &kind) {
    for (const std::string &call : r.Shapes()) {
      std::istringstream in(call);
      std::string name;
      std::array<std::int32_t, 4> v{};
      if (in >> name >> v[0] >> v[1] >> v[2] >> v[3] && name == kind)
        return v;
    }
    return std::nullopt;
  }

  std::unique_ptr<BoardState> s = std::make_unique<BoardState>();
  RecordingSurface top, bottom;
  MirroredSurface mirrored{bottom, kWidth};
};

TEST_F(PanesTest, ABoardPointLiesAtOneHeightAndAtMirroredPlacesInThePanes) {
  // A nail on each side at the same board point: its marker in the top pane,
  // and the same marker mirrored in the bottom pane.
  struct {
    double x, y;
  } points[] = {{0, 20}, {100, 200}, {479, 480}, {250, 1}, {-30, 90}, {700, 300}};
  for (const auto &p : points) {
    SCOPED_TRACE(p.x);
    s->NailCount = 0;
    AddNail(MakeNail(5, p.x, p.y, "T", 3));
    AddNail(MakeNail(6, p.x, p.y, "B", 3));
    DrawBoth();
    const auto t = First(top, "Rectangle"), b = First(bottom, "Rectangle");
    ASSERT_TRUE(t && b);
    const std::int32_t x = static_cast<std::int32_t>(p.x), y = static_cast<std::int32_t>(p.y);
    EXPECT_EQ(*t, (std::array<std::int32_t, 4>{x, y, x + 20, y - 20}));
    EXPECT_EQ(*b, (std::array<std::int32_t, 4>{kWidth - 1 - x, y, kWidth - 1 - (x + 20), y - 20}));
    // In client pixels: one height, and as far from the divider on either side.
    const TwoSideLayout l = TwoSides(2 * kWidth + kPaneDivider, 800, true);
    const Point inTop = FromPane(l.top, {x, y});
    const Point inBottom{l.bottom.left + (*b)[0], (*b)[1]};
    EXPECT_EQ(inTop.y, inBottom.y);
    EXPECT_EQ((l.top.left + l.top.width - 1) - inTop.x, inBottom.x - l.bottom.left);
  }
}

TEST_F(PanesTest, EachPaneShowsOnlyItsOwnSide) {
  AddPin(MakePin("U1", 1, 100, 200, "T", "GND", 7));
  AddPin(MakePin("R2", 2, 300, 200, "B", "GND", 7));
  DrawBoth();
  EXPECT_EQ(First(top, "Ellipse"), (std::array<std::int32_t, 4>{100, 200, 120, 180}));
  EXPECT_EQ(First(bottom, "Ellipse"), (std::array<std::int32_t, 4>{kWidth - 1 - 300, 200, kWidth - 1 - 320, 180}));
  EXPECT_EQ(top.Shapes().size(), bottom.Shapes().size()); // one pin and its label each
  // The pass leaves the side viewed as it found it.
  EXPECT_EQ(s->CurSide, kTop);
}

TEST_F(PanesTest, TextInTheMirroredPaneStillReadsLeftToRightAndEndsWhereItWouldHaveBegun) {
  mirrored.TextOut(100, 50, "R45");
  // Six pixels a character: "R45" spans 18 columns, ending at 499 - 100.
  EXPECT_EQ(bottom.calls.back(), "Text 382 50 R45 000000");
  EXPECT_EQ(mirrored.TextWidth("R45"), 18);
}

// ------------------------------------------------------------------ picks

TEST_F(PanesTest, AClickInAPanePicksOnThatPanesSideAndMarksItThere) {
  AddPin(MakePin("U1", 1, 100, 200, "T", "SIG", 7));
  AddPin(MakePin("R2", 2, 100, 200, "B", "GND", 8));
  const TwoSideLayout l = TwoSides(2 * kWidth + kPaneDivider, 800, true);
  struct {
    const Pane *pane;
    Point client;
    const char *part; // what the pick says; empty for a miss
    std::array<std::int32_t, 4> marker;
  } cases[] = {
      {&l.top, {110, 190}, "Part:U1", {100, 200, 120, 180}},
      {&l.bottom, {l.bottom.left + kWidth - 1 - 110, 190}, "Part:R2", {kWidth - 1 - 100, 200, kWidth - 1 - 120, 180}},
      // The top pin's place seen in the bottom pane unmirrored: nothing there.
      {&l.bottom, {l.bottom.left + 110, 190}, "", {}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.part);
    s->SelColor = 0;
    RecordingSurface &r = c.pane->mirrored ? bottom : top;
    DrawSurface &surface = c.pane->mirrored ? static_cast<DrawSurface &>(mirrored) : top;
    r.calls.clear();
    r.status = {};
    const Point local = ToPane(*c.pane, c.client);
    OnSide(*s, c.pane->side, [&] { PickAt(*s, surface, local.x, local.y); });
    EXPECT_EQ(r.status[kFieldPart], c.part);
    if (*c.part) {
      EXPECT_EQ(s->SelColor, 1);
      EXPECT_EQ(First(r, "Ellipse"), c.marker);
    } else {
      EXPECT_EQ(s->SelColor, 0);
      EXPECT_TRUE(r.Shapes().empty());
    }
  }
}

TEST_F(PanesTest, WhatIsUnderThePointerIsLookedUpOnThePanesSide) {
  AddPin(MakePin("U1", 1, 100, 200, "T", "SIG", 7));
  AddNail(MakeNail(9, 300, 200, "B", 3));
  const auto on = [&](const SideStr &side, std::int32_t x, std::int32_t y) {
    return OnSide(*s, side, [&] { return ItemAt(*s, x, y); });
  };
  EXPECT_TRUE(on(kTop, 105, 195));
  EXPECT_FALSE(on(kBottom, 105, 195));
  EXPECT_TRUE(on(kBottom, 305, 195));
  EXPECT_FALSE(on(kTop, 305, 195));
}

// ------------------------------------------------------------------ every command moves both panes

struct CommandCase {
  const char *name;
  std::function<void(BoardState &)> run;
};
std::ostream &operator<<(std::ostream &os, const CommandCase &c) { return os << c.name; }

class PanesFollow : public PanesTest, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(PanesFollow, TheCommandMovesBothSidesAlike) {
  // Matching items on either side, spread over the board.
  const double places[][2] = {{40, 60}, {250, 300}, {460, 420}};
  std::uint16_t number = 1;
  for (const auto &p : places) {
    AddNail(MakeNail(number++, p[0], p[1], "T", 3));
    AddNail(MakeNail(number++, p[0], p[1], "B", 3));
  }
  s->Scale = 2048;
  GetParam().run(*s);
  DrawBoth();
  std::vector<std::string> fromTop, fromBottom;
  for (const std::string &call : top.Shapes())
    if (call.rfind("Rectangle", 0) == 0)
      fromTop.push_back(call);
  // Each bottom marker, mirrored back, is the top one.
  for (const std::string &call : bottom.Shapes()) {
    std::istringstream in(call);
    std::string name, rest;
    std::int32_t x1, y1, x2, y2;
    if (in >> name >> x1 >> y1 >> x2 >> y2 && name == "Rectangle") {
      std::getline(in, rest);
      fromBottom.push_back("Rectangle " + std::to_string(kWidth - 1 - x1) + " " + std::to_string(y1) + " " +
                           std::to_string(kWidth - 1 - x2) + " " + std::to_string(y2) + rest);
    }
  }
  EXPECT_EQ(fromTop.size(), std::size(places));
  EXPECT_EQ(fromBottom, fromTop);
}

const DrawArea kArea{0, 40, kWidth, 700};

INSTANTIATE_TEST_SUITE_P(
    Panes, PanesFollow,
    ::testing::Values(CommandCase{"PanRight", ShiftRight}, CommandCase{"PanUp", ShiftUp}, CommandCase{"ZoomIn", ZoomIn},
                      CommandCase{"ZoomOut", ZoomOut}, CommandCase{"Turn", RotateQuarter},
                      CommandCase{"HomeView", HomeView},
                      CommandCase{"WheelAboutAPoint", [](BoardState &s) { ZoomAbout(s, 120, 330, 1.25, 100000); }},
                      CommandCase{"MiddleDrag", [](BoardState &s) { PanPixels(s, -37, 12); }},
                      CommandCase{"Fit", [](BoardState &s) { FitView(s, kArea); }},
                      CommandCase{"ShiftClickCentre", [](BoardState &s) { CentreOn(s, 300, 100, kWidth, 800); }}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace kelvo
