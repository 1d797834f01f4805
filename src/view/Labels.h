// Names on the board, drawn over the board's own pass when the user asks for
// them: part names inside their boxes (or beside them when they do not fit),
// pin numbers beside the pins, a mark on each part's pin 1, and nail numbers
// beside the nails. What shows follows the zoom, so that a dense board at the
// fitted view is not a carpet of text; and text never lands on text of its own
// kind: a label that would is left out. Items the board's own pass labels
// already (the marked ones) get no second label.
#pragma once

#include <cstdint>

#include "board/BoardState.h"
#include "view/DrawSurface.h"

namespace kelvo {

// The colours of the names: muted, apart from the palette's loud marks.
inline constexpr Color kPartNameColor = 0x0098C8C8;   // R 200, G 200, B 152
inline constexpr Color kPinNumberColor = 0x00E0B496;  // R 150, G 180, B 224
inline constexpr Color kNailNumberColor = 0x0070AAE6; // R 230, G 170, B 112
inline constexpr Color kPinOneColor = 0x0040A0FF;     // R 255, G 160, B 64

// The zoom at which each kind shows, as the marker size in pixels (20 world
// units): pin numbers and nail numbers from 6, pin 1 marks from 4.
inline constexpr std::int32_t kPinNumbersFrom = 6;
inline constexpr std::int32_t kNailNumbersFrom = 6;
inline constexpr std::int32_t kPinOneMarksFrom = 4;
// A part's box shows its name beside it only when it is at least this wide
// on screen; inside it when the name fits.
inline constexpr std::int32_t kPartNameBesideFrom = 10;
// The height a label takes, in pixels, for the board's 13-pixel font.
inline constexpr std::int32_t kLabelHeight = 15;

// Draws the names of the viewed side that the zoom leaves room for. Leaves
// the pen as the pass does (width 2, the outline's red).
void DrawNames(const BoardState &s, DrawSurface &surface);

} // namespace kelvo
