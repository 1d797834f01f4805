// The pick under a click and the right-button zoom box, checked as the exact
// calls they make on the surface and the state they leave.
#include "view/Pointer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "BoardWriter.h"
#include "support/RecordingSurface.h"
#include "view/Mapping.h"

namespace kelvo {
namespace {

using test::RecordingSurface;
using Calls = std::vector<std::string>;

// One world unit per pixel, so a coordinate is its own pixel and markers are
// 20 pixels: a pin at (100, 200) covers x 100..120, y 180..200.
class PointerTest : public ::testing::Test {
protected:
  // Each test starts from a fresh state with the default palette, so the colours in the expected
  // calls come from that palette, and with the top side current so that only top items can be hit.
  void SetUp() override {
    SetDefaultPalette(*s);
    s->Scale = 1024;
    s->CurSide = kTop;
    r.SetPenWidth(2); // as the drawing pass leaves it
    // Clearing after the pen-width call keeps that setup call out of every expected list, while
    // the width still shows as "w2" on each recorded shape.
    r.calls.clear();
  }
  // The count is raised before the store, so slot 0 is never filled and the first item added sits
  // at index 1, which is the index an ItemRef uses for it.
  void AddPin(const Pin &p) { s->Pins[++s->PinCount] = p; }
  void AddNail(const Nail &n) { s->Nails[++s->NailCount] = n; }
  void AddPart(const PartBox &b) { s->Parts[++s->PartCount] = b; }
  void AddOutline(const OutlinePoint &o) { s->Outline[++s->OutlineCount] = o; }

