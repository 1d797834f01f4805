/*
 * Turns pointer positions on the board into picks and zoom steps. Picking walks the loaded pins,
 * then the nails, tests each marker square against the pixel, and keeps the pick in BoardState's
 * Sel fields, so that the next pick, a release or a redraw can put the old marker back in its own
 * colour; SelColor 0 stands for no pick. The zoom box lives in Dragging, DragStart, DragCur and
 * SavedPenMode: BeginZoomBox comes first, MoveZoomBox redraws the band, and EndZoomBox or
 * CancelZoomBox close it and restore the pen mode.
 */
#include "view/Pointer.h"

#include <cstdlib>
#include <string>

#include "view/Drawing.h"
#include "view/Mapping.h"
#include "view/Transforms.h"

namespace kelvo {
namespace {

// The square runs from px to px + m across and from py - m up to py, both ends included: with px
// 10, py 20 and m 5, (15, 15) is inside and (16, 15) is not.
bool InMarker(std::int32_t px, std::int32_t py, std::int32_t m, std::int32_t x, std::int32_t y) {
  // 64-bit bounds: a saturated pixel plus the marker size must not wrap.
  const std::int64_t X = x, Y = y;
  return px <= X && X <= static_cast<std::int64_t>(px) + m && static_cast<std::int64_t>(py) - m <= Y && Y <= py;
}

void RestorePrevious(const BoardState &s, DrawSurface &c, std::int32_t m) {
  if (s.SelColor == 0)
    return;
  c.SetPenColor(PaletteColor(s, s.SelColor));
  if (s.SelIsPin)
    c.Ellipse(s.SelX, s.SelY, AddPixels(s.SelX, m), AddPixels(s.SelY, -m));
  else
    c.Rectangle(s.SelX, s.SelY, AddPixels(s.SelX, m), AddPixels(s.SelY, -m));
}

// Takes off what the moves of a drag drew. Each move redraws the previous box
// and the new one in not-XOR, and the first move's "previous box" is the
// empty one at the press point, so what stands is that point's box together
// with the current one: nothing at all while the pointer is back at the
// press point.
void WipeBand(const BoardState &s, DrawSurface &c) {
  if (s.DragCur == s.DragStart)
    return;
  DrawDragRect(c, s.DragStart, s.DragCur, PenMode::NotXor);
  DrawDragRect(c, s.DragStart, s.DragStart, PenMode::NotXor);
}

} // namespace

namespace {

// What a hit does: the previous pick back in its own colour, this item's
// fields, and its marker in the pick colour.
void MarkPicked(BoardState &s, DrawSurface &c, const ItemRef &item, Point at, std::int32_t m) {
  // This must run before the Sel fields below are overwritten, since it reads the previous pick
  // from them.
  RestorePrevious(s, c, m);
  if (item.isPin) {
    const Pin &p = s.Pins[item.index];
    c.SetStatusText(kFieldPart, "Part:" + p.Part.Str());
    c.SetStatusText(kFieldPin, "Pin:" + std::to_string(p.PinNo));
    c.SetStatusText(kFieldNet, "Net:" + p.Net.Str());
    c.SetStatusText(kFieldProbe, "Probe:" + std::to_string(p.Probe));
    s.SelColor = p.Color;
  } else {
    const Nail &n = s.Nails[item.index];
    // A nail has no part, pin or net, so these fields are reset to their labels alone and a
    // previous pin's values do not linger.
    c.SetStatusText(kFieldPart, "Part:");
    c.SetStatusText(kFieldPin, "Pin:");
    c.SetStatusText(kFieldNet, "Net:");
    c.SetStatusText(kFieldProbe, "Probe:" + std::to_string(n.Number));
    s.SelColor = n.Color;
  }
  s.SelIsPin = item.isPin;
  s.SelX = at.x;
  s.SelY = at.y;
  s.SelIndex = item.index;
  c.SetPenColor(s.Palette[kPalettePick]);
  if (item.isPin)
    c.Ellipse(at.x, at.y, AddPixels(at.x, m), AddPixels(at.y, -m));
  else
    c.Rectangle(at.x, at.y, AddPixels(at.x, m), AddPixels(at.y, -m));
}

} // namespace

void PickAt(BoardState &s, DrawSurface &c, std::int32_t x, std::int32_t y) {
  if (!HasUsableScale(s))
    return; // nothing is drawn, so nothing can be under the pointer
  const std::int32_t m = MarkerSize(s);
  bool pinHit = false;
  // Every hit is marked in turn, and each MarkPicked restores the one before it: with pins 3 and 7
  // both under the pointer, 3 is marked, then drawn back in its own colour, and 7 keeps the mark.
  for (std::uint32_t i = 1; i <= s.PinCount; ++i) {
    const std::optional<Point> at = MarkerCorner(s, s.Pins[i]);
    if (!at || !InMarker(at->x, at->y, m, x, y))
      continue;
    pinHit = true;
    MarkPicked(s, c, ItemRef{true, i}, *at, m);
  }
  if (pinHit)
    return;
  for (std::uint32_t i = 1; i <= s.NailCount; ++i) {
    const std::optional<Point> at = MarkerCorner(s, s.Nails[i]);
    if (at && InMarker(at->x, at->y, m, x, y))
      MarkPicked(s, c, ItemRef{false, i}, *at, m);
  }
}

bool PickItem(BoardState &s, DrawSurface &c, const ItemRef &item) {
  // Slots start at 1, and the range is checked before either array is indexed.
  if (!HasUsableScale(s) || item.index < 1 || item.index > (item.isPin ? s.PinCount : s.NailCount))
    return false;
  const std::optional<Point> at =
      item.isPin ? MarkerCorner(s, s.Pins[item.index]) : MarkerCorner(s, s.Nails[item.index]);
  if (!at)
    return false;
  MarkPicked(s, c, item, *at, MarkerSize(s));
  return true;
}

std::optional<ItemRef> ItemAt(const BoardState &s, std::int32_t x, std::int32_t y) {
  if (!HasUsableScale(s))
    return std::nullopt;
  const std::int32_t m = MarkerSize(s);
  std::optional<ItemRef> hit;
  for (std::uint32_t i = 1; i <= s.PinCount; ++i) {
    const std::optional<Point> at = MarkerCorner(s, s.Pins[i]);
    if (at && InMarker(at->x, at->y, m, x, y))
      hit = ItemRef{true, i};
  }
  if (hit)
    return hit;
  for (std::uint32_t i = 1; i <= s.NailCount; ++i) {
    const std::optional<Point> at = MarkerCorner(s, s.Nails[i]);
    if (at && InMarker(at->x, at->y, m, x, y))
      hit = ItemRef{false, i};
  }
  return hit;
}

std::string DescribeItem(const BoardState &s, const ItemRef &item) {
  constexpr const char *kDot = " \xB7 ";
  if (!item.isPin)
    return "nail " + std::to_string(s.Nails[item.index].Number);
  const Pin &p = s.Pins[item.index];
  return p.Part.Str() + " pin " + std::to_string(p.PinNo) + kDot + "net " + p.Net.Str() + kDot + "probe " +
         std::to_string(p.Probe);
}

const SideStr *ItemSide(const BoardState &s, const ItemRef &item) {
  if (item.index < 1)
    return nullptr;
  if (item.isPin)
    return item.index <= s.PinCount ? &s.Pins[item.index].Side : nullptr;
  return item.index <= s.NailCount ? &s.Nails[item.index].Side : nullptr;
}

std::optional<ItemRef> PickedItem(const BoardState &s) {
  const ItemRef item{s.SelIsPin, s.SelIndex};
  // ItemSide gives null for an index past the current count, so a pick whose slot is no longer
  // loaded is not reported.
  if (s.SelColor == 0 || !ItemSide(s, item))
    return std::nullopt;
  return item;
}

void ReleasePick(BoardState &s, DrawSurface &c) {
  if (s.SelColor != 0 && HasUsableScale(s))
    RestorePrevious(s, c, MarkerSize(s));
  s.SelColor = 0;
}

void RedrawPick(BoardState &s, DrawSurface &c) {
  if (s.SelColor == 0 || !HasUsableScale(s))
    return;
  const bool known =
      s.SelIsPin ? s.SelIndex >= 1 && s.SelIndex <= s.PinCount : s.SelIndex >= 1 && s.SelIndex <= s.NailCount;
  const std::optional<Point> at = !known       ? std::nullopt
                                  : s.SelIsPin ? MarkerCorner(s, s.Pins[s.SelIndex])
                                               : MarkerCorner(s, s.Nails[s.SelIndex]);
  if (!at) {
    s.SelColor = 0; // gone from view: nothing left to restore at the next pick
    return;
  }
  const std::int32_t m = MarkerSize(s);
  // The new corner is stored so that the next RestorePrevious draws the own-colour marker where
  // the item now lies.
  s.SelX = at->x;
  s.SelY = at->y;
  c.SetPenColor(s.Palette[kPalettePick]);
  if (s.SelIsPin)
    c.Ellipse(s.SelX, s.SelY, AddPixels(s.SelX, m), AddPixels(s.SelY, -m));
  else
    c.Rectangle(s.SelX, s.SelY, AddPixels(s.SelX, m), AddPixels(s.SelY, -m));
}

void BeginZoomBox(BoardState &s, DrawSurface &c, std::int32_t x, std::int32_t y) {
  // SavedPenMode is taken only when no drag is in progress, so a press during a drag keeps the
  // mode from before the first press.
  if (s.Dragging) {
    WipeBand(s, c);
    // The rest of this press (quick move, pick) draws in the normal mode.
    c.SetPenMode(s.SavedPenMode);
  } else {
    s.SavedPenMode = c.GetPenMode();
  }
  s.Dragging = true;
  s.DragStart = {x, y};
  s.DragCur = {x, y};
}

void CancelZoomBox(BoardState &s, DrawSurface &c) {
  if (!s.Dragging)
    return;
  WipeBand(s, c);
  c.SetPenMode(s.SavedPenMode);
  s.Dragging = false;
}

void MoveZoomBox(BoardState &s, DrawSurface &c, std::int32_t x, std::int32_t y) {
  if (!s.Dragging)
    return;
  // The old box is drawn again in not-XOR to take it off before DragCur moves, then the new box is
  // drawn.
  DrawDragRect(c, s.DragStart, s.DragCur, PenMode::NotXor);
  s.DragCur = {x, y};
  DrawDragRect(c, s.DragStart, s.DragCur, PenMode::NotXor);
}

bool EndZoomBox(BoardState &s, DrawSurface &c, std::int32_t x, std::int32_t y, std::int32_t pressX, std::int32_t pressY,
                std::int32_t windowWidth, std::int32_t windowHeight) {
  if (!s.Dragging)
    return false;
  s.DragEnd = {x, y};
  DrawDragRect(c, s.DragStart, s.DragEnd, PenMode::Copy);
  s.Dragging = false;
  c.SetPenMode(s.SavedPenMode);
  // Taken in 64 bits so that two extreme pixels cannot overflow; a press at (100, 50) and a
  // release at (40, 200) give dx 60, dy 150 and DragHalf (30, 75).
  const std::int64_t dx = std::llabs(static_cast<std::int64_t>(s.DragEnd.x) - s.DragStart.x);
  const std::int64_t dy = std::llabs(static_cast<std::int64_t>(s.DragEnd.y) - s.DragStart.y);
  s.DragHalf = {static_cast<std::int32_t>(dx / 2), static_cast<std::int32_t>(dy / 2)};
  // DragStart becomes the box's top-left corner, here (40, 50), so adding DragHalf gives its
  // centre (70, 125).
  if (s.DragEnd.x < s.DragStart.x)
    s.DragStart.x = s.DragEnd.x;
  if (s.DragEnd.y < s.DragStart.y)
    s.DragStart.y = s.DragEnd.y;
  const std::int64_t cx = static_cast<std::int64_t>(s.DragStart.x) + s.DragHalf.x;
  const std::int64_t cy = static_cast<std::int64_t>(s.DragStart.y) + s.DragHalf.y;
  // This is the centre in board units under the Scale from before the zoom step: with Scale 8000,
  // 70 pixels are about 546.9.
  const double wx = static_cast<double>((static_cast<long double>(cx) / 1024.0L) * s.Scale);
  const double wy = static_cast<double>((static_cast<long double>(cy) / 1024.0L) * s.Scale);
  // The direction uses the press point passed in, not DragStart, which now holds the top-left
  // corner; the example release is left of the press but below it, so it zooms in.
  s.ZoomInBox = !(x < pressX && y < pressY);
  if (s.ZoomInBox)
    ZoomIn(s);
  else
    ZoomOut(s);
  // ToScreen is applied after ZoomIn or ZoomOut have changed Scale, and CentreOn then moves that
  // pixel to the window's centre.
  CentreOn(s, ToScreen(s, wx), ToScreen(s, wy), windowWidth, windowHeight);
  return true;
}

} // namespace kelvo
