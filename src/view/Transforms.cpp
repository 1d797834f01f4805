#include "view/Transforms.h"

#include <cmath>
#include <cstdint>

namespace kelvo {

namespace {

// Each walk covers the loaded records 1..count only; slots past the count may
// hold leftovers of a bigger board and must keep them.

void MoveNails(BoardState &s, double dx, double dy) {
  for (std::size_t i = 1; i <= s.NailCount; ++i) {
    s.Nails[i].X += dx;
    s.Nails[i].Y += dy;
  }
}

void MovePins(BoardState &s, double dx, double dy) {
  for (std::size_t i = 1; i <= s.PinCount; ++i) {
    s.Pins[i].X += dx;
    s.Pins[i].Y += dy;
  }
}

void MoveParts(BoardState &s, double dx, double dy) {
  for (std::size_t i = 1; i <= s.PartCount; ++i) {
    PartBox &p = s.Parts[i];
    p.X1 += dx;
    p.X2 += dx;
    p.Y1 += dy;
    p.Y2 += dy;
  }
}

void MoveOutline(BoardState &s, double dx, double dy) {
  for (std::size_t i = 1; i <= s.OutlineCount; ++i) {
    s.Outline[i].X += dx;
    s.Outline[i].Y += dy;
  }
}

void Pan(BoardState &s, double dx, double dy) {
  MovePins(s, dx, dy);
  MoveNails(s, dx, dy);
  MoveParts(s, dx, dy);
  MoveOutline(s, dx, dy);
}

template <typename Record> void TurnPoint(Record &r) {
  const double oldX = r.X;
  r.X = r.Y;
  r.Y = kTurnPivot - oldX;
}

// Offset from a window half-size to pixel p, in world units, truncated toward
// zero. The pixel difference is taken in 64 bits and the product kept as a
// floating value, so no window size, pixel or Scale can overflow an integer.
double WholeUnitsTowardCentre(std::int32_t half, std::int32_t p, std::int32_t scale) {
  const std::int64_t diff = static_cast<std::int64_t>(half) - static_cast<std::int64_t>(p);
  const long double units = (static_cast<long double>(diff) / 1024.0L) * static_cast<long double>(scale);
  return static_cast<double>(std::trunc(units));
}

} // namespace

void ShiftRight(BoardState &s) { Pan(s, kPanStep, 0.0); }
void ShiftLeft(BoardState &s) { Pan(s, -kPanStep, 0.0); }
void ShiftDown(BoardState &s) { Pan(s, 0.0, kPanStep); }
void ShiftUp(BoardState &s) { Pan(s, 0.0, -kPanStep); }

void ZoomIn(BoardState &s) {
  // 64-bit so that a Scale near the int32 minimum cannot wrap past the clamp.
  const std::int64_t next = static_cast<std::int64_t>(s.Scale) - kZoomStep;
  s.Scale = next < kMinZoomScale ? kMinZoomScale : static_cast<std::int32_t>(next);
}

void ZoomOut(BoardState &s) {
  const std::int64_t next = static_cast<std::int64_t>(s.Scale) + kZoomStep;
  s.Scale = next > kMaxZoomScale ? kMaxZoomScale : static_cast<std::int32_t>(next);
}

void RotateQuarter(BoardState &s) {
  for (std::size_t i = 1; i <= s.NailCount; ++i)
    TurnPoint(s.Nails[i]);
  for (std::size_t i = 1; i <= s.PinCount; ++i)
    TurnPoint(s.Pins[i]);
  // The +20 / -20 on the corners cancel out over four turns, so a full cycle
  // brings every box back exactly.
  for (std::size_t i = 1; i <= s.PartCount; ++i) {
    PartBox &p = s.Parts[i];
    const double oldX1 = p.X1;
    const double oldX2 = p.X2;
    p.X1 = p.Y1;
    p.Y1 = (kTurnPivot - oldX1) + kBoxTurnAdjust;
    p.X2 = p.Y2;
    p.Y2 = (kTurnPivot - oldX2) - kBoxTurnAdjust;
  }
  for (std::size_t i = 1; i <= s.OutlineCount; ++i)
    TurnPoint(s.Outline[i]);
}

void Turn(BoardState &s) {
  s.Scale = s.BaseScale;
  s.Rotation = static_cast<std::uint8_t>((s.Rotation % 4 + 1) % 4);
  RotateQuarter(s);
}

void Flip(BoardState &s) { s.CurSide = (s.CurSide == kTop) ? kBottom : kTop; }

void HomeView(BoardState &s) {
  // A Rotation outside 0..3 cannot come from the program itself; read it
  // modulo 4 so the loop stays bounded and the board ends up unturned.
  const int turned = s.Rotation % 4;
  if (turned != 0) {
    for (int i = 0; i < 4 - turned; ++i)
      RotateQuarter(s);
  }
  s.Rotation = 0;
  // Slot 1 is read even with no pins loaded: it never moves then, so the
  // offset is zero and only the turns are undone.
  const double dx = s.HomeX - s.Pins[1].X;
  const double dy = s.HomeY - s.Pins[1].Y;
  s.CurSide = kTop;
  // A home point that is not a number (or lies at infinity) would make every
  // coordinate NaN for good; such an offset moves nothing.
  if (std::isfinite(dx) && std::isfinite(dy)) {
    MovePins(s, dx, dy);
    MoveParts(s, dx, dy);
    MoveNails(s, dx, dy);
    MoveOutline(s, dx, dy);
  }
  s.Scale = s.BaseScale;
}

void CentreOn(BoardState &s, std::int32_t x, std::int32_t y, std::int32_t windowWidth, std::int32_t windowHeight) {
  const double dx = WholeUnitsTowardCentre(windowWidth / 2, x, s.Scale);
  const double dy = WholeUnitsTowardCentre(windowHeight / 2, y, s.Scale);
  MovePins(s, dx, dy);
  MoveNails(s, dx, dy);
  MoveParts(s, dx, dy);
  MoveOutline(s, dx, dy);
}

} // namespace kelvo
