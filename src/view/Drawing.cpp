#include "view/Drawing.h"

#include <algorithm>
#include <optional>
#include <string>

#include "view/Labels.h"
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

const char *SideFieldText(const BoardState &s) { return s.CurSide == kTop ? "T/B: Top" : "T/B: Bottom"; }
const char *RotationFieldText(const BoardState &s) { return RotationText(s.Rotation); }

void DrawBoard(const BoardState &s, DrawSurface &c) {
  c.SetCursor(CursorShape::HourGlass);
  c.Erase();
  // A pass left in the rubber band's not-XOR mode would invert the whole
  // board; whatever mode it finds, the picture is drawn in copy mode.
  c.SetPenMode(PenMode::Copy);
  c.SetStatusText(kFieldSide, SideFieldText(s));
  c.SetStatusText(kFieldRotation, RotationFieldText(s));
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
  if (s.ShowNames)
    DrawNames(s, c);
  if (!s.Marks.Empty())
    DrawOverlay(s, c);
  c.SetCursor(CursorShape::Default);
}

void DrawOverlay(const BoardState &s, DrawSurface &c) {
  if (!HasUsableScale(s))
    return;
  const std::int32_t m = MarkerSize(s);
  c.SetPenWidth(2);
  // A ring `gap` pixels clear of a pin's or nail's marker all round.
  auto ring = [&](const std::optional<Point> &at, std::int32_t gap) {
    if (at)
      c.Ellipse(AddPixels(at->x, -gap), AddPixels(at->y, gap), AddPixels(at->x, std::int64_t{m} + gap),
                AddPixels(at->y, -std::int64_t{m} - gap));
  };
  c.SetPenColor(kTracedColor);
  for (std::uint32_t i : s.Marks.TracedPins)
    if (i >= 1 && i <= s.PinCount)
      ring(MarkerCorner(s, s.Pins[i]), 7);
  auto group = [&](const MarkGroup &g) {
    c.SetPenColor(g.color);
    for (std::uint32_t i : g.pins)
      if (i >= 1 && i <= s.PinCount)
        ring(MarkerCorner(s, s.Pins[i]), 4);
    for (std::uint32_t i : g.nails)
      if (i >= 1 && i <= s.NailCount)
        ring(MarkerCorner(s, s.Nails[i]), 4);
    for (std::uint32_t i : g.boxes) {
      if (i < 1 || i > s.PartCount || !(s.Parts[i].Side == s.CurSide))
        continue;
      const PartBox &b = s.Parts[i];
      // Three pixels outside the box as the pass draws it.
      const std::int32_t x1 = ToScreen(s, b.X1), x2 = ToScreen(s, b.X2), y1 = ToScreen(s, b.Y1), y2 = ToScreen(s, b.Y2);
      const std::int32_t left = std::min(AddPixels(x1, -1), AddPixels(x2, m)),
                         right = std::max(AddPixels(x1, -1), AddPixels(x2, m));
      const std::int32_t top = std::min(AddPixels(y1, -std::int64_t{m} - 1), y2),
                         bottom = std::max(AddPixels(y1, -std::int64_t{m} - 1), y2);
      c.Rectangle(AddPixels(left, -4), AddPixels(top, -4), AddPixels(right, 4), AddPixels(bottom, 4));
    }
  };
  for (const MarkGroup &g : s.Marks.Found)
    group(g);
  if (!s.Marks.Chosen.Empty())
    group(s.Marks.Chosen);
  // A flag on a pole rising from the marker's top-right corner (a box's
  // top-right corner): a pennant to the right, clear of the marker. Drawn
  // with a one-pixel pen: thousands of flags stay within a redraw.
  c.SetPenColor(kNoteFlagColor);
  c.SetPenWidth(1);
  auto flag = [&](std::int32_t x, std::int32_t y) {
    c.MoveTo(x, y);
    c.LineTo(x, AddPixels(y, -12));
    c.LineTo(AddPixels(x, 8), AddPixels(y, -9));
    c.LineTo(x, AddPixels(y, -6));
  };
  for (std::uint32_t i : s.Marks.NotedPins)
    if (i >= 1 && i <= s.PinCount)
      if (const std::optional<Point> at = MarkerCorner(s, s.Pins[i]))
        flag(AddPixels(at->x, m), AddPixels(at->y, -m));
  for (std::uint32_t i : s.Marks.NotedNails)
    if (i >= 1 && i <= s.NailCount)
      if (const std::optional<Point> at = MarkerCorner(s, s.Nails[i]))
        flag(AddPixels(at->x, m), AddPixels(at->y, -m));
  for (std::uint32_t i : s.Marks.NotedBoxes) {
    if (i < 1 || i > s.PartCount || !(s.Parts[i].Side == s.CurSide))
      continue;
    const PartBox &b = s.Parts[i];
    const std::int32_t x1 = ToScreen(s, b.X1), x2 = ToScreen(s, b.X2), y1 = ToScreen(s, b.Y1), y2 = ToScreen(s, b.Y2);
    flag(std::max(AddPixels(x1, -1), AddPixels(x2, m)), std::min(AddPixels(y1, -std::int64_t{m} - 1), y2));
  }
  c.SetPenWidth(2);
  c.SetPenColor(s.Palette[kPaletteOutline]);
}

void ClearInfo(BoardState &s, DrawSurface &c) {
  s.SelColor = 0;
  c.SetStatusText(kFieldPart, "Part:");
  c.SetStatusText(kFieldPin, "Pin:");
  c.SetStatusText(kFieldNet, "Net:");
  c.SetStatusText(kFieldProbe, "Probe:");
}

void ClearInfoAndDraw(BoardState &s, DrawSurface &c) {
  ClearInfo(s, c);
  DrawBoard(s, c);
}

void DrawDragRect(DrawSurface &c, Point p1, Point p2, PenMode mode) {
  c.SetPenMode(mode);
  c.Rectangle(p1.x, p1.y, p2.x, p2.y);
}

} // namespace kelvo
