/*
 * Hosts the board picture in a widget, with a tool strip above it and a status bar below that
 * cover it. Every mouse, wheel, pinch and tooltip event is converted with ToBoard and then passed
 * to pointer_ inside Guarded. view_ renders the board at the full height, including the covered
 * bands, and paintEvent shifts it up by top_. After each view change the aids are invalidated and
 * then painted over the board.
 */
#include "ui/BoardCanvas.h"

#include <QGestureEvent>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPinchGesture>
#include <QToolTip>
#include <QWheelEvent>

#include "ui/MessageBoxes.h"

namespace kelvo {

BoardCanvas::BoardCanvas(BoardState &state, QWidget *parent) : QWidget(parent), state_(state) {
  setObjectName(QStringLiteral("boardCanvas"));
  // The main window keeps the keyboard: every key reaches its handlers.
  setFocusPolicy(Qt::NoFocus);
  // Pinch on a touch screen zooms; unaccepted touches still come as mouse
  // events.
  setAttribute(Qt::WA_AcceptTouchEvents);
  grabGesture(Qt::PinchGesture);
  // The board image covers the whole canvas, black where nothing is drawn.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAutoFillBackground(false);
  // Each change of the view drops the aids' drawn state and schedules a repaint.
  view_.SetOnChanged([this] {
    aids_.Invalidate();
    update();
  });
  pointer_.SetHooks({[this] { return OuterSize(); }, [this] { return BoardArea(); }, {}});
  ResizeBoard();
}

void BoardCanvas::SetCovered(int top, int bottom) {
  top_ = top;
  bottom_ = bottom;
  // The aids are given the same upward shift by `top` that paintEvent applies to the painter.
  aids_.SetCanvasOffset(QPoint(0, -top));
  ResizeBoard();
}

void BoardCanvas::SetTrace(std::function<void(QPoint)> trace) {
  // The hooks are replaced as a set, so the size and area hooks are given again with the new
  // trace.
  pointer_.SetHooks({[this] { return OuterSize(); }, [this] { return BoardArea(); }, std::move(trace)});
}

// Every path into pointer_ runs through here, so a guard set on the canvas wraps each one.
void BoardCanvas::Guarded(const std::function<void()> &work) {
  if (guard_)
    guard_(work);
  else
    work();
}

QSize BoardCanvas::OuterSize() const {
  // The window's frame, less what panels beside the board take of its width.
  const QWidget *w = window();
  const QSize frame = w->frameGeometry().size();
  // Example: a frame 1000 wide, a window 980 wide and a canvas 700 wide give 1000 - (980 - 700) =
  // 720.
  return QSize(frame.width() - (w->width() - width()), frame.height());
}

DrawArea BoardCanvas::BoardArea() const { return view_.Area(top_, bottom_); }

void BoardCanvas::ResizeBoard() {
  // The view also covers the rows under the strip and status bar: a canvas 500 high with top 40
  // and bottom 20 gives a view 560 high.
  view_.Resize(QSize(width(), height() + top_ + bottom_));
  aids_.Invalidate();
}

QImage BoardCanvas::ShownPicture() {
  const QImage all = view_.Picture();
  // Leaves out the covered bands: rows top_ to top_ + height() of the full picture.
  return all.copy(0, top_, width(), height());
}

bool BoardCanvas::event(QEvent *e) {
  switch (e->type()) {
  case QEvent::ToolTip: {
    auto *help = static_cast<QHelpEvent *>(e);
    const QPoint at = ToBoard(help->pos()), globalAt = help->globalPos();
    Guarded([&] {
      const std::optional<std::string> text = pointer_.ItemTextAt(at);
      if (!text) {
        QToolTip::hideText();
        return;
      }
      QToolTip::showText(globalAt,
                         PlainToolTip(QString::fromLatin1(text->data(), static_cast<qsizetype>(text->size()))), this);
    });
    // Handled even when no item is under the pointer, and any tooltip already shown is then
    // hidden.
    return true;
  }
  case QEvent::NativeGesture: {
    // A touchpad's pinch: the value is the change of scale since the last one.
    auto *g = static_cast<QNativeGestureEvent *>(e);
    if (g->gestureType() == Qt::ZoomNativeGesture) {
      const QPoint at = ToBoard(g->position().toPoint());
      // A value of 0.1 gives a factor of 1.1.
      const double factor = 1.0 + g->value();
      Guarded([&] { pointer_.ZoomAt(at, factor); });
      return true;
    }
    break;
  }
  case QEvent::Gesture: {
    // A touch screen's pinch.
    auto *g = static_cast<QGestureEvent *>(e);
    if (auto *pinch = static_cast<QPinchGesture *>(g->gesture(Qt::PinchGesture))) {
      // scaleFactor is the change since the last update, so the zoom steps only when the scale
      // actually changed.
      if (pinch->changeFlags() & QPinchGesture::ScaleFactorChanged) {
        const QPoint at = ToBoard(mapFromGlobal(pinch->centerPoint()).toPoint());
        const double factor = pinch->scaleFactor();
        Guarded([&] { pointer_.ZoomAt(at, factor); });
      }
      // The pinch is accepted even without a scale change, so it is not passed on to other
      // handlers.
      g->accept(pinch);
      return true;
    }
    break;
  }
  default:
    break;
  }
  return QWidget::event(e);
}

void BoardCanvas::paintEvent(QPaintEvent *e) {
  QPainter p(this);
  p.translate(0, -top_);
  // The damaged rectangle is moved down into view coordinates: with top_ 40, canvas rows 0 to 10
  // are view rows 40 to 50.
  view_.Paint(p, e->rect().translated(0, top_));
  aids_.Paint(p, BoardArea());
}

void BoardCanvas::resizeEvent(QResizeEvent *e) {
  QWidget::resizeEvent(e);
  ResizeBoard();
}

void BoardCanvas::mousePressEvent(QMouseEvent *e) {
  const QPoint at = ToBoard(e->position().toPoint());
  Guarded([&] { pointer_.Press(e->button(), e->buttons(), e->modifiers(), at); });
}

void BoardCanvas::mouseMoveEvent(QMouseEvent *e) {
  const QPoint at = ToBoard(e->position().toPoint());
  Guarded([&] { pointer_.Move(e->buttons(), at); });
}

void BoardCanvas::mouseReleaseEvent(QMouseEvent *e) {
  const QPoint at = ToBoard(e->position().toPoint());
  Guarded([&] { pointer_.Release(e->button(), at); });
}

void BoardCanvas::wheelEvent(QWheelEvent *e) {
  const QPoint at = ToBoard(e->position().toPoint());
  Guarded([&] { pointer_.Wheel(e->angleDelta(), e->modifiers(), at); });
  // Accepted in every case, so the wheel never scrolls a parent widget.
  e->accept();
}

} // namespace kelvo
