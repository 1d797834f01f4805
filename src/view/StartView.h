// The view a freshly loaded board starts with.
#pragma once

#include <cstdint>

#include "board/BoardState.h"

namespace kelvo {

// A wider window starts with a smaller Scale, that is a larger picture:
// BaseScale - 5000 from 1280 pixels of outer width, - 2000 from 1024, else
// BaseScale. When that leaves no usable scale (zero or below), BaseScale.
std::int32_t StartingScale(std::int32_t baseScale, std::int32_t outerWidth);

// After a successful load: the starting Scale, side "T", no turns, Pins[1] as
// the home anchor and no pick. Colour codes stay as loaded.
void SetStartingView(BoardState &s, std::int32_t outerWidth);

} // namespace kelvo
