/*
 * Goes to one find row: GoToRow shows the side most of the row's items lie on, picks an item
 * there, finds the bounds to show, sets the scale and centres the view. The side is set on `s`
 * before the pick and the bounds are worked out, because those read it, and it is put back when
 * nothing is found. WithTheirParts adds to a set of items the boxes of the parts its pins belong
 * to.
 */
#include "search/GoTo.h"

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

#include "view/Mapping.h"

namespace kelvo {

namespace {

bool IsPoint(const Bounds &b) { return b.left == b.right && b.top == b.bottom; }

std::optional<Bounds> PointOf(const BoardState &s, const ItemRef &item) {
  if (item.isPin)
    return ItemBounds(s, {item.index}, {}, {});
  return ItemBounds(s, {}, {item.index}, {});
}

} // namespace

std::optional<GoToPlace> GoToRow(BoardState &s, const FindIndex &index, const FindRow &row, const DrawArea &area,
                                 Sides sides) {
  const FoundItems &f = row.found;
  // A probe is where its nail stands; the pins wired to it may be anywhere.
  FoundItems nails;
  nails.nails = f.nails;
  // For a probe row with nails, only the nails are passed to MostlyOn, so pins wired elsewhere do
  // not sway the side.
  const SideStr side = index.MostlyOn(row.kind == FindKind::Probe && !f.nails.empty() ? nails : f, s.CurSide);
  const SideStr before = s.CurSide;
  s.CurSide = side;
  GoToPlace place;
  place.pick = RowPick(s, row, side);
  std::optional<Bounds> target;
  if (place.pick && row.kind != FindKind::Part)
    target = PointOf(s, *place.pick);
  else if (row.kind == FindKind::Part)
    target = f.boxes.empty() ? std::nullopt : ItemBounds(s, {}, {}, f.boxes);
  if (!target)
    target = ItemBounds(s, f.pins, f.nails, f.boxes);
  // Restoring the side keeps `s` unchanged when nothing is returned.
  if (!target) {
    s.CurSide = before;
    return std::nullopt;
  }
  place.shown = *target;
  std::optional<std::int32_t> scale;
  // A single point has no size to fit, so the scale comes from ItemScale over the whole board's
  // fit, or over the current scale when the board has no bounds.
  if (IsPoint(*target)) {
    const std::optional<Bounds> board = ViewBounds(s, sides);
    const std::optional<std::int32_t> fit = board ? FitScale(*board, area) : std::nullopt;
    scale = ItemScale(s.Scale, fit ? *fit : s.Scale);
  } else if (row.kind == FindKind::Part) {
    scale = BoxScale(*target, area);
  } else {
    scale = FitScale(*target, area, kFoundMargin);
  }
  // A missing or non-positive scale leaves the current one in place.
  if (scale && *scale > 0)
    s.Scale = *scale;
  Bounds centre = *target;
  if (IsPoint(centre) && s.Scale > 0) {
    // The marker's middle, not its corner, to the middle: it spans a marker
    // to the right of and above the item's point.
    const double half = MarkerSize(s) / 2.0 * s.Scale / 1024.0;
    centre = Bounds{centre.left + half, centre.top - half, centre.right + half, centre.bottom - half};
  }
  CentreOnBounds(s, area, centre);
  return place;
}

FoundItems WithTheirParts(const BoardState &s, const FoundItems &items) {
  FoundItems out = items;
  if (items.pins.empty())
    return out;
  // The parts named by the pins, by side; then their boxes in one pass.
  std::vector<std::pair<std::string_view, char>> parts;
  // Pins are numbered from 1; numbers outside 1..PinCount are skipped.
  for (std::uint32_t pin : items.pins)
    if (pin >= 1 && pin <= s.PinCount)
      parts.emplace_back(s.Pins[pin].Part.View(), s.Pins[pin].Side.View().empty() ? '\0' : s.Pins[pin].Side.View()[0]);
  // Sorting and removing duplicates lets binary_search below test each part.
  std::sort(parts.begin(), parts.end());
  parts.erase(std::unique(parts.begin(), parts.end()), parts.end());
  for (std::uint32_t i = 1; i <= s.PartCount; ++i) {
    const PartBox &b = s.Parts[i];
    const char side = b.Side.View().empty() ? '\0' : b.Side.View()[0];
    if (std::binary_search(parts.begin(), parts.end(), std::pair(b.Name.View(), side)))
      out.boxes.push_back(i);
  }
  // The input may already hold some of these boxes, so duplicates are dropped.
  std::sort(out.boxes.begin(), out.boxes.end());
  out.boxes.erase(std::unique(out.boxes.begin(), out.boxes.end()), out.boxes.end());
  return out;
}

} // namespace kelvo
