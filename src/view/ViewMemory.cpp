/*
 * Keeps a view as a flat copy of every loaded coordinate, together with Scale, ZoomScale, CurSide
 * and Rotation. A single walk fixes the order for saving, comparing and restoring, so the k-th
 * value saved belongs to the k-th coordinate visited, and the stored record counts tie the list to
 * its board.
 */
#include "view/ViewMemory.h"

#include <bit>

namespace kelvo {

namespace {

// Walks every coordinate of the loaded records in one order, for saving,
// comparing and restoring alike.
template <typename State, typename Visit> void ForEachCoordinate(State &s, Visit &&visit) {
  // The order is pins, nails, part boxes as X1, Y1, X2, Y2, then outline points; changing it
  // changes what every saved list means.
  for (std::size_t i = 1; i <= s.PinCount; ++i) {
    visit(s.Pins[i].X);
    visit(s.Pins[i].Y);
  }
  for (std::size_t i = 1; i <= s.NailCount; ++i) {
    visit(s.Nails[i].X);
    visit(s.Nails[i].Y);
  }
  for (std::size_t i = 1; i <= s.PartCount; ++i) {
    visit(s.Parts[i].X1);
    visit(s.Parts[i].Y1);
    visit(s.Parts[i].X2);
    visit(s.Parts[i].Y2);
  }
  for (std::size_t i = 1; i <= s.OutlineCount; ++i) {
    visit(s.Outline[i].X);
    visit(s.Outline[i].Y);
  }
}

// Bit for bit: a coordinate that is not a number is the same as itself.
bool SameBits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

bool SameCounts(const BoardState &s, const SavedView &v) {
  return s.PinCount == v.pins && s.NailCount == v.nails && s.PartCount == v.parts && s.OutlineCount == v.outline;
}

} // namespace

void SaveView(const BoardState &s, SavedView &into) {
  into.coordinates.clear();
  ForEachCoordinate(s, [&](double c) { into.coordinates.push_back(c); });
  into.pins = s.PinCount;
  into.nails = s.NailCount;
  into.parts = s.PartCount;
  into.outline = s.OutlineCount;
  into.scale = s.Scale;
  into.zoomScale = s.ZoomScale;
  into.side = s.CurSide;
  into.rotation = s.Rotation;
}

bool IsSavedView(const BoardState &s, const SavedView &v) {
  if (!SameCounts(s, v) || s.Scale != v.scale || !SameBits(s.ZoomScale, v.zoomScale) || !(s.CurSide == v.side) ||
      s.Rotation != v.rotation)
    return false;
  std::size_t k = 0;
  bool same = true;
  // The k < size test stops a read past the saved list, and the final k check catches a saved list
  // longer than the board's.
  ForEachCoordinate(s, [&](double c) { same = same && k < v.coordinates.size() && SameBits(c, v.coordinates[k++]); });
  return same && k == v.coordinates.size();
}

bool RestoreView(BoardState &s, const SavedView &v) {
  std::size_t needed = 0;
  // The values are counted before anything is written, so a mismatch changes nothing: 3 pins, 1
  // part box and 2 outline points need 6 + 4 + 4 = 14.
  ForEachCoordinate(s, [&](double) { ++needed; });
  if (!SameCounts(s, v) || needed != v.coordinates.size())
    return false;
  std::size_t k = 0;
  ForEachCoordinate(s, [&](double &c) { c = v.coordinates[k++]; });
  s.Scale = v.scale;
  s.ZoomScale = v.zoomScale;
  s.CurSide = v.side;
  s.Rotation = v.rotation;
  return true;
}

} // namespace kelvo
