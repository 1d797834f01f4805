// The two-side view: the drawing area split into two panes side by side, the
// top side on the left and the bottom side on the right, seen through from
// the top as the single view shows it or, when the user asks, seen from below
// (mirrored left to right). Both panes share the board's coordinates and
// Scale, so every view command moves them together: a board point lies at the
// same height in both, and as far from the panes' left edges, or, seen from
// below, as far from the divider on either side. Within a pane the board's own
// mapping holds, in the pane's own pixels; these helpers carry pixels and
// drawing between the window and a pane, and the mirrored surface also serves
// the bottom side shown alone seen from below.
#pragma once

#include <cstdint>
#include <string_view>

#include "board/BoardState.h"
#include "view/DrawSurface.h"

namespace kelvo {

// The width of the divider between the panes, in pixels.
inline constexpr std::int32_t kPaneDivider = 3;

struct Pane {
  std::int32_t left = 0;   // in client pixels
  std::int32_t width = 0;  // both panes are as wide
  std::int32_t height = 0; // the client's
  bool mirrored = false;   // left and right exchanged: the board seen from below
  SideStr side;
};

struct TwoSideLayout {
  Pane top;    // on the left
  Pane bottom; // on the right, mirrored when seen from below
};

// The panes of a client area of the given size: two of the same width, the
// divider between them; the bottom pane mirrored when `bottomFromBelow`.
TwoSideLayout TwoSides(std::int32_t clientWidth, std::int32_t clientHeight, bool bottomFromBelow);

// The pane that holds client column x; null on the divider or outside.
const Pane *PaneAt(const TwoSideLayout &layout, std::int32_t x);

// A client pixel in a pane's own pixels, and back.
Point ToPane(const Pane &pane, Point client);
Point FromPane(const Pane &pane, Point local);

// The text a pane shows of its side: "Top", "Bottom", or "Bottom, seen from
// below" when mirrored. The bottom side shown alone mirrored says the same.
const char *PaneTitle(const Pane &pane);
inline constexpr const char *kBottomFromBelowTitle = "Bottom, seen from below";

// Draws a mirrored pane: every x of a shape becomes width - 1 - x, and text
// keeps reading left to right, ending where it would have begun. Everything
// else goes straight to the surface beneath.
class MirroredSurface : public DrawSurface {
public:
  MirroredSurface(DrawSurface &inner, std::int32_t width) : inner_(inner), width_(width) {}
  void SetWidth(std::int32_t width) { width_ = width; }

  void SetPenColor(Color c) override { inner_.SetPenColor(c); }
  void SetPenWidth(int w) override { inner_.SetPenWidth(w); }
  void SetPenMode(PenMode m) override { inner_.SetPenMode(m); }
  PenMode GetPenMode() const override { return inner_.GetPenMode(); }
  void SetBrushStyle(BrushStyle s) override { inner_.SetBrushStyle(s); }
  void SetFontColor(Color c) override { inner_.SetFontColor(c); }
  void MoveTo(std::int32_t x, std::int32_t y) override { inner_.MoveTo(Mirror(x), y); }
  void LineTo(std::int32_t x, std::int32_t y) override { inner_.LineTo(Mirror(x), y); }
  void Rectangle(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) override {
    inner_.Rectangle(Mirror(x1), y1, Mirror(x2), y2);
  }
  void Ellipse(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) override {
    inner_.Ellipse(Mirror(x1), y1, Mirror(x2), y2);
  }
  void TextOut(std::int32_t x, std::int32_t y, std::string_view text) override;
  std::int32_t TextWidth(std::string_view text) const override { return inner_.TextWidth(text); }
  void Erase() override { inner_.Erase(); }
  std::optional<Point> Size() const override { return inner_.Size(); }
  void SetStatusText(int field, std::string_view text) override { inner_.SetStatusText(field, text); }
  void SetCursor(CursorShape shape) override { inner_.SetCursor(shape); }

private:
  std::int32_t Mirror(std::int32_t x) const;

  DrawSurface &inner_;
  std::int32_t width_;
};

// Runs `op` as if `side` were the side viewed, and puts CurSide back after:
// the drawing pass, the pick and the hit rules read the side from there.
template <typename Op> decltype(auto) OnSide(BoardState &s, const SideStr &side, Op &&op) {
  struct Restore {
    BoardState &s;
    SideStr saved;
    ~Restore() { s.CurSide = saved; }
  } restore{s, s.CurSide};
  s.CurSide = side;
  return op();
}

} // namespace kelvo
