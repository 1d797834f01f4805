// A view to come back to. The view has no transform of its own: pans, zooms
// and turns rewrite the stored coordinates and Scale, so a view is kept by
// keeping those, every one of them, exactly. The two-side view takes one when
// it is entered and puts it back when it is left untouched.
#pragma once

#include <cstdint>
#include <vector>

#include "board/BoardState.h"

namespace kelvo {

struct SavedView {
  // Every coordinate of the loaded records: pins, nails, part boxes and
  // outline points, in slot order.
  std::vector<double> coordinates;
  std::uint16_t pins = 0, nails = 0, parts = 0, outline = 0;
  std::int32_t scale = 0;
  double zoomScale = 0;
  SideStr side;
  std::uint8_t rotation = 0;
};

// Takes the view as it stands into `into` (its storage reused).
void SaveView(const BoardState &s, SavedView &into);

// Whether the view is exactly the one kept: every coordinate to the bit, the
// counts, Scale, the wheel's scale, the side and the turn. A board loaded
// since is never the same view.
bool IsSavedView(const BoardState &s, const SavedView &v);

// Puts the kept view back. False, with nothing changed, when the board in
// memory does not hold the same number of records.
bool RestoreView(BoardState &s, const SavedView &v);

} // namespace kelvo
