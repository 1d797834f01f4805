// The moves a board viewer's user reaches for first: zoom about the pointer
// (wheel, pinch), pan by pixels (middle-button drag, Shift or Ctrl with the
// wheel) and fit the board to the window. Like the other view transforms they
// rewrite the stored coordinates and Scale; none of them redraws.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "board/BoardState.h"

namespace kelvo {

// One notch of a standard wheel zooms by this factor.
inline constexpr double kNotchZoomFactor = 1.25;
// One notch of Shift or Ctrl with the wheel pans by this many pixels.
inline constexpr double kNotchPanPixels = 60.0;
// Room kept free on each side of a fitted board, in pixels.
inline constexpr std::int32_t kFitMargin = 16;
// Room kept around found items fitted into view: a little of the board
// around them shows where they are.
inline constexpr std::int32_t kFoundMargin = 48;

// A pin or nail gone to comes at least this many times closer than the fit
// of the board.
inline constexpr std::int32_t kGoToCloser = 4;

// Where the board shows: the client area between the tool strip and the
// status bar, in client pixels.
struct DrawArea {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
};

// An extent in world units.
struct Bounds {
  double left = 0;
  double top = 0;
  double right = 0;
  double bottom = 0;
};

// The extent of the viewed side: its outline (the start point and the side's
// points from slot 3 on), or, for a side without outline, its pins, nails and
// part boxes. Coordinates that are not finite are left out. Nothing when the
// side has nothing to show.
std::optional<Bounds> SideBounds(const BoardState &s);

// The smallest whole Scale at which `b` spans no more than the area less
// `margin` pixels on each side, never below the In limit (1000). Nothing when the area
// is too small to hold anything or `b` has no extent.
std::optional<std::int32_t> FitScale(const Bounds &b, const DrawArea &area, std::int32_t margin = kFitMargin);

// What a view shows: the side viewed alone, or both sides at once (the
// two-side view, whose panes share one mapping).
enum class Sides { Viewed, Both };

// The extent the view shows: SideBounds of the viewed side, or with
// Sides::Both the union of both sides' extents.
std::optional<Bounds> ViewBounds(BoardState &s, Sides sides);

// The extent of the given items that the view shows: those on the viewed
// side, or with Sides::Both those on either side.
std::optional<Bounds> ViewItemBounds(BoardState &s, Sides sides, const std::vector<std::uint32_t> &pins,
                                     const std::vector<std::uint32_t> &nails, const std::vector<std::uint32_t> &boxes);

// The largest Scale the wheel and the pinch reach: 25000, or the scale that
// fits what the view shows (ViewBounds) into `area` if that is larger.
std::int32_t LargestZoomScale(BoardState &s, const DrawArea &area, Sides sides = Sides::Viewed);

// Zooms by `factor` about client pixel (x, y): above 1 the picture grows. The
// board point under (x, y) stays there (within the pixel that truncation
// allows). Scale stays whole, within 1000 and `largestScale`; what rounding
// leaves over is kept for the next zoom, so that many small steps add up.
void ZoomAbout(BoardState &s, std::int32_t x, std::int32_t y, double factor, std::int32_t largestScale);

// Moves the picture by (dx, dy) pixels, right and down for positive values.
void PanPixels(BoardState &s, double dx, double dy);

// Fits what the view shows (ViewBounds) into `area`: FitScale, then its
// extent centred in the area. Rotation and side stay. False, with nothing
// changed, when there is nothing to fit or no room for it.
bool FitView(BoardState &s, const DrawArea &area, Sides sides = Sides::Viewed);

// Whether what the view shows (ViewBounds) lies wholly inside `area` at the
// present Scale and coordinates. True when there is nothing to show; false
// without a usable Scale.
bool WhollyVisible(BoardState &s, const DrawArea &area, Sides sides = Sides::Viewed);

// Brings the middle of `b` to the middle of `area`, keeping the scale.
void CentreOnBounds(BoardState &s, const DrawArea &area, const Bounds &b);

// Fits an extent the same way; one without width or height keeps the scale
// and is only centred.
bool FitBounds(BoardState &s, const DrawArea &area, const Bounds &b, std::int32_t margin = kFitMargin);

// The Scale to go to a pin or nail at: `kGoToCloser` times closer than
// `fit` (the whole board fitted), not beyond the In limit; a `current` Scale
// already as close or closer stays.
std::int32_t ItemScale(std::int32_t current, std::int32_t fit);

// The Scale at which `box` takes about a third of the area: each of its
// sides at most 1/sqrt(3) of the area's (a third of the area when its shape
// is the area's), never beyond the In limit. Nothing when the area is empty
// or the box has no extent.
std::optional<std::int32_t> BoxScale(const Bounds &box, const DrawArea &area);

// The extent of the given pins, nails and part boxes that lie on the viewed
// side (slots; others are left out).
std::optional<Bounds> ItemBounds(const BoardState &s, const std::vector<std::uint32_t> &pins,
                                 const std::vector<std::uint32_t> &nails, const std::vector<std::uint32_t> &boxes);

} // namespace kelvo
