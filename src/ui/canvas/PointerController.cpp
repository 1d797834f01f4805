#include "ui/canvas/PointerController.h"

#include <cmath>

#include "view/Panes.h"
#include "view/Pointer.h"
#include "view/Transforms.h"

namespace kelvo {

PointerController::PointerController(BoardState &state, BoardPanes &view, DrawSurface &window)
    : state_(state), view_(view), window_(window), dragSurface_(&window) {}

QSize PointerController::OuterSize() const { return hooks_.outerSize ? hooks_.outerSize() : QSize(); }

void PointerController::ReleasePickElsewhere(const SideStr &side) {
  if (!view_.TwoSides())
    return;
  const std::optional<ItemRef> picked = PickedItem(state_);
  if (!picked)
    return;
  const SideStr pickedSide = *ItemSide(state_, *picked);
  if (pickedSide == side)
    return;
  OnSide(state_, pickedSide, [&] { ReleasePick(state_, view_.SurfaceFor(pickedSide)); });
}

// Each step runs on the side of the place pressed, in its pane's pixels: the
// whole board area is one such place outside the two-side view.
void PointerController::Press(Qt::MouseButton button, Qt::MouseButtons held, Qt::KeyboardModifiers modifiers,
                              QPoint at) {
  if (button == Qt::MiddleButton) {
    // The middle button drags the board; a zoom box under way ends first.
    EndDrag();
    panFrom_ = at;
    panning_ = true;
    const std::optional<BoardPanes::Target> t = view_.At(at);
    panPane_ = t ? t->pane : -1;
  }
  const std::optional<BoardPanes::Target> t = view_.At(at);
  if (!t)
    return; // the divider
  const QSize outer = OuterSize();
  const std::int32_t width = t->pane < 0 ? outer.width() : t->width;
  OnSide(state_, t->side, [&] {
    if (held & Qt::RightButton) {
      if (state_.Dragging && dragSurface_ != t->surface)
        EndDrag(); // a drag restarted in the other pane ends in its own first
      rightPress_ = QPoint(t->local.x, t->local.y);
      dragSurface_ = t->surface;
      dragPane_ = t->pane;
      BeginZoomBox(state_, *t->surface, t->local.x, t->local.y);
    }
    if ((modifiers & Qt::ShiftModifier) && (held & Qt::LeftButton)) {
      CentreOn(state_, t->local.x, t->local.y, width, outer.height());
      view_.Draw(false);
      // The board moved under the remembered pick; its marker is gone with it.
      state_.SelColor = 0;
    }
    if (held & Qt::LeftButton) {
      ReleasePickElsewhere(t->side);
      PickAt(state_, *t->surface, t->local.x, t->local.y);
    }
  });
  // Ctrl+click picks as a click does, then traces the picked pin's net.
  if (button == Qt::LeftButton && (modifiers & Qt::ControlModifier) && hooks_.trace)
    hooks_.trace(at);
}

void PointerController::Move(Qt::MouseButtons held, QPoint at) {
  if (panning_ && (held & Qt::MiddleButton)) {
    const QPoint d = at - panFrom_;
    panFrom_ = at;
    // Seen from below, the board follows the pointer the other way across.
    const int dx = view_.InPane(panPane_, at).mirrored ? -d.x() : d.x();
    if (!d.isNull())
      PanBy(dx, d.y());
    return;
  }
  if (!state_.Dragging)
    return;
  const BoardPanes::Target t = view_.InPane(dragPane_, at);
  MoveZoomBox(state_, *dragSurface_, t.local.x, t.local.y);
}

void PointerController::Release(Qt::MouseButton button, QPoint at) {
  if (button == Qt::MiddleButton)
    panning_ = false;
  if (!state_.Dragging)
    return;
  const BoardPanes::Target t = view_.InPane(dragPane_, at);
  const QSize outer = OuterSize();
  const std::int32_t width = dragPane_ < 0 ? outer.width() : t.width;
  DrawSurface &surface = *dragSurface_;
  dragSurface_ = &window_;
  dragPane_ = -1;
  OnSide(state_, t.side, [&] {
    if (EndZoomBox(state_, surface, t.local.x, t.local.y, rightPress_.x(), rightPress_.y(), width, outer.height())) {
      view_.Draw(false);
      state_.SelColor = 0; // as after the quick move
    }
  });
}

void PointerController::Wheel(QPoint angleDelta, Qt::KeyboardModifiers modifiers, QPoint at) {
  // Finer wheels and touchpads send parts of a notch.
  const double notchesY = angleDelta.y() / 120.0;
  const double notchesX = angleDelta.x() / 120.0;
  // Across the pane seen from below, "right" is the board's left.
  const std::optional<BoardPanes::Target> t = view_.At(at);
  const double across = t && t->mirrored ? -1.0 : 1.0;
  if (modifiers & Qt::ShiftModifier)
    PanBy(0, notchesY * kNotchPanPixels);
  else if (modifiers & Qt::ControlModifier)
    PanBy(across * notchesY * kNotchPanPixels, 0);
  else if (notchesY != 0)
    ZoomAt(at, std::pow(kNotchZoomFactor, notchesY));
  else if (notchesX != 0)
    PanBy(across * notchesX * kNotchPanPixels, 0);
}

void PointerController::ZoomAt(QPoint at, double factor) {
  const std::optional<BoardPanes::Target> t = view_.At(at);
  if (!t)
    return;
  EndDrag();
  const std::int32_t largest = LargestZoomScale(state_, hooks_.boardArea(), ViewSides());
  ZoomAbout(state_, t->local.x, t->local.y, factor, largest);
  view_.Draw(true);
}

void PointerController::PanBy(double dx, double dy) {
  EndDrag();
  PanPixels(state_, dx, dy);
  view_.Draw(true);
}

void PointerController::Fit() {
  EndDrag();
  if (FitView(state_, hooks_.boardArea(), ViewSides()))
    view_.Draw(true);
}

std::optional<ItemRef> PointerController::ItemRefAt(QPoint at) {
  const std::optional<BoardPanes::Target> t = view_.At(at);
  return t ? OnSide(state_, t->side, [&] { return ItemAt(state_, t->local.x, t->local.y); }) : std::nullopt;
}

std::optional<std::string> PointerController::ItemTextAt(QPoint at) {
  const std::optional<ItemRef> item = ItemRefAt(at);
  if (!item)
    return std::nullopt;
  return DescribeItem(state_, *item);
}

void PointerController::EndDrag() {
  CancelZoomBox(state_, *dragSurface_);
  dragSurface_ = &window_;
  dragPane_ = -1;
}

void PointerController::LoseMouse() {
  EndDrag();
  panning_ = false;
}

} // namespace kelvo
