// The pointer on the board: picking a pin or nail under a click, and the zoom
// box dragged with the right button.
#pragma once

#include <cstdint>

#include "board/BoardState.h"
#include "view/DrawSurface.h"

namespace kelvo {

// Picks the pin (or, when no pin is hit, the nail) of CurSide whose marker
// square holds client pixel (x, y): restores the previous pick's marker, shows
// the item in fields 0..3 and marks it in the pick colour. Every hit is
// processed in index order, so the highest index wins; a miss changes nothing.
void PickAt(BoardState &s, DrawSurface &surface, std::int32_t x, std::int32_t y);

// The press that starts a zoom box. A press during a drag erases the band drawn
// so far, puts back the pen mode saved at the first press (so the rest of the
// press draws as usual) and restarts at the new point; the canvas therefore
// always goes back to copy mode when the drag ends.
void BeginZoomBox(BoardState &s, DrawSurface &surface, std::int32_t x, std::int32_t y);

// Ends a drag without zooming, for a command or a box that starts during it,
// or the window losing the mouse: wipes the band and restores the pen mode
// saved at its start. Does nothing when no drag is in progress.
void CancelZoomBox(BoardState &s, DrawSurface &surface);

// Rubber-bands the box to (x, y) while dragging; does nothing otherwise.
void MoveZoomBox(BoardState &s, DrawSurface &surface, std::int32_t x, std::int32_t y);

// Ends a drag at (x, y): draws the box, restores the pen mode, zooms one step
// (out only when the release lies strictly left of and above the press at
// pressX/pressY) and centres the view on the box. Returns false when no drag
// was in progress. The caller redraws.
bool EndZoomBox(BoardState &s, DrawSurface &surface, std::int32_t x, std::int32_t y, std::int32_t pressX,
                std::int32_t pressY, std::int32_t windowWidth, std::int32_t windowHeight);

} // namespace kelvo
