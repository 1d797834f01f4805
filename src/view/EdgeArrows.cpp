/*
 * Finds marked items that lie outside the draw area and returns arrows pointing toward them.
 * Marked items are the found groups, the chosen group and the traced pins. Each item's middle
 * pixel is assigned to one of eight 45-degree sectors around the area's centre. Each sector keeps
 * a count, the sum of offsets and a tally per colour. Each non-empty sector gives one arrow along
 * its mean direction, placed where that ray meets the area shrunk by kEdgeArrowInset, and coloured
 * by the most frequent colour.
 */
#include "view/EdgeArrows.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <utility>

#include "view/Drawing.h"
#include "view/Mapping.h"

namespace kelvo {

namespace {

struct Sector {
  std::size_t count = 0;
  // Only the direction of the mean is used, and the sum has the same direction, so it is never
  // divided by count.
  double sumX = 0; // of the items' offsets from the middle
  double sumY = 0;
  std::vector<std::pair<Color, std::size_t>> colors; // a few: one a group
};

// 0 east, then counter-clockwise on screen (y grows downward): 2 north.
int SectorOf(double dx, double dy) {
  // With dx 10, dy -3: 3 <= 10 * 0.414, so the item is east (0). With dx 10, dy -10, neither test
  // holds, so it is north-east (1).
  constexpr double kTan = 0.41421356237309503; // tan 22.5 degrees
  const double ax = std::fabs(dx), ay = std::fabs(dy);
  if (ay <= ax * kTan)
    return dx >= 0 ? 0 : 4;
  if (ax <= ay * kTan)
    return dy <= 0 ? 2 : 6;
  if (dx >= 0)
    return dy <= 0 ? 1 : 7;
  return dy <= 0 ? 3 : 5;
}

} // namespace

std::vector<EdgeArrow> EdgeArrows(const BoardState &s, const DrawArea &area) {
  // Each half-extent must exceed the inset, or the reach below would be zero or negative.
  if (!HasUsableScale(s) || area.width <= 2 * kEdgeArrowInset || area.height <= 2 * kEdgeArrowInset)
    return {};
  const double cx = area.left + area.width / 2.0, cy = area.top + area.height / 2.0;
  // A marker spans x..x+m and y-m..y from its corner, so its middle is at (x+half, y-half).
  const double half = MarkerSize(s) / 2.0;
  std::array<Sector, 8> sectors;
  // An item whose middle lies at pixel (x, y), in `color`.
  auto add = [&](double x, double y, Color color) {
    // Only items off the area count; its right and bottom edges are exclusive.
    if (x >= area.left && x < area.left + area.width && y >= area.top && y < area.top + area.height)
      return;
    const double dx = x - cx, dy = y - cy;
    Sector &sec = sectors[static_cast<std::size_t>(SectorOf(dx, dy))];
    ++sec.count;
    sec.sumX += dx;
    sec.sumY += dy;
    // Consecutive items usually share a group's colour, so the last entry is tried first.
    // Otherwise the short list is searched.
    if (sec.colors.empty() || sec.colors.back().first != color) {
      const auto it =
          std::find_if(sec.colors.begin(), sec.colors.end(), [color](const auto &c) { return c.first == color; });
      if (it == sec.colors.end()) {
        sec.colors.emplace_back(color, 1);
        return;
      }
      ++it->second;
      return;
    }
    ++sec.colors.back().second;
  };
  auto marker = [&](const std::optional<Point> &at, Color color) {
    if (at)
      add(at->x + half, at->y - half, color);
  };
  auto group = [&](const MarkGroup &g) {
    for (std::uint32_t i : g.pins)
      if (i >= 1 && i <= s.PinCount)
        marker(MarkerCorner(s, s.Pins[i]), g.color);
    for (std::uint32_t i : g.nails)
      if (i >= 1 && i <= s.NailCount)
        marker(MarkerCorner(s, s.Nails[i]), g.color);
    for (std::uint32_t i : g.boxes)
      if (i >= 1 && i <= s.PartCount && s.Parts[i].Side == s.CurSide) {
        const PartBox &b = s.Parts[i];
        add((static_cast<double>(ToScreen(s, b.X1)) + ToScreen(s, b.X2)) / 2,
            (static_cast<double>(ToScreen(s, b.Y1)) + ToScreen(s, b.Y2)) / 2, g.color);
      }
  };
  for (const MarkGroup &g : s.Marks.Found)
    group(g);
  group(s.Marks.Chosen);
  for (std::uint32_t i : s.Marks.TracedPins)
    if (i >= 1 && i <= s.PinCount)
      marker(MarkerCorner(s, s.Pins[i]), kTracedColor);

  std::vector<EdgeArrow> arrows;
  const double reachX = area.width / 2.0 - kEdgeArrowInset, reachY = area.height / 2.0 - kEdgeArrowInset;
  for (std::size_t k = 0; k < sectors.size(); ++k) {
    const Sector &sec = sectors[k];
    if (sec.count == 0)
      continue;
    double dx = sec.sumX, dy = sec.sumY;
    double length = std::hypot(dx, dy);
    // The sum can cancel to zero or overflow. The negated comparison also catches NaN.
    if (!(length > 0) || !std::isfinite(length)) {
      // Items on every hand of the sector's middle, or beyond all reckoning:
      // the sector's own direction.
      const double angle = static_cast<double>(k) * M_PI / 4;
      // Screen y grows downward, so y is negated: k 2 gives angle 90 degrees, direction (0, -1),
      // north.
      dx = std::cos(angle);
      dy = -std::sin(angle);
      length = 1;
    }
    EdgeArrow a;
    a.dx = dx / length;
    a.dy = dy / length;
    // t is the distance along the unit vector to the first inset edge. In a 200x100 area, reach is
    // 96 and 46; for direction (0.6, 0.8), t = min(160, 57.5) = 57.5, on the bottom edge.
    const double t =
        std::min(a.dx != 0 ? reachX / std::fabs(a.dx) : INFINITY, a.dy != 0 ? reachY / std::fabs(a.dy) : INFINITY);
    a.x = cx + a.dx * t;
    a.y = cy + a.dy * t;
    a.count = sec.count;
    // colors is non-empty whenever count is, since each add also tallies its colour. On a tie the
    // first colour seen wins.
    a.color = std::max_element(sec.colors.begin(), sec.colors.end(), [](const auto &p, const auto &q) {
                return p.second < q.second;
              })->first;
    arrows.push_back(a);
  }
  return arrows;
}

} // namespace kelvo
