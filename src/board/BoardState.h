// The one board in memory and the view around it. The program owns exactly one
// instance; every operation takes it by reference, and a test makes its own.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "board/Records.h"

namespace kelvo {

// 0x00BBGGRR: low byte red, then green, then blue.
using Color = std::uint32_t;

enum class PenMode { Copy, NotXor };

struct Point {
  std::int32_t x = 0;
  std::int32_t y = 0;
  bool operator==(const Point &) const = default;
};

// Items ringed in one colour: what one row of the find panel found, or the
// item gone to from a list.
struct MarkGroup {
  Color color = 0;
  std::vector<std::uint32_t> pins;
  std::vector<std::uint32_t> nails;
  std::vector<std::uint32_t> boxes;
  // A find row's number in its panel (from 1), shown beside its items so
  // that colour is never the only cue; 0 for none. `finished` adds a tick:
  // the unit's row is done.
  std::uint32_t badge = 0;
  bool finished = false;
  bool Empty() const { return pins.empty() && nails.empty() && boxes.empty(); }
};

// Marks drawn over the board's own pass, never in the records' colour codes:
// what the find panel found, the item chosen in a list, the pins of a traced
// net and the flags of notes. Slots of the board in memory; a load that
// takes a new board drops them.
struct OverlayMarks {
  // A group for each row of the find panel that is drawn, in drawing order.
  std::vector<MarkGroup> Found;
  // The item gone to from a list, while it is the chosen one.
  MarkGroup Chosen;
  std::vector<std::uint32_t> TracedPins;
  // Items that carry a note: a small flag beside each.
  std::vector<std::uint32_t> NotedPins;
  std::vector<std::uint32_t> NotedNails;
  std::vector<std::uint32_t> NotedBoxes;
  bool Empty() const {
    return Found.empty() && Chosen.Empty() && TracedPins.empty() && NotedPins.empty() && NotedNails.empty() &&
           NotedBoxes.empty();
  }
};

struct BoardState {
  SlotArray<Nail, kNailCapacity> Nails;
  SlotArray<Pin, kPinCapacity> Pins;
  SlotArray<PartBox, kPartCapacity> Parts;
  SlotArray<OutlinePoint, kOutlineCapacity> Outline;
  std::uint16_t NailCount = 0;
  std::uint16_t PinCount = 0;
  std::uint16_t PartCount = 0;
  std::uint16_t OutlineCount = 0;

  // View.
  std::int32_t BaseScale = 0; // world units per 1024 pixels at the base zoom
  std::int32_t Scale = 0;     // world units per 1024 pixels now
  SideStr CurSide;            // empty until the first load
  std::uint8_t Rotation = 0;  // quarter turns since the last load or home view
  double HomeX = 0;           // Pins[1] as loaded
  double HomeY = 0;
  std::string DataDir; // ends with the path separator

  // Entries 1..17; entry 0 is never a colour code's colour.
  std::array<Color, 18> Palette{};

  // The item the last click picked; SelColor 0 means none is marked.
  std::uint8_t SelColor = 0;
  bool SelIsPin = false;
  std::int32_t SelX = 0;
  std::int32_t SelY = 0;
  std::uint32_t SelIndex = 0; // its slot, so that moves that keep the pick can find it again

  // The wheel's and the pinch's zoom, unrounded: Scale is its nearest whole
  // number, and turns too small to change Scale still add up here. Taken
  // afresh from Scale whenever another command has changed it.
  double ZoomScale = 0;

  OverlayMarks Marks;

  // Names of parts, pins and nails drawn on the board (Ctrl+D): off unless
  // the user asks.
  bool ShowNames = false;

  // Zoom box.
  bool ZoomInBox = false;
  bool Dragging = false;
  PenMode SavedPenMode = PenMode::Copy;
  Point DragStart;
  Point DragCur;
  Point DragEnd;
  Point DragHalf;
};

} // namespace kelvo
