// The drawing pass, checked as the exact sequence of calls it makes.
#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <memory>

#include "BoardWriter.h"
#include "support/RecordingSurface.h"
#include "view/Drawing.h"
#include "view/Mapping.h"

namespace kelvo {
namespace {

using test::RecordingSurface;

// Each test gets a fresh fixture: a heap-held BoardState that the Add helpers fill and a
// RecordingSurface that logs every call DrawBoard makes, so a test can compare the exact sequence
// it produces.
class DrawingTest : public ::testing::Test {
protected:
  // The palette must be set before any colour code is drawn; at Scale 1024 a world unit maps to
  // one pixel, so expected coordinates can be read straight from the item positions.
  void SetUp() override {
    SetDefaultPalette(*s);
    s->Scale = 1024; // one world unit per pixel; markers are 20 pixels
    s->CurSide = kTop;
  }
  // The pre-increment writes slot 1 first and leaves slot 0 unused, so drawing order follows the
  // order of the Add calls.
  void AddPin(const Pin &p) { s->Pins[++s->PinCount] = p; }
  void AddNail(const Nail &n) { s->Nails[++s->NailCount] = n; }
  void AddPart(const PartBox &b) { s->Parts[++s->PartCount] = b; }
  void AddOutline(const OutlinePoint &o) { s->Outline[++s->OutlineCount] = o; }