  // The tests never set SelColor before their first pick, yet they expect 0 after a miss, so a new
  // BoardState must start with SelColor 0, meaning no pick.
  std::unique_ptr<BoardState> s = std::make_unique<BoardState>();
  RecordingSurface r;
};

// ------------------------------------------------------------------ pick

struct HitCase {
  // The name becomes the test's suffix through the naming lambda at instantiation, and operator<<
  // lets a failure print the case by that name.
  const char *name;
  std::int32_t x, y;
  bool hit;
};
std::ostream &operator<<(std::ostream &os, const HitCase &c) { return os << c.name; }

class PickHitSquare : public PointerTest, public ::testing::WithParamInterface<HitCase> {};

// With the pin at (100, 200), a hit needs x in 100..120 and y in 180..200, both ends included. The
// cases test each corner and one pixel past each edge.
TEST_P(PickHitSquare, HitsOnlyInsideTheMarkerSquareRightAndUpOfThePin) {
  AddPin(MakePin("U12", 3, 100, 200, "T", "GND", 117));
  const HitCase &c = GetParam();
  PickAt(*s, r, c.x, c.y);
  if (c.hit) {
    EXPECT_EQ(r.Shapes(), Calls{"Ellipse 100 200 120 180 00ff00 w2"});
    EXPECT_EQ(s->SelColor, 1);
    EXPECT_TRUE(s->SelIsPin);
    EXPECT_EQ(s->SelX, 100);
    EXPECT_EQ(s->SelY, 200);
    EXPECT_EQ(r.status[0], "Part:U12");
  } else {
    // On a miss not even a status or pen call is made.
    EXPECT_TRUE(r.calls.empty());
    EXPECT_EQ(s->SelColor, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Pointer, PickHitSquare,
    ::testing::Values(HitCase{"AtThePinPixel", 100, 200, true}, HitCase{"MarkerSizeToTheRight", 120, 200, true},
                      HitCase{"MarkerSizeUp", 100, 180, true}, HitCase{"FarCorner", 120, 180, true},
                      HitCase{"InsideTheSquare", 110, 190, true}, HitCase{"OnePixelLeft", 99, 200, false},
                      HitCase{"OnePixelDown", 100, 201, false}, HitCase{"OnePixelPastTheRightEdge", 121, 190, false},
                      HitCase{"OnePixelAboveTheTop", 110, 179, false}),
    [](const auto &info) { return std::string(info.param.name); });

// The side of an item by its slot, and the pick while its marker shows;
// slots that hold no loaded item have neither.
TEST_F(PointerTest, ItemSideAndPickedItemOnlyForLoadedSlots) {
  AddPin(MakePin("U12", 3, 100, 200, "T", "GND", 117));
  AddPin(MakePin("R1", 1, 300, 200, "B", "GND", 2));
  AddNail(MakeNail(117, 500, 200, "T"));
  // ItemSide gives a pointer to the slot's side. Here pin slot 2 is the bottom-side R1, and both
  // pin 1 and nail 1 are on top.
  EXPECT_TRUE(*ItemSide(*s, ItemRef{true, 2}) == kBottom);
  EXPECT_TRUE(*ItemSide(*s, ItemRef{true, 1}) == kTop);
  EXPECT_TRUE(*ItemSide(*s, ItemRef{false, 1}) == kTop);
  // Slot 0, one past the count and a far-off index all give nullptr, so only 1..count is a loaded
  // slot.
  for (const ItemRef ref : {ItemRef{true, 0}, ItemRef{true, s->PinCount + 1u}, ItemRef{false, 0},
                            ItemRef{false, s->NailCount + 1u}, ItemRef{true, 4000000000u}})
    EXPECT_EQ(ItemSide(*s, ref), nullptr) << ref.isPin << " " << ref.index;
  // There is no pick before the first hit. After the hit on pin 1's pixel, PickedItem names pin
  // slot 1.
  EXPECT_FALSE(PickedItem(*s));
  PickAt(*s, r, 100, 200);
  ASSERT_TRUE(PickedItem(*s));
  EXPECT_EQ(*PickedItem(*s), (ItemRef{true, 1}));
  s->PinCount = 0; // a smaller board came: the slot is no pin of it
  EXPECT_FALSE(PickedItem(*s));
}

// The order is fixed: the four status fields 0 to 3, then the pen colour, then the lime circle.
// The last MakePin argument, 13, is the pin's colour code, and it ends up in SelColor.
TEST_F(PointerTest, PinHitWritesTheFourFieldsRecordsThePickAndDrawsTheLimeCircle) {
  AddPin(MakePin("U12", 3, 100, 200, "T", "GND", 117, 13));
  PickAt(*s, r, 105, 195);
  const Calls expected = {
      "Status 0 Part:U12",  "Status 1 Pin:3",  "Status 2 Net:GND",
      "Status 3 Probe:117", "PenColor 00ff00", "Ellipse 100 200 120 180 00ff00 w2",
  };
  EXPECT_EQ(r.calls, expected);
  EXPECT_EQ(s->SelColor, 13); // the pin's own code, to restore it later
  EXPECT_TRUE(s->SelIsPin);
  EXPECT_EQ(r.penMode, PenMode::Copy);
}

// Bottom items are skipped while the top side is current. After CurSide switches to bottom, top
// items are skipped in the same way, even at the clicked pixel.
TEST_F(PointerTest, ItemsOfTheOtherSideAreNeverHit) {
  AddPin(MakePin("U12", 3, 100, 200, "B", "GND", 117));
  AddNail(MakeNail(55, 100, 200, "B"));
  PickAt(*s, r, 105, 195);
  EXPECT_TRUE(r.calls.empty());
  EXPECT_EQ(s->SelColor, 0);

  s->CurSide = kBottom;
  AddPin(MakePin("R1", 1, 300, 200, "T", "VCC", 2));
  AddNail(MakeNail(56, 300, 200, "T"));
  PickAt(*s, r, 305, 195);
  EXPECT_TRUE(r.calls.empty());
  EXPECT_EQ(s->SelColor, 0);
}

// SelColor 1 is the pin's default code. The nail's code 16 would have been kept had the nail been
// picked.
TEST_F(PointerTest, PinOverANailWinsAndTheNailIsNotTested) {
  AddNail(MakeNail(55, 100, 200, "T", 16));
  AddPin(MakePin("U12", 3, 100, 200, "T", "GND", 117));
  PickAt(*s, r, 105, 195);
  // Had the nail scan run, it would restore the pin and mark a square.
  EXPECT_EQ(r.Shapes(), Calls{"Ellipse 100 200 120 180 00ff00 w2"});
  EXPECT_EQ(r.status[3], "Probe:117");
  EXPECT_TRUE(s->SelIsPin);
  EXPECT_EQ(s->SelColor, 1);
}

// Pins are scanned in index order and each hit first puts the previous pick back. U1's code 17 is
// redrawn as 00ffff before U2 is marked. U3 lies outside the point and adds no call.
TEST_F(PointerTest, OfTwoOverlappingPinsTheHigherIndexStaysMarkedAndTheOtherGetsItsOwnColourBack) {
  AddPin(MakePin("U1", 1, 100, 200, "T", "A", 10, 17));
  AddPin(MakePin("U2", 2, 110, 190, "T", "B", 20, 13));
  AddPin(MakePin("U3", 3, 400, 400, "T", "C", 30)); // not under the point
  PickAt(*s, r, 115, 185);
  const Calls expected = {
      "Status 0 Part:U1",
      "Status 1 Pin:1",
      "Status 2 Net:A",
      "Status 3 Probe:10",
      "PenColor 00ff00",
      "Ellipse 100 200 120 180 00ff00 w2",
      // The second hit puts the first back in its yellow, then marks itself.
      "PenColor 00ffff",
      "Ellipse 100 200 120 180 00ffff w2",
      "Status 0 Part:U2",
      "Status 1 Pin:2",
      "Status 2 Net:B",
      "Status 3 Probe:20",
      "PenColor 00ff00",
      "Ellipse 110 190 130 170 00ff00 w2",
  };
  EXPECT_EQ(r.calls, expected);
  EXPECT_EQ(s->SelColor, 13);
  EXPECT_EQ(s->SelX, 110);
  EXPECT_EQ(s->SelY, 190);
}

// After a miss the lime marker stays drawn, and the status fields and pick state still describe
// U12.
TEST_F(PointerTest, MissKeepsTheFieldsTheMarkerAndThePickState) {
  AddPin(MakePin("U12", 3, 100, 200, "T", "GND", 117));
  AddNail(MakeNail(55, 300, 200, "T"));
  PickAt(*s, r, 105, 195);
  const auto status = r.status;
  r.calls.clear();
  PickAt(*s, r, 200, 300);
  EXPECT_TRUE(r.calls.empty());
  EXPECT_EQ(r.status, status);
  EXPECT_EQ(s->SelColor, 1);
  EXPECT_TRUE(s->SelIsPin);
  EXPECT_EQ(s->SelX, 100);
  EXPECT_EQ(s->SelY, 200);
}

// A nail has no part, pin or net, so those fields are written with empty values. Its number goes
// in Probe, and it is marked with a square rather than a circle.
TEST_F(PointerTest, NailPickShowsEmptyPartPinNetAndItsNumberAsProbe) {
  AddNail(MakeNail(117, 300, 200, "T", 16));
  PickAt(*s, r, 300, 200);
  const Calls expected = {
      "Status 0 Part:",     "Status 1 Pin:",   "Status 2 Net:",
      "Status 3 Probe:117", "PenColor 00ff00", "Rectangle 300 200 320 180 00ff00 w2",
  };
  EXPECT_EQ(r.calls, expected);
  EXPECT_EQ(s->SelColor, 16);
  EXPECT_FALSE(s->SelIsPin);
  EXPECT_EQ(s->SelX, 300);
  EXPECT_EQ(s->SelY, 200);
}

// Nail 1 has no colour argument. It is marked, then redrawn in ff0000, the colour its default code
// gets, and then nail 2 is marked. SelColor ends as nail 2's code 13.
TEST_F(PointerTest, OfTwoOverlappingNailsTheHigherIndexWins) {
  AddNail(MakeNail(1, 300, 200, "T"));
  AddNail(MakeNail(2, 305, 195, "T", 13));
  PickAt(*s, r, 310, 190);
  const Calls expected = {
      "Rectangle 300 200 320 180 00ff00 w2",
      "Rectangle 300 200 320 180 ff0000 w2",
      "Rectangle 305 195 325 175 00ff00 w2",
  };
  EXPECT_EQ(r.Shapes(), expected);
  EXPECT_EQ(r.status[3], "Probe:2");
  EXPECT_EQ(s->SelColor, 13);
}

struct NumberCase {
  const char *name;
  std::uint16_t pinNo;
  std::uint32_t probe;
  const char *pinText;
  const char *probeText;
};
std::ostream &operator<<(std::ostream &os, const NumberCase &c) { return os << c.name; }

class PickNumbers : public PointerTest, public ::testing::WithParamInterface<NumberCase> {};

// The pin number is 16-bit and the probe is 32-bit. Values at and above 32768 and 2^31 must print
// as their full unsigned value, never as negatives.
TEST_P(PickNumbers, PinAndProbeAreShownUnsigned) {
  const NumberCase &c = GetParam();
  AddPin(MakePin("U12", c.pinNo, 100, 200, "T", "GND", c.probe));
  PickAt(*s, r, 100, 200);
  EXPECT_EQ(r.status[1], c.pinText);
  EXPECT_EQ(r.status[3], c.probeText);
}

INSTANTIATE_TEST_SUITE_P(Pointer, PickNumbers,
                         ::testing::Values(NumberCase{"Zero", 0, 0, "Pin:0", "Probe:0"},
                                           NumberCase{"PinFrom32768", 32768, 1, "Pin:32768", "Probe:1"},
                                           NumberCase{"LargestPin", 65535, 7, "Pin:65535", "Probe:7"},
                                           NumberCase{"ProbeAbove2To31", 1, 2147483649u, "Pin:1", "Probe:2147483649"},
                                           NumberCase{"LargestProbe", 2, 4294967295u, "Pin:2", "Probe:4294967295"}),
                         [](const auto &info) { return std::string(info.param.name); });

// The second pick overwrites field 3, so each check sees only its own nail's number.
TEST_F(PointerTest, NailNumbersFrom32768AreShownUnsigned) {
  AddNail(MakeNail(40000, 100, 200, "T"));
  AddNail(MakeNail(65535, 300, 200, "T"));
  PickAt(*s, r, 100, 200);
  EXPECT_EQ(r.status[3], "Probe:40000");
  PickAt(*s, r, 300, 200);
  EXPECT_EQ(r.status[3], "Probe:65535");
}

struct RestoreCase {
  const char *name;
  std::uint8_t selColor;
  bool selIsPin;
  const char *restore; // the call that puts the previous pick back
};
std::ostream &operator<<(std::ostream &os, const RestoreCase &c) { return os << c.name; }

class PickRestore : public PointerTest, public ::testing::WithParamInterface<RestoreCase> {};

// SelX and SelY are taken as the pixel of the earlier marker. calls[0] is the pen colour for the
// restore and calls[1] is the restore shape itself, so the old marker is put back before any
// status field or new marker.
TEST_P(PickRestore, PreviousPickIsRedrawnInItsOwnColourAtItsRememberedPixelFirst) {
  const RestoreCase &c = GetParam();
  AddPin(MakePin("U12", 3, 100, 200, "T", "GND", 117));
  s->SelColor = c.selColor;
  s->SelIsPin = c.selIsPin;
  s->SelX = 300;
  s->SelY = 400;
  PickAt(*s, r, 100, 200);
  ASSERT_GE(r.calls.size(), 2u);
  EXPECT_EQ(r.calls[1], c.restore);
  EXPECT_EQ(r.calls.back(), "Ellipse 100 200 120 180 00ff00 w2");
}

// The restore draws a circle or a square according to SelIsPin. Code 1 gives ff0000 and code 17
// gives 00ffff.
INSTANTIATE_TEST_SUITE_P(
    Pointer, PickRestore,
    ::testing::Values(RestoreCase{"UnmarkedPin", 1, true, "Ellipse 300 400 320 380 ff0000 w2"},
                      RestoreCase{"YellowNail", 17, false, "Rectangle 300 400 320 380 00ffff w2"},
                      // A code the palette has no entry for is put back in the
                      // colour the drawing pass gives it, never read past the table.
                      RestoreCase{"OutOfPalettePin", 200, true, "Ellipse 300 400 320 380 00a5ff w2"},
                      RestoreCase{"OutOfPaletteNail", 18, false, "Rectangle 300 400 320 380 00a5ff w2"}),
    [](const auto &info) { return std::string(info.param.name); });

// World (200, 400) at Scale 2048 is pixel 200 * 1024 / 2048 = 100 by 400 * 1024 / 2048 = 200. The
// old marker at (300, 400) is restored at the 10-pixel size too, not at a size remembered from
// when it was drawn.
TEST_F(PointerTest, RestoreUsesTheMarkerSizeOfTheCurrentScale) {
  s->Scale = 2048;                                      // markers of 10 pixels
  AddPin(MakePin("U12", 3, 200, 400, "T", "GND", 117)); // pixel (100, 200)
  s->SelColor = 1;
  s->SelIsPin = true;
  s->SelX = 300;
  s->SelY = 400;
  PickAt(*s, r, 105, 195);
  const Calls expected = {"Ellipse 300 400 310 390 ff0000 w2", "Ellipse 100 200 110 190 00ff00 w2"};
  EXPECT_EQ(r.Shapes(), expected);
}

TEST_F(PointerTest, PickWithNoUsableScaleDoesNothing) {
  // Every coordinate would map to pixel 0, so without the check the pin
  // below would be "hit" at the origin.
  AddPin(MakePin("U12", 3, 100, 200, "T", "GND", 117));
  AddNail(MakeNail(5, 100, 200, "T"));
  // A zero and a negative Scale are both refused. Each gets a click at the origin and a click next
  // to it, and neither draws or picks.
  for (std::int32_t scale : {0, -1024}) {
    s->Scale = scale;
    PickAt(*s, r, 0, 0);
    PickAt(*s, r, 1, -1);
    EXPECT_TRUE(r.calls.empty()) << scale;
    EXPECT_EQ(s->SelColor, 0) << scale;
  }
}

// With every count at 0 there is nothing to hit, so the pick draws nothing and the selection stays
// empty.
TEST_F(PointerTest, EmptyArraysAreNotScanned) {
  PickAt(*s, r, 0, 0);
  EXPECT_TRUE(r.calls.empty());
  EXPECT_EQ(s->SelColor, 0);
}

// ------------------------------------------------------------------ zoom box

// A main window of 1032 x 776 (halves 516 and 388) at Scale 8000, with one
// record in every array so that every coordinate's move can be seen.
class ZoomBoxTest : public PointerTest {
protected:
  // These are passed to EndZoomBox as the window size. Its halves, 516 and 388, are the pixel the
  // box centre is moved to.
  static constexpr std::int32_t kWidth = 1032;
  static constexpr std::int32_t kHeight = 776;

  void SetUp() override {
    PointerTest::SetUp();
    s->Scale = 8000;
    AddPin(MakePin("U1", 1, 1000, 2000, "T", "GND", 1));
    AddNail(MakeNail(1, 3000, 4000, "B"));
    AddPart(MakePart("U1", 500, 600, 700, 800, "T"));
    AddOutline(MakeOutlinePoint(-100, -200, "T"));
  }

  // EndZoomBox takes the release point first and the press point after, then the window size.
  // Being a fatal assertion in a void helper, the ASSERT only leaves the helper, and the test goes
  // on.
  void Drag(Point press, Point release) {
    BeginZoomBox(*s, r, press.x, press.y);
    ASSERT_TRUE(EndZoomBox(*s, r, release.x, release.y, press.x, press.y, kWidth, kHeight));
  }

  // Every coordinate in all four arrays moves by the same dx and dy, so the zoom box shifts the
  // stored world coordinates themselves.
  void ExpectMovedBy(double dx, double dy) const {
    EXPECT_EQ(s->Pins[1].X, 1000 + dx);
    EXPECT_EQ(s->Pins[1].Y, 2000 + dy);
    EXPECT_EQ(s->Nails[1].X, 3000 + dx);
    EXPECT_EQ(s->Nails[1].Y, 4000 + dy);
    EXPECT_EQ(s->Parts[1].X1, 500 + dx);
    EXPECT_EQ(s->Parts[1].Y1, 600 + dy);
    EXPECT_EQ(s->Parts[1].X2, 700 + dx);
    EXPECT_EQ(s->Parts[1].Y2, 800 + dy);
    EXPECT_EQ(s->Outline[1].X, -100 + dx);
    EXPECT_EQ(s->Outline[1].Y, -200 + dy);
  }
};

// The box has half-size (100, 60) and centre (200, 140). At Scale 4000 that centre becomes pixel
// (400, 280). The gaps to the window centre, 116 and 108 pixels, times 4000 / 1024 truncate to 453
// and 421.
TEST_F(ZoomBoxTest, DragDownAndRightZoomsInOnTheBoxCentre) {
  Drag({100, 80}, {300, 200});
  EXPECT_EQ(s->Scale, 4000);
  EXPECT_TRUE(s->ZoomInBox);
  EXPECT_EQ(s->DragHalf, (Point{100, 60}));
  EXPECT_EQ(s->DragStart, (Point{100, 80}));
  EXPECT_EQ(s->DragEnd, (Point{300, 200}));
  EXPECT_FALSE(s->Dragging);
  ExpectMovedBy(453, 421);
}

// At 12000 the centre pixel becomes trunc(200 * 8000 / 12000) = 133 and 93. Then (516 - 133) *
// 12000 / 1024 truncates to 4488, and (388 - 93) * 12000 / 1024 truncates to 3457.
TEST_F(ZoomBoxTest, DragUpAndLeftZoomsOutOnTheSameCentre) {
  Drag({300, 200}, {100, 80});
  EXPECT_EQ(s->Scale, 12000);
  EXPECT_FALSE(s->ZoomInBox);
  EXPECT_EQ(s->DragHalf, (Point{100, 60}));
  EXPECT_EQ(s->DragStart, (Point{100, 80})); // the upper-left corner after the release
  ExpectMovedBy(4488, 3457);
}

// The press draws nothing. The release after a move gives only the copy-mode box between two
// pen-mode calls.
TEST_F(ZoomBoxTest, ReleaseDrawsTheBoxInCopyModeAndRestoresThePenModeOfThePress) {
  BeginZoomBox(*s, r, 100, 80);
  EXPECT_TRUE(r.calls.empty()); // the press draws nothing
  MoveZoomBox(*s, r, 250, 150);
  r.calls.clear();
  ASSERT_TRUE(EndZoomBox(*s, r, 300, 200, 100, 80, kWidth, kHeight));
  const Calls expected = {"PenMode Copy", "Rectangle 100 80 300 200 000000 w2", "PenMode Copy"};
  EXPECT_EQ(r.calls, expected);
  EXPECT_EQ(r.penMode, PenMode::Copy);
}

// A release at the press point counts as zoom-in, with DragHalf (0, 0) and the point itself as the
// centre.
TEST_F(ZoomBoxTest, ReleaseWithoutMovingZoomsInCentredOnThePoint) {
  Drag({200, 140}, {200, 140});
  EXPECT_EQ(s->Scale, 4000);
  EXPECT_EQ(s->DragHalf, (Point{0, 0}));
  // Pixel (200, 140) at Scale 8000 is pixel (400, 280) at 4000, as in the box example.
  ExpectMovedBy(453, 421);
}

struct DirectionCase {
  const char *name;
  Point press, release;
  std::int32_t scale;
};
std::ostream &operator<<(std::ostream &os, const DirectionCase &c) { return os << c.name; }

class ZoomBoxDirection : public ZoomBoxTest, public ::testing::WithParamInterface<DirectionCase> {};

// A release equal to the press on either axis, or lying to the right or below, zooms in. Only a
// point strictly up and left zooms out.
TEST_P(ZoomBoxDirection, ZoomsOutOnlyWhenTheReleaseIsStrictlyLeftOfAndAboveThePress) {
  const DirectionCase &c = GetParam();
  Drag(c.press, c.release);
  EXPECT_EQ(s->Scale, c.scale);
  EXPECT_EQ(s->ZoomInBox, c.scale == 4000);
}

INSTANTIATE_TEST_SUITE_P(Pointer, ZoomBoxDirection,
                         ::testing::Values(DirectionCase{"StraightLeft", {300, 200}, {100, 200}, 4000},
                                           DirectionCase{"StraightUp", {300, 200}, {300, 80}, 4000},
                                           DirectionCase{"UpAndRight", {300, 200}, {400, 80}, 4000},
                                           DirectionCase{"DownAndLeft", {300, 200}, {100, 300}, 4000},
                                           DirectionCase{"StraightRight", {300, 200}, {400, 200}, 4000},
                                           DirectionCase{"UpAndLeftByOnePixel", {300, 200}, {299, 199}, 12000},
                                           DirectionCase{"UpAndLeft", {300, 200}, {10, 10}, 12000}),
                         [](const auto &info) { return std::string(info.param.name); });

// At 1000 zooming in leaves the Scale as it is, and the shift is still computed.
TEST_F(ZoomBoxTest, AtScale1000TheScaleStaysButTheBoxIsStillCentred) {
  s->Scale = 1000;
  Drag({100, 80}, {300, 200});
  EXPECT_EQ(s->Scale, 1000);
  // Centre (200, 140) is still pixel (200, 140): trunc(316 / 1024 * 1000), trunc(248 / 1024 * 1000).
  ExpectMovedBy(308, 242);
}

// At 25000 zooming out leaves the Scale unchanged.
TEST_F(ZoomBoxTest, AtScale25000ZoomingOutStaysAt25000) {
  s->Scale = 25000;
  Drag({300, 200}, {100, 80});
  EXPECT_EQ(s->Scale, 25000);
}

// Each move redraws the previous band in not-XOR, which takes it off, and then draws the new band.
// The first previous band is the empty box at the press point. DragStart stays at the press even
// when a move goes above it.
TEST_F(ZoomBoxTest, MoveWhileDraggingErasesTheLastBandAndDrawsTheNewInNotXor) {
  BeginZoomBox(*s, r, 100, 80);
  MoveZoomBox(*s, r, 150, 120);
  MoveZoomBox(*s, r, 250, 60);
  const Calls expected = {
      "PenMode NotXor", "Rectangle 100 80 100 80 000000 w2",  "PenMode NotXor", "Rectangle 100 80 150 120 000000 w2",
      "PenMode NotXor", "Rectangle 100 80 150 120 000000 w2", "PenMode NotXor", "Rectangle 100 80 250 60 000000 w2",
  };
  EXPECT_EQ(r.calls, expected);
  EXPECT_EQ(s->DragCur, (Point{250, 60}));
  EXPECT_EQ(s->DragStart, (Point{100, 80}));
}

// Moves are ignored when no drag is going on, whether none was started or the last one ended, so
// DragCur keeps its start value.
TEST_F(ZoomBoxTest, MoveWithNoDragInProgressDrawsNothing) {
  MoveZoomBox(*s, r, 150, 120);
  EXPECT_TRUE(r.calls.empty());
  EXPECT_EQ(s->DragCur, (Point{0, 0}));
  // Nor after a drag has ended.
  Drag({100, 80}, {300, 200});
  r.calls.clear();
  MoveZoomBox(*s, r, 150, 120);
  EXPECT_TRUE(r.calls.empty());
}

// Without a press, the release returns false and leaves the scale and the coordinates as they
// were.
TEST_F(ZoomBoxTest, ReleaseWithNoDragInProgressDoesNothing) {
  EXPECT_FALSE(EndZoomBox(*s, r, 300, 200, 100, 80, kWidth, kHeight));
  EXPECT_TRUE(r.calls.empty());
  EXPECT_EQ(s->Scale, 8000);
  ExpectMovedBy(0, 0);
}

// The new press takes off the band and the empty box and restores copy mode, then restarts with
// DragCur equal to the new DragStart. The box (200, 150) to (260, 190) gives DragHalf (30, 20).
TEST_F(ZoomBoxTest, SecondPressDuringADragErasesTheBandRestartsAndEndsInCopyMode) {
  BeginZoomBox(*s, r, 100, 80);
  MoveZoomBox(*s, r, 150, 120); // the canvas is in not-XOR now
  r.calls.clear();
  BeginZoomBox(*s, r, 200, 150);
  // The band goes (with the empty box at the press point that the first move
  // drew), and the rest of the press draws in the mode of the first.
  const Calls erase = {"PenMode NotXor", "Rectangle 100 80 150 120 000000 w2", "PenMode NotXor",
                       "Rectangle 100 80 100 80 000000 w2", "PenMode Copy"};
  EXPECT_EQ(r.calls, erase);
  EXPECT_TRUE(s->Dragging);
  EXPECT_EQ(s->DragStart, (Point{200, 150}));
  EXPECT_EQ(s->DragCur, (Point{200, 150}));
  EXPECT_EQ(s->SavedPenMode, PenMode::Copy); // the mode of the first press

  MoveZoomBox(*s, r, 260, 190);
  r.calls.clear();
  ASSERT_TRUE(EndZoomBox(*s, r, 260, 190, 200, 150, kWidth, kHeight));
  EXPECT_EQ(r.calls.front(), "PenMode Copy");
  EXPECT_EQ(r.calls.back(), "PenMode Copy");
  EXPECT_EQ(r.penMode, PenMode::Copy);
  EXPECT_EQ(s->DragHalf, (Point{30, 20}));
  EXPECT_EQ(s->Scale, 4000);
}

// A command or a box that starts during a drag ends it: what the moves drew
// is taken off again, the pen mode goes back, and nothing zooms.
TEST_F(ZoomBoxTest, CancelWipesWhatTheMovesDrewRestoresThePenModeAndDoesNotZoom) {
  // Cancel takes off the last band, then the empty press box, then restores copy mode. Afterwards
  // Dragging is false, so the following release returns false and draws nothing.
  const std::int32_t scale = s->Scale;
  BeginZoomBox(*s, r, 100, 80);
  MoveZoomBox(*s, r, 150, 120);
  MoveZoomBox(*s, r, 170, 130);
  r.calls.clear();
  CancelZoomBox(*s, r);
  EXPECT_EQ(r.calls, (Calls{"PenMode NotXor", "Rectangle 100 80 170 130 000000 w2", "PenMode NotXor",
                            "Rectangle 100 80 100 80 000000 w2", "PenMode Copy"}));
  EXPECT_FALSE(s->Dragging);
  EXPECT_EQ(s->Scale, scale);
  r.calls.clear();
  EXPECT_FALSE(EndZoomBox(*s, r, 170, 130, 100, 80, kWidth, kHeight)); // the release finds no drag
  EXPECT_TRUE(r.calls.empty());
}

// A cancel with no move, or when the last move came back to the press point, only restores the pen
// mode. With no drag at all it makes no call.
TEST_F(ZoomBoxTest, CancelBeforeAnyMoveOrBackAtThePressPointDrawsNothing) {
  BeginZoomBox(*s, r, 100, 80);
  r.calls.clear();
  CancelZoomBox(*s, r);
  EXPECT_EQ(r.calls, (Calls{"PenMode Copy"}));
  BeginZoomBox(*s, r, 100, 80);
  MoveZoomBox(*s, r, 150, 120);
  MoveZoomBox(*s, r, 100, 80);
  r.calls.clear();
  CancelZoomBox(*s, r);
  EXPECT_EQ(r.calls, (Calls{"PenMode Copy"}));
  r.calls.clear();
  CancelZoomBox(*s, r); // no drag: nothing at all
  EXPECT_TRUE(r.calls.empty());
}

} // namespace
} // namespace kelvo
