// Arrows at the edge of the board area toward marked items that lie outside
// it: found by the find panel, chosen in a list or traced. A screen aid: the
// canvas paints them over the picture; pictures out do not carry them.
#pragma once

#include <cstddef>
#include <vector>

#include "board/BoardState.h"
#include "view/Navigation.h"

namespace kelvo {

// How far inside the area's edge an arrow's point lies, in pixels.
inline constexpr std::int32_t kEdgeArrowInset = 4;

struct EdgeArrow {
  double x = 0; // the point of the arrow, in the area's pixels
  double y = 0;
  double dx = 0; // a unit vector toward the items it stands for
  double dy = 0;
  std::size_t count = 0;
  Color color = 0; // that of most of them
};

// The marked items of the viewed side whose marker (a box's middle) lies
// outside `area`, grouped by their direction from its middle into eight
// sectors of 45 degrees: one arrow for each sector that holds any, where the
// line from the middle toward their mean leaves the area (kEdgeArrowInset
// inside), in the colour of most of them. Nothing when all lie inside or the
// area is empty.
std::vector<EdgeArrow> EdgeArrows(const BoardState &s, const DrawArea &area);

} // namespace kelvo
