/*
 * Finds the world extent of what the view shows and turns it into zoom and pan moves. SideBounds
 * and ItemBounds gather finite points through Extent, FitScale turns an extent into a whole Scale,
 * and ZoomAbout, PanPixels and CentreOnBounds shift coordinates through MoveBoard, only while
 * Scale is positive. FitBounds sets Scale before centring, because the shift CentreOnBounds
 * computes depends on it.
 */
#include "view/Navigation.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "view/Mapping.h"
#include "view/Panes.h"
#include "view/Transforms.h"

namespace kelvo {
namespace {

// Running bounding box: top and bottom are the smallest and largest y, and nothing is reported
// until a finite point has arrived.
class Extent {
public:
  void Add(double x, double y) {
    if (!std::isfinite(x) || !std::isfinite(y))
      return;
    b_.left = any_ ? std::min(b_.left, x) : x;
    b_.right = any_ ? std::max(b_.right, x) : x;
    b_.top = any_ ? std::min(b_.top, y) : y;
    b_.bottom = any_ ? std::max(b_.bottom, y) : y;
    any_ = true;
  }
  std::optional<Bounds> Get() const { return any_ ? std::optional<Bounds>(b_) : std::nullopt; }

private:
  Bounds b_;
  bool any_ = false;
};

std::optional<Bounds> Union(const std::optional<Bounds> &a, const std::optional<Bounds> &b) {
  if (!a || !b)
    return a ? a : b;
  return Bounds{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                std::max(a->bottom, b->bottom)};
}

} // namespace

std::optional<Bounds> SideBounds(const BoardState &s) {
  Extent outline;
  bool hasOutline = false;
  // Outline slots 1 and 2 hold the start points of the top and the other side, so the scan by side
  // begins at slot 3; the start point counts only when the side has a point of its own.
  for (std::size_t i = 3; i <= s.OutlineCount; ++i) {
    if (s.Outline[i].Side == s.CurSide) {
      outline.Add(s.Outline[i].X, s.Outline[i].Y);
      hasOutline = true;
    }
  }
  if (hasOutline) {
    const OutlinePoint &start = s.CurSide == kTop ? s.Outline[1] : s.Outline[2];
    outline.Add(start.X, start.Y);
    return outline.Get();
  }
  Extent items;
  for (std::size_t i = 1; i <= s.PinCount; ++i)
    if (s.Pins[i].Side == s.CurSide)
      items.Add(s.Pins[i].X, s.Pins[i].Y);
  for (std::size_t i = 1; i <= s.NailCount; ++i)
    if (s.Nails[i].Side == s.CurSide)
      items.Add(s.Nails[i].X, s.Nails[i].Y);
  for (std::size_t i = 1; i <= s.PartCount; ++i) {
    const PartBox &b = s.Parts[i];
    if (b.Side == s.CurSide) {
      items.Add(b.X1, b.Y1);
      items.Add(b.X2, b.Y2);
    }
  }
  return items.Get();
}

std::optional<std::int32_t> FitScale(const Bounds &b, const DrawArea &area, std::int32_t margin) {
  const double room[2] = {static_cast<double>(area.width) - 2.0 * margin,
                          static_cast<double>(area.height) - 2.0 * margin};
  if (room[0] < 1 || room[1] < 1)
    return std::nullopt;
  // Example: a 10000 by 5000 extent in a 1000 by 600 area with margin 16 leaves 968 by 568 pixels;
  // the needs are 10578.5 and 9014.1, so the scale is 10579.
  const double extent[2] = {b.right - b.left, b.bottom - b.top};
  // World units per 1024 pixels that the extent needs along each axis; the
  // smallest whole scale is the larger need, rounded up.
  long double need = 0;
  for (int axis = 0; axis < 2; ++axis)
    need = std::max(need, static_cast<long double>(extent[axis]) * 1024.0L / room[axis]);
  // When neither axis has a positive extent, need stays 0 and there is no scale.
  if (!(need > 0))
    return std::nullopt;
  const long double scale = std::ceil(need);
  if (scale >= std::numeric_limits<std::int32_t>::max())
    return std::numeric_limits<std::int32_t>::max();
  return std::max(kMinZoomScale, static_cast<std::int32_t>(scale));
}

std::optional<Bounds> ViewBounds(BoardState &s, Sides sides) {
  if (sides == Sides::Viewed)
    return SideBounds(s);
  return Union(OnSide(s, kTop, [&] { return SideBounds(s); }), OnSide(s, kBottom, [&] { return SideBounds(s); }));
}

std::optional<Bounds> ViewItemBounds(BoardState &s, Sides sides, const std::vector<std::uint32_t> &pins,
                                     const std::vector<std::uint32_t> &nails, const std::vector<std::uint32_t> &boxes) {
  if (sides == Sides::Viewed)
    return ItemBounds(s, pins, nails, boxes);
  return Union(OnSide(s, kTop, [&] { return ItemBounds(s, pins, nails, boxes); }),
               OnSide(s, kBottom, [&] { return ItemBounds(s, pins, nails, boxes); }));
}

// A board whose fit needs more than kMaxZoomScale raises the limit, so the wheel can still zoom
// out far enough to show all of it.
std::int32_t LargestZoomScale(BoardState &s, const DrawArea &area, Sides sides) {
  std::int32_t largest = kMaxZoomScale;
  if (const std::optional<Bounds> b = ViewBounds(s, sides))
    if (const std::optional<std::int32_t> fit = FitScale(*b, area))
      largest = std::max(largest, *fit);
  return largest;
}

void ZoomAbout(BoardState &s, std::int32_t x, std::int32_t y, double factor, std::int32_t largestScale) {
  if (!(factor > 0) || !std::isfinite(factor))
    return;
  const std::int32_t oldScale = s.Scale;
  // ZoomScale carries the fractional remainder between zooms; when Scale was changed elsewhere, as
  // by a fit, or ZoomScale is not finite, it restarts from the current Scale.
  if (std::lround(s.ZoomScale) != oldScale || !std::isfinite(s.ZoomScale))
    s.ZoomScale = oldScale;
  const double low = kMinZoomScale;
  const double high = std::max(largestScale, kMinZoomScale);
  s.ZoomScale = std::clamp(s.ZoomScale / factor, low, high);
  // Example: Scale 2000 and factor 1.25 give 1600; for x = 512 the change is -400, and the board
  // moves by -200 world units along x.
  s.Scale = static_cast<std::int32_t>(std::lround(s.ZoomScale));
  // Without a previous positive Scale there is no old mapping to keep the pointer's point under,
  // so only Scale is set.
  if (s.Scale == oldScale || oldScale <= 0)
    return;
  // The board point under (x, y) lay at x / 1024 * oldScale; it must lie at
  // x / 1024 * newScale, so every coordinate moves by the difference.
  const long double change = static_cast<long double>(s.Scale) - oldScale;
  MoveBoard(s, static_cast<double>(x / 1024.0L * change), static_cast<double>(y / 1024.0L * change));
}

void PanPixels(BoardState &s, double dx, double dy) {
  if (s.Scale <= 0)
    return;
  MoveBoard(s, static_cast<double>(dx / 1024.0L * s.Scale), static_cast<double>(dy / 1024.0L * s.Scale));
}

void CentreOnBounds(BoardState &s, const DrawArea &area, const Bounds &b) {
  if (s.Scale <= 0)
    return;
  const long double centreX = area.left + area.width / 2.0L, centreY = area.top + area.height / 2.0L;
  const long double worldX = (static_cast<long double>(b.left) + b.right) / 2;
  const long double worldY = (static_cast<long double>(b.top) + b.bottom) / 2;
  // A world point w shows at w * 1024 / Scale, so moving the extent's middle to centre * Scale /
  // 1024 puts it on the area's centre pixel.
  MoveBoard(s, static_cast<double>(centreX / 1024.0L * s.Scale - worldX),
            static_cast<double>(centreY / 1024.0L * s.Scale - worldY));
}

bool FitBounds(BoardState &s, const DrawArea &area, const Bounds &b, std::int32_t margin) {
  // Either false return leaves Scale and coordinates as they were: the second comes only when no
  // scale was fitted and the old one is unusable.
  if (area.width <= 2 * margin || area.height <= 2 * margin)
    return false;
  // A single point has no extent to fit: it is only centred.
  if (const std::optional<std::int32_t> scale = FitScale(b, area, margin))
    s.Scale = *scale;
  if (s.Scale <= 0)
    return false;
  CentreOnBounds(s, area, b);
  return true;
}

bool WhollyVisible(BoardState &s, const DrawArea &area, Sides sides) {
  const std::optional<Bounds> b = ViewBounds(s, sides);
  if (!b)
    return true;
  if (!HasUsableScale(s))
    return false;
  // Edges are formed in 64 bits so that left plus width cannot wrap; each projected edge must lie
  // in the half-open pixel range.
  const std::int64_t right = static_cast<std::int64_t>(area.left) + area.width;
  const std::int64_t bottom = static_cast<std::int64_t>(area.top) + area.height;
  const auto inside = [](std::int32_t p, std::int64_t from, std::int64_t to) { return p >= from && p < to; };
  return inside(ToScreen(s, b->left), area.left, right) && inside(ToScreen(s, b->right), area.left, right) &&
         inside(ToScreen(s, b->top), area.top, bottom) && inside(ToScreen(s, b->bottom), area.top, bottom);
}

bool FitView(BoardState &s, const DrawArea &area, Sides sides) {
  const std::optional<Bounds> b = ViewBounds(s, sides);
  return b && FitBounds(s, area, *b);
}

std::int32_t ItemScale(std::int32_t current, std::int32_t fit) {
  // Ceiling division in 64 bits, so a fit near the int32 maximum cannot wrap: fit 10579 gives
  // 2645; a current 2000 stays, a current 5000 or 0 becomes 2645.
  const auto quarter = static_cast<std::int32_t>((std::int64_t{fit} + kGoToCloser - 1) / kGoToCloser);
  const std::int32_t closer = std::max(kMinZoomScale, quarter);
  return current > 0 && current <= closer ? current : closer;
}

std::optional<std::int32_t> BoxScale(const Bounds &box, const DrawArea &area) {
  // A box fitted without margin into an area whose sides are cut by 1/sqrt(3).
  const double part = 1.0 / std::sqrt(3.0);
  // Each side is truncated to whole pixels: a 1000 by 600 area becomes 577 by 346.
  const DrawArea third{area.left, area.top, static_cast<std::int32_t>(area.width * part),
                       static_cast<std::int32_t>(area.height * part)};
  return FitScale(box, third, 0);
}

std::optional<Bounds> ItemBounds(const BoardState &s, const std::vector<std::uint32_t> &pins,
                                 const std::vector<std::uint32_t> &nails, const std::vector<std::uint32_t> &boxes) {
  Extent e;
  for (std::uint32_t i : pins)
    if (i >= 1 && i <= s.PinCount && s.Pins[i].Side == s.CurSide)
      e.Add(s.Pins[i].X, s.Pins[i].Y);
  for (std::uint32_t i : nails)
    if (i >= 1 && i <= s.NailCount && s.Nails[i].Side == s.CurSide)
      e.Add(s.Nails[i].X, s.Nails[i].Y);
  for (std::uint32_t i : boxes) {
    if (i >= 1 && i <= s.PartCount && s.Parts[i].Side == s.CurSide) {
      e.Add(s.Parts[i].X1, s.Parts[i].Y1);
      e.Add(s.Parts[i].X2, s.Parts[i].Y2);
    }
  }
  return e.Get();
}

} // namespace kelvo
