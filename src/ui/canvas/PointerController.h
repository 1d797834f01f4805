// What the pointer does on the board: a click picks, Shift+click centres and
// picks, a right-button drag is the zoom box, a middle-button drag pans, the
// wheel zooms about the pointer (Shift or Ctrl with it pans), a pinch zooms,
// a resting pointer names the item under it, and Ctrl+click traces a net.
// Points are in the board's own pixels (the window's client pixels: the tool
// strip covers the board's first rows); in the two-side view each action runs
// in the pane it lands in, on that pane's side.
//
// Moves of the wheel, the pinch, the middle button and fit keep the pick and
// the info fields; the zoom box and the quick move redraw as the pointer's
// own rules say.
#pragma once

#include <QPoint>
#include <QSize>
#include <functional>
#include <optional>
#include <string>

#include "board/BoardState.h"
#include "render/BoardPanes.h"
#include "view/Navigation.h"
#include "view/Pointer.h"

namespace kelvo {

class PointerController {
public:
  struct Hooks {
    // The outer size of the window the board fills, frame included, less
    // what panels beside the board take: the quick move and the zoom box
    // centre in it.
    std::function<QSize()> outerSize;
    // Where the board shows, in board pixels.
    std::function<DrawArea()> boardArea;
    // Ctrl+click at a board pixel: trace the net there.
    std::function<void(QPoint)> trace;
  };

  PointerController(BoardState &state, BoardPanes &view, DrawSurface &window);
  void SetHooks(Hooks hooks) { hooks_ = std::move(hooks); }

  // A button pressed (`button`) with `held` held, at `at`.
  void Press(Qt::MouseButton button, Qt::MouseButtons held, Qt::KeyboardModifiers modifiers, QPoint at);
  void Move(Qt::MouseButtons held, QPoint at);
  void Release(Qt::MouseButton button, QPoint at);
  // The wheel's turn in eighths of a degree (a standard notch is 120).
  void Wheel(QPoint angleDelta, Qt::KeyboardModifiers modifiers, QPoint at);

  // The moves that keep the pick: zoom about a point by a factor (above 1
  // the picture grows), pan by pixels, fit what the view shows.
  void ZoomAt(QPoint at, double factor);
  void PanBy(double dx, double dy);
  void Fit();

  // What a click at `at` would show, in one line of 8-bit characters; nothing
  // when it would hit nothing.
  std::optional<std::string> ItemTextAt(QPoint at);
  // The item a click at `at` would pick.
  std::optional<ItemRef> ItemRefAt(QPoint at);

  // Ends a zoom box drag without zooming, as any command that starts during
  // it must.
  void EndDrag();
  // The window lost the mouse: the release of a drag would never come.
  void LoseMouse();

  // The point of the last press that had the right button held.
  QPoint RightPress() const { return rightPress_; }

private:
  Sides ViewSides() const { return view_.TwoSides() ? Sides::Both : Sides::Viewed; }
  // Before a pick in a pane: a pick shown in the other pane goes back to
  // its own colour there.
  void ReleasePickElsewhere(const SideStr &side);
  QSize OuterSize() const;

  BoardState &state_;
  BoardPanes &view_;
  DrawSurface &window_;
  Hooks hooks_;
  DrawSurface *dragSurface_; // where the zoom box under way is drawn
  int dragPane_ = -1;
  QPoint rightPress_;
  QPoint panFrom_; // where the middle-button drag was last seen
  int panPane_ = -1;
  bool panning_ = false;
};

} // namespace kelvo
