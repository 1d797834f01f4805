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

// A found box's frame: three pixels outside the box as the pass draws it.
struct Frame {
  std::int32_t left, top, right, bottom;
};
std::optional<Frame> FoundFrame(const BoardState &s, std::uint32_t i, std::int32_t m) {
  if (i < 1 || i > s.PartCount || !(s.Parts[i].Side == s.CurSide))
    return std::nullopt;
  const PartBox &b = s.Parts[i];
  const std::int32_t x1 = ToScreen(s, b.X1), x2 = ToScreen(s, b.X2), y1 = ToScreen(s, b.Y1), y2 = ToScreen(s, b.Y2);
  const std::int32_t left = std::min(AddPixels(x1, -1), AddPixels(x2, m)),
                     right = std::max(AddPixels(x1, -1), AddPixels(x2, m));
  const std::int32_t top = std::min(AddPixels(y1, -std::int64_t{m} - 1), y2),
                     bottom = std::max(AddPixels(y1, -std::int64_t{m} - 1), y2);
  return Frame{AddPixels(left, -4), AddPixels(top, -4), AddPixels(right, 4), AddPixels(bottom, 4)};
}

// A badge: the row's number framed in its colour, its top-right corner at
// (right, top), with a tick after the number when the row is finished.
void Badge(DrawSurface &c, const MarkGroup &g, const std::string &number, std::int32_t right, std::int32_t top) {
  const std::int32_t tick = g.finished ? 9 : 0;
  const std::int32_t width = c.TextWidth(number) + 4 + tick;
  const std::int32_t left = AddPixels(right, -std::int64_t{width});
  c.Rectangle(left, top, right, AddPixels(top, kBadgeHeight));
  c.TextOut(AddPixels(left, 2), AddPixels(top, 1), number);
  if (g.finished) {
    const std::int32_t x = AddPixels(right, -tick - 1), y = AddPixels(top, kBadgeHeight / 2);
    c.MoveTo(x, y);
    c.LineTo(AddPixels(x, 3), AddPixels(y, 3));
    c.LineTo(AddPixels(x, 8), AddPixels(y, -4));
  }
}

// Each found group's number beside its items: left of a ring, at a frame's
// top-left corner. A row of hundreds of items is numbered at the first
// kMostBadges of them: enough to tell, cheap to draw.
void DrawBadges(const BoardState &s, DrawSurface &c, std::int32_t m) {
  bool any = false;
  for (const MarkGroup &g : s.Marks.Found)
    any = any || g.badge != 0;
  if (!any)
    return;
  c.SetPenWidth(1);
  for (const MarkGroup &g : s.Marks.Found) {
    if (g.badge == 0)
      continue;
    const std::string number = std::to_string(g.badge);
    c.SetPenColor(g.color);
    c.SetFontColor(g.color);
    std::size_t drawn = 0;
    auto beside = [&](const std::optional<Point> &at) {
      if (at && drawn++ < kMostBadges)
        Badge(c, g, number, AddPixels(at->x, -6), AddPixels(at->y, -std::int64_t{m} - 4));
    };
    // A part is numbered at its frame, not at each of its pins; where its
    // box is not on this side, at its pins.
    for (std::uint32_t i : g.boxes)
      if (const std::optional<Frame> f = FoundFrame(s, i, m); f && drawn++ < kMostBadges)
        Badge(c, g, number, AddPixels(f->left, -2), f->top);
    if (drawn > 0)
      continue;
    for (std::uint32_t i : g.pins)
      if (i >= 1 && i <= s.PinCount)
        beside(MarkerCorner(s, s.Pins[i]));
    for (std::uint32_t i : g.nails)
      if (i >= 1 && i <= s.NailCount)
        beside(MarkerCorner(s, s.Nails[i]));
  }
  c.SetPenWidth(2);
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
  // Frames first, then rings, then badges: a pin's ring stays on top of its
  // part's frame, and a number on top of every ring.
  auto frames = [&](const MarkGroup &g) {
    c.SetPenColor(g.color);
    for (std::uint32_t i : g.boxes)
      if (const std::optional<Frame> f = FoundFrame(s, i, m))
        c.Rectangle(f->left, f->top, f->right, f->bottom);
  };
  auto rings = [&](const MarkGroup &g) {
    c.SetPenColor(g.color);
    for (std::uint32_t i : g.pins)
      if (i >= 1 && i <= s.PinCount)
        ring(MarkerCorner(s, s.Pins[i]), 4);
    for (std::uint32_t i : g.nails)
      if (i >= 1 && i <= s.NailCount)
        ring(MarkerCorner(s, s.Nails[i]), 4);
  };
  for (const MarkGroup &g : s.Marks.Found)
    frames(g);
  if (!s.Marks.Chosen.Empty())
    frames(s.Marks.Chosen);
  for (const MarkGroup &g : s.Marks.Found)
    rings(g);
  if (!s.Marks.Chosen.Empty())
    rings(s.Marks.Chosen);
  DrawBadges(s, c, m);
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