  std::unique_ptr<BoardState> s = std::make_unique<BoardState>();
  RecordingSurface r;
};

// Worked numbers: the pin at (100, 200) becomes an ellipse from (100, 200) to (120, 180), and its
// label sits at (x+21, y-20). Box U1 (90, 150)-(310, 210) is drawn as (89, 129)-(330, 210), with
// its name at (90, 211). The outline moves to the first top point and draws lines only through the
// later top points.
TEST_F(DrawingTest, SmallBoardDrawsPinsNailsBoxesThenOutlineWithTheirLabels) {
  AddPin(MakePin("U1", 3, 100, 200, "T", "GND", 7));         // unmarked: no label
  AddPin(MakePin("U1", 65535, 300, 200, "T", "GND", 7, 17)); // yellow with yellow number
  AddPin(MakePin("U2", 1, 999, 999, "B", "GND", 7, 13));     // other side: nothing
  AddNail(MakeNail(117, 400, 500, "T", 17));                 // yellow square, aqua number
  AddNail(MakeNail(118, 410, 500, "T"));
  AddPart(MakePart("U1", 90, 150, 310, 210, "T", 13)); // red box, lime name
  AddPart(MakePart("R9", 10, 20, 30, 40, "T"));
  AddOutline(MakeOutlinePoint(5, 6, "T"));
  AddOutline(MakeOutlinePoint(7, 8, "B"));
  AddOutline(MakeOutlinePoint(600, 6, "T"));
  AddOutline(MakeOutlinePoint(650, 650, "B")); // other side: the chain skips it
  AddOutline(MakeOutlinePoint(600, 700, "T"));

  DrawBoard(*s, r);

  const std::vector<std::string> expected = {
      "Ellipse 100 200 120 180 ff0000 w1",
      "Text 321 180 65535 00ffff",
      "Ellipse 300 200 320 180 00ffff w1",
      "Text 421 480 117 ffff00",
      "Rectangle 400 500 420 480 00ffff w1",
      "Rectangle 410 500 430 480 ff0000 w1",
      "Text 90 211 U1 00ff00",
      "Rectangle 89 129 330 210 0000ff w1",
      "Rectangle 9 -1 50 40 808080 w1",
      "MoveTo 5 6",
      "LineTo 600 6 0000ff w1",
      "LineTo 600 700 0000ff w1",
  };
  // Shapes() keeps only the drawing calls; the checks below cover the cursor, erase and status
  // calls that bracket them.
  EXPECT_EQ(r.Shapes(), expected);
  EXPECT_EQ(r.calls.front(), "Cursor HourGlass");
  EXPECT_EQ(r.calls[1], "Erase");
  EXPECT_EQ(r.calls.back(), "Cursor Default");
  EXPECT_EQ(r.status[4], "T/B: Top");
  EXPECT_EQ(r.status[5], "Rotation: 0");
  // The pass leaves the pen at width 2 and red, and later tests rely on that state.
  EXPECT_EQ(r.penWidth, 2);
  EXPECT_EQ(r.penColor, kRed);
}

TEST_F(DrawingTest, PenWidthIsOneForBoxesAndOutlineAndTwoAgainAfter) {
  AddPart(MakePart("R1", 0, 0, 10, 10, "T"));
  AddOutline(MakeOutlinePoint(0, 0, "T"));
  // Clearing the log after presetting width 2 keeps only the pass's own calls: width 1 for the
  // boxes, back to 2, then 1 for the outline and back to 2.
  r.SetPenWidth(2);
  r.calls.clear();
  DrawBoard(*s, r);
  std::vector<std::string> widths;
  for (const auto &c : r.calls)
    if (c.rfind("PenWidth", 0) == 0)
      widths.push_back(c);
  EXPECT_EQ(widths, (std::vector<std::string>{"PenWidth 1", "PenWidth 2", "PenWidth 1", "PenWidth 2"}));
}

// On the bottom side the chain starts at slot 2 even though that point is marked T; slot 1 is not
// drawn, and slot 3, a B point, becomes the only LineTo.
TEST_F(DrawingTest, BottomSideStartsTheOutlineAtSlotTwoWhateverItsSide) {
  s->CurSide = kBottom;
  AddOutline(MakeOutlinePoint(1, 1, "B"));
  AddOutline(MakeOutlinePoint(2, 2, "T"));
  AddOutline(MakeOutlinePoint(3, 3, "B"));
  DrawBoard(*s, r);
  EXPECT_EQ(r.Shapes(), (std::vector<std::string>{"MoveTo 2 2", "LineTo 3 3 0000ff w1"}));
  EXPECT_EQ(r.status[4], "T/B: Bottom");
}

TEST_F(DrawingTest, FewerThanThreeOutlinePointsDrawNoLine) {
  for (int count = 0; count <= 2; ++count) {
    // The count is set with no points added, so each pass sees 0, 1 or 2 empty slots; the cast
    // matches the uint16_t field.
    s->OutlineCount = static_cast<std::uint16_t>(count);
    r.calls.clear();
    DrawBoard(*s, r);
    for (const auto &c : r.calls)
      EXPECT_NE(c.rfind("LineTo", 0), 0u) << "count " << count;
  }
}

TEST_F(DrawingTest, RotationFieldNamesTheQuarterTurns) {
  const char *texts[] = {"Rotation: 0", "Rotation: 90", "Rotation: 180", "Rotation: 270"};
  // Rotation values 0 to 3 are indexes into texts, so each value is checked against its own field
  // text.
  for (std::uint8_t rot = 0; rot < 4; ++rot) {
    s->Rotation = rot;
    DrawBoard(*s, r);
    EXPECT_EQ(r.status[5], texts[rot]);
  }
}

TEST_F(DrawingTest, ItemsOfAnotherOrEmptyOrLowerCaseSideAreNotDrawn) {
  // Sides are compared exactly: "B", an empty side and a lower-case "t" all miss "T". The only
  // call left is the outline's MoveTo 0 0, because no outline points were added.
  for (const char *side : {"B", "", "t"}) {
    AddPin(MakePin("U1", 1, 10, 10, side, "N", 1, 13));
    AddNail(MakeNail(1, 10, 10, side, 13));
    AddPart(MakePart("U1", 0, 0, 5, 5, side, 13));
  }
  DrawBoard(*s, r);
  EXPECT_EQ(r.Shapes(), (std::vector<std::string>{"MoveTo 0 0"}));
}

TEST_F(DrawingTest, UnusualCodesDrawInTheirOwnColourAndStillLabel) {
  AddPin(MakePin("U1", 4, 0, 100, "T", "N", 1, 3)); // grey pin, grey number
  AddPart(MakePart("C3", 0, 0, 10, 10, "T", 1));    // blue box, lime name
  // Code 200 lies outside the palette, yet the nail is still drawn and labelled, as the expected
  // calls show.
  AddNail(MakeNail(9, 0, 300, "T", 200));           // outside the palette
  DrawBoard(*s, r);
  const std::vector<std::string> expected = {"Text 21 80 4 808080",
                                             "Ellipse 0 100 20 80 808080 w1",
                                             "Text 21 280 9 ffff00",
                                             "Rectangle 0 300 20 280 00a5ff w1",
                                             "Text 0 11 C3 00ff00",
                                             "Rectangle -1 -21 30 10 ff0000 w1",
                                             "MoveTo 0 0"};
  EXPECT_EQ(r.Shapes(), expected);
}

TEST_F(DrawingTest, ZeroOrNegativeScaleOnlyErasesAndWritesTheFields) {
  AddPin(MakePin("U1", 1, 10, 10, "T", "N", 1));
  AddOutline(MakeOutlinePoint(0, 0, "T"));
  // At a scale of zero or below, the pass erases, sets copy mode and writes fields 4 and 5, and
  // draws no shape at all.
  for (std::int32_t scale : {0, -5000}) {
    s->Scale = scale;
    r.calls.clear();
    DrawBoard(*s, r);
    EXPECT_EQ(r.calls, (std::vector<std::string>{"Cursor HourGlass", "Erase", "PenMode Copy", "Status 4 T/B: Top",
                                                 "Status 5 Rotation: 0", "Cursor Default"}));
  }
}

// A pass that found the rubber band's not-XOR mode used to draw the whole
// board inverted.
TEST_F(DrawingTest, PassDrawsInCopyModeWhateverModeItFinds) {
  s->Scale = 1024;
  AddPin(MakePin("U1", 1, 10, 10, "T", "N", 1));
  // The surface starts in not-XOR mode; the order erase, then copy mode, then the first ellipse
  // shows the mode is reset before anything is drawn.
  r.SetPenMode(PenMode::NotXor);
  r.calls.clear();
  DrawBoard(*s, r);
  const auto erase = std::find(r.calls.begin(), r.calls.end(), "Erase");
  const auto copy = std::find(r.calls.begin(), r.calls.end(), "PenMode Copy");
  const auto ellipse =
      std::find_if(r.calls.begin(), r.calls.end(), [](const std::string &c) { return c.rfind("Ellipse", 0) == 0; });
  // This assert comes first so the ordering checks never compare against the end iterator.
  ASSERT_NE(copy, r.calls.end());
  EXPECT_LT(erase, copy);
  EXPECT_LT(copy, ellipse);
  EXPECT_EQ(r.penMode, PenMode::Copy);
}

TEST_F(DrawingTest, SmallMarkersAtLargeScaleAreTwoPixels) {
  // A pin at 25000 maps to pixel 25000*1024/25000 = 1024. The marker shrinks to 2 pixels (1024 to
  // 1026), and the label moves to 1027, one pixel past it.
  s->Scale = 25000;
  AddPin(MakePin("U1", 7, 25000, 25000, "T", "N", 1, 13));
  DrawBoard(*s, r);
  EXPECT_EQ(r.Shapes()[0], "Text 1027 1022 7 0000ff");
  EXPECT_EQ(r.Shapes()[1], "Ellipse 1024 1024 1026 1022 0000ff w1");
}

TEST_F(DrawingTest, HugeAndNaNCoordinatesDrawWithoutWrapping) {
  // 1e300 clamps to INT_MAX and NaN to INT_MIN, and adding the marker size to either value still
  // leaves it clamped.
  AddPin(MakePin("U1", 7, 1e300, std::nan(""), "T", "N", 1, 13));
  DrawBoard(*s, r);
  EXPECT_EQ(r.Shapes()[0], "Text 2147483647 -2147483648 7 0000ff");
  EXPECT_EQ(r.Shapes()[1], "Ellipse 2147483647 -2147483648 2147483647 -2147483648 0000ff w1");
}

TEST_F(DrawingTest, TwoPassesOverTheSameStateDrawTheSame) {
  AddPin(MakePin("U1", 1, 10, 10, "T", "N", 1, 13));
  AddPart(MakePart("U1", 0, 0, 5, 5, "T", 13));
  // With width 2 preset, the first pass starts from the state the second one sees.
  r.SetPenWidth(2); // as every pass leaves it
  r.calls.clear();
  DrawBoard(*s, r);
  const auto first = r.calls;
  r.calls.clear();
  DrawBoard(*s, r);
  EXPECT_EQ(r.calls, first);
}

TEST_F(DrawingTest, ClearInfoAndDrawForgetsThePickAndResetsTheInfoFields) {
  s->SelColor = 5;
  s->SelX = 77;
  r.SetStatusText(0, "Part:U1");
  // The selection colour is zeroed while SelX keeps its value, and status fields 0 to 3 go back to
  // their bare labels.
  ClearInfoAndDraw(*s, r);
  EXPECT_EQ(s->SelColor, 0);
  EXPECT_EQ(s->SelX, 77);
  EXPECT_EQ(r.status[0], "Part:");
  EXPECT_EQ(r.status[1], "Pin:");
  EXPECT_EQ(r.status[2], "Net:");
  EXPECT_EQ(r.status[3], "Probe:");
  EXPECT_EQ(r.status[4], "T/B: Top");
}

TEST_F(DrawingTest, DrawBoardLeavesThePickAndInfoFields) {
  s->SelColor = 5;
  r.SetStatusText(0, "Part:U1");
  DrawBoard(*s, r);
  EXPECT_EQ(s->SelColor, 5);
  EXPECT_EQ(r.status[0], "Part:U1");
}

TEST_F(DrawingTest, DragRectSetsTheModeAndKeepsThePen) {
  r.SetPenColor(kLime);
  r.calls.clear();
  // The drag rectangle keeps the current pen colour and width and changes only the mode, which
  // stays set after the call.
  DrawDragRect(r, {10, 20}, {5, 2}, PenMode::NotXor);
  EXPECT_EQ(r.calls, (std::vector<std::string>{"PenMode NotXor", "Rectangle 10 20 5 2 00ff00 w1"}));
  EXPECT_EQ(r.penMode, PenMode::NotXor);
}

} // namespace
} // namespace kelvo
