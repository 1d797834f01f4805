// The one board in memory and the view around it. The program owns exactly one
// instance; every operation takes it by reference, and a test makes its own.
#pragma once

#include <array>
#include <cstdint>
#include <string>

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

// Marks drawn over the board's own pass, never in the records' colour codes:
// what the find window found, and the pins of a traced net. Slots of the
// board in memory; a load that takes a new board drops them.
struct OverlayMarks {
  std::vector<std::uint32_t> FoundPins;
  std::vector<std::uint32_t> FoundNails;
  std::vector<std::uint32_t> FoundBoxes;
  std::vector<std::uint32_t> TracedPins;
  // Items that carry a note: a small flag beside each.
  std::vector<std::uint32_t> NotedPins;
  std::vector<std::uint32_t> NotedNails;
  std::vector<std::uint32_t> NotedBoxes;
  bool Empty() const {
    return FoundPins.empty() && FoundNails.empty() && FoundBoxes.empty() && TracedPins.empty() && NotedPins.empty() &&
           NotedNails.empty() && NotedBoxes.empty();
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
