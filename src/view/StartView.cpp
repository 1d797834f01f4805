#include "view/StartView.h"

#include "view/Mapping.h"

namespace kelvo {

std::int32_t StartingScale(std::int32_t baseScale, std::int32_t outerWidth) {
  std::int64_t less = 0;
  if (outerWidth >= 1280)
    less = 5000;
  else if (outerWidth >= 1024)
    less = 2000;
  const std::int64_t scale = static_cast<std::int64_t>(baseScale) - less;
  // A small base scale would leave nothing to draw at; its own scale is usable.
  return scale > 0 ? static_cast<std::int32_t>(scale) : baseScale;
}

void SetStartingView(BoardState &s, std::int32_t outerWidth) {
  s.Scale = StartingScale(s.BaseScale, outerWidth);
  s.CurSide = kTop;
  s.Rotation = 0;
  s.HomeX = s.Pins[1].X;
  s.HomeY = s.Pins[1].Y;
  s.SelColor = 0;
}

} // namespace kelvo
