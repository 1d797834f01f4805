// The pointer on the board: picking a pin or nail under a click, and the zoom
// box dragged with the right button.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "board/BoardState.h"
#include "view/DrawSurface.h"

namespace kelvo {

// Picks the pin (or, when no pin is hit, the nail) of CurSide whose marker
// square holds client pixel (x, y): restores the previous pick's marker, shows
// the item in fields 0..3 and marks it in the pick colour. Every hit is
// processed in index order, so the highest index wins; a miss changes nothing.
void PickAt(BoardState &s, DrawSurface &surface, std::int32_t x, std::int32_t y);

// A pin or a nail, by its slot.
struct ItemRef {
  bool isPin = false;
  std::uint32_t index = 0;
  bool operator==(const ItemRef &) const = default;
};

// The side an item lies on; null when its slot holds no loaded item.
const SideStr *ItemSide(const BoardState &s, const ItemRef &item);

// The item picked last, while its marker shows (SelColor not 0); nothing
// otherwise, or when its slot no longer holds a loaded item.
std::optional<ItemRef> PickedItem(const BoardState &s);

// Picks exactly that item, as a click on it alone would: the previous pick
// restored, its fields shown, its marker in the pick colour. False when it is
// not on the viewed side (or not loaded).
bool PickItem(BoardState &s, DrawSurface &surface, const ItemRef &item);

// The item a click at (x, y) would pick, by the same hit rule, without
// drawing or changing anything: the last pin of the viewed side whose marker
// square holds the pixel, else the last such nail.
std::optional<ItemRef> ItemAt(const BoardState &s, std::int32_t x, std::int32_t y);

// What a click on the item would show, in one line of 8-bit characters (the
// names as stored): "U9 pin 42 \xB7 net N162 \xB7 probe 163" for a pin,
// "nail 163" for a nail. The separator is the middle dot of Latin-1.
std::string DescribeItem(const BoardState &s, const ItemRef &item);

// Draws the picked item's marker back in its own colour where it was last
// marked, and forgets the pick; nothing when none is picked. A pick in the
// other pane of the two-side view is put back this way.
void ReleasePick(BoardState &s, DrawSurface &surface);

// After a move that keeps the pick (wheel, pinch, middle-button drag, fit):
// the picked item's marker drawn again in the pick colour where the item now
// lies, and remembered there. Nothing when no item is picked.
void RedrawPick(BoardState &s, DrawSurface &surface);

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
