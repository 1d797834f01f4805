#include "view/Drawing.h"

#include <string>

#include "view/Mapping.h"

namespace kelvo {
namespace {

const char *RotationText(std::uint8_t rotation) {
  switch (rotation) {
  case 0:
    return "Rotation: 0";
  case 1:
    return "Rotation: 90";
  case 2:
    return "Rotation: 180";
  default:
    return "Rotation: 270";
  }
}

} // namespace

void DrawBoard(const BoardState &s, DrawSurface &c) {
  c.SetCursor(CursorShape::HourGlass);
  c.Erase();
  // A pass left in the rubber band's not-XOR mode would invert the whole
  // board; whatever mode it finds, the picture is drawn in copy mode.
  c.SetPenMode(PenMode::Copy);
  c.SetStatusText(kFieldSide, s.CurSide == kTop ? "T/B: Top" : "T/B: Bottom");
  c.SetStatusText(kFieldRotation, RotationText(s.Rotation));
  if (!HasUsableScale(s)) {
    c.SetCursor(CursorShape::Default);
    return;
  }
  const std::int32_t m = MarkerSize(s);

  for (std::size_t i = 1; i <= s.PinCount; ++i) {
    const Pin &p = s.Pins[i];
    const std::optional<Point> at = MarkerCorner(s, p);
    if (!at)
      continue;
    const auto [px, py] = *at;
    const Color color = PaletteColor(s, p.Color);
    if (p.Color != kCodeUnmarkedItem) {
      c.SetFontColor(color);
      c.TextOut(AddPixels(px, m + 1), AddPixels(py, -m), std::to_string(p.PinNo));
    }
    c.SetPenColor(color);
    c.Ellipse(px, py, AddPixels(px, m), AddPixels(py, -m));
  }

  for (std::size_t i = 1; i <= s.NailCount; ++i) {
    const Nail &n = s.Nails[i];
    const std::optional<Point> at = MarkerCorner(s, n);
    if (!at)
      continue;
    const auto [px, py] = *at;
    if (n.Color != kCodeUnmarkedItem) {
      c.SetFontColor(s.Palette[kPaletteNailLabel]);
      c.TextOut(AddPixels(px, m + 1), AddPixels(py, -m), std::to_string(n.Number));
    }
    c.SetPenColor(PaletteColor(s, n.Color));
    c.Rectangle(px, py, AddPixels(px, m), AddPixels(py, -m));
  }

  for (std::size_t i = 1; i <= s.PartCount; ++i) {
    const PartBox &b = s.Parts[i];
    if (!(b.Side == s.CurSide))
      continue;
    const std::int32_t x1 = ToScreen(s, b.X1);
    const std::int32_t x2 = ToScreen(s, b.X2);
    const std::int32_t y1 = ToScreen(s, b.Y1);
    const std::int32_t y2 = ToScreen(s, b.Y2);
    if (b.Color != kCodeUnmarkedBox) {
      c.SetFontColor(s.Palette[kPalettePartLabel]);
      c.TextOut(x1, AddPixels(y2, 1), b.Name.View());
    }
    c.SetPenWidth(1);
    c.SetPenColor(PaletteColor(s, b.Color));
    c.Rectangle(AddPixels(x1, -1), AddPixels(y1, -static_cast<std::int64_t>(m) - 1), AddPixels(x2, m), y2);
    c.SetPenWidth(2);
  }

  c.SetPenWidth(1);
  c.SetPenColor(s.Palette[kPaletteOutline]);
  const OutlinePoint &start = s.CurSide == kTop ? s.Outline[1] : s.Outline[2];
  c.MoveTo(ToScreen(s, start.X), ToScreen(s, start.Y));
  for (std::size_t i = 3; i <= s.OutlineCount; ++i) {
    const OutlinePoint &o = s.Outline[i];
    if (o.Side == s.CurSide)
      c.LineTo(ToScreen(s, o.X), ToScreen(s, o.Y));
  }
  c.SetPenWidth(2);
  c.SetCursor(CursorShape::Default);
}

void ClearInfoAndDraw(BoardState &s, DrawSurface &c) {
  s.SelColor = 0;
  c.SetStatusText(kFieldPart, "Part:");
  c.SetStatusText(kFieldPin, "Pin:");
  c.SetStatusText(kFieldNet, "Net:");
  c.SetStatusText(kFieldProbe, "Probe:");
  DrawBoard(s, c);
}

void DrawDragRect(DrawSurface &c, Point p1, Point p2, PenMode mode) {
  c.SetPenMode(mode);
  c.Rectangle(p1.x, p1.y, p2.x, p2.y);
}

} // namespace kelvo
