#include "ui/canvas/BoardCanvas.h"

#include <QGestureEvent>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPinchGesture>
#include <QTimer>
#include <QToolTip>
#include <QWheelEvent>

#include "render/DevicePixels.h"
#include "ui/dialogs/MessageBoxes.h"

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
  // The pointer's moves without a button place the linked cursor.
  setMouseTracking(true);
  view_.SetOnChanged([this] {
    aids_.Invalidate();
    update();
  });
  pointer_.SetHooks({[this] { return OuterSize(); }, [this] { return BoardArea(); }, {}});
  view_.SetDevicePixelRatio(devicePixelRatio());
  ResizeBoard();
}

void BoardCanvas::SetCovered(int top, int bottom) {
  top_ = top;
  bottom_ = bottom;
  aids_.SetCanvasOffset(QPoint(0, -top));
  ResizeBoard();
}

void BoardCanvas::SetTrace(std::function<void(QPoint)> trace) {
  pointer_.SetHooks({[this] { return OuterSize(); }, [this] { return BoardArea(); }, std::move(trace)});
}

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
  return QSize(frame.width() - (w->width() - width()), frame.height());
}

DrawArea BoardCanvas::BoardArea() const { return view_.Area(top_, bottom_); }

void BoardCanvas::ResizeBoard() {
  view_.Resize(QSize(width(), height() + top_ + bottom_));
  aids_.Invalidate();
}

// This Qt hands a widget its pointer position (and the global one) rounded
// to a whole logical pixel, which on a sharper screen is a device pixel or so
// off; the position in the window keeps its fractions. Events made up
// elsewhere may carry a window position of their own making: it is taken
// only where it agrees.
QPointF BoardCanvas::PointerAt(const QSinglePointEvent &e) const {
  const QPointF precise = mapFrom(window(), e.scenePosition());
  const QPointF given = e.position();
  return std::abs(precise.x() - given.x()) <= 1 && std::abs(precise.y() - given.y()) <= 1 ? precise : given;
}

QImage BoardCanvas::ShownPicture() {
  const QImage all = view_.Picture();
  QImage shown = all.copy(device::ToDevice(QRect(0, top_, width(), height()), view_.DevicePixelRatio()));
  shown.setDevicePixelRatio(view_.DevicePixelRatio());
  return shown;
}

void BoardCanvas::FollowDevicePixelRatio() {
  const double ratio = device::Usable(devicePixelRatio());
  if (ratio == view_.DevicePixelRatio())
    return;
  // A zoom box under way belongs to the picture at the old ratio.
  Guarded([this] { pointer_.LoseMouse(); });
  view_.SetDevicePixelRatio(ratio);
  if (redraw_)
    Guarded(redraw_);
  view_.Flush();
  update();
}

bool BoardCanvas::event(QEvent *e) {
  switch (e->type()) {
  case QEvent::ToolTip: {
    auto *help = static_cast<QHelpEvent *>(e);
    const QPoint at = BoardPixelAt(help->pos()), globalAt = help->globalPos();
    Guarded([&] {
      const std::optional<ItemRef> item = pointer_.ItemRefAt(at);
      if (!item) {
        QToolTip::hideText();
        return;
      }
      const std::string text = DescribeItem(state_, *item);
      QStringList lines{QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()))};
      if (tipLines_)
        lines << tipLines_(*item);
      QToolTip::showText(globalAt, PlainToolTip(lines.join(QLatin1Char('\n'))), this);
    });
    return true;
  }
  case QEvent::NativeGesture: {
    // A touchpad's pinch: the value is the change of scale since the last one.
    auto *g = static_cast<QNativeGestureEvent *>(e);
    if (g->gestureType() == Qt::ZoomNativeGesture) {
      const QPoint at = BoardPixelAt(PointerAt(*g));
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
      if (pinch->changeFlags() & QPinchGesture::ScaleFactorChanged) {
        const QPoint at = BoardPixelAt(mapFromGlobal(pinch->centerPoint()));
        const double factor = pinch->scaleFactor();
        Guarded([&] { pointer_.ZoomAt(at, factor); });
      }
      g->accept(pinch);
      return true;
    }
    break;
  }
  case QEvent::Hide:
    Guarded([this] { pointer_.LoseMouse(); });
    break;
  case QEvent::ScreenChangeInternal:
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
  case QEvent::DevicePixelRatioChange:
#endif
    // Sent before the window repaints on its new screen.
    FollowDevicePixelRatio();
    break;
  default:
    break;
  }
  return QWidget::event(e);
}

void BoardCanvas::paintEvent(QPaintEvent *e) {
  // A ratio that changed without notice (no event tells of every change in
  // this Qt) is followed at once after this paint, not in it: the redraw
  // runs commands' code, which may show a box.
  if (device::Usable(devicePixelRatio()) != view_.DevicePixelRatio() && !followScheduled_) {
    followScheduled_ = true;
    QTimer::singleShot(0, this, [this] {
      followScheduled_ = false;
      FollowDevicePixelRatio();
    });
  }
  QPainter p(this);
  p.translate(0, -top_);
  view_.Paint(p, e->rect().translated(0, top_));
  view_.PaintPointerMark(p);
  aids_.Paint(p, BoardArea());
}

void BoardCanvas::resizeEvent(QResizeEvent *e) {
  QWidget::resizeEvent(e);
  ResizeBoard();
  FollowDevicePixelRatio();
}

void BoardCanvas::showEvent(QShowEvent *e) {
  QWidget::showEvent(e);
  FollowDevicePixelRatio();
}

void BoardCanvas::mousePressEvent(QMouseEvent *e) {
  const QPoint at = BoardPixelAt(PointerAt(*e));
  Guarded([&] { pointer_.Press(e->button(), e->buttons(), e->modifiers(), at); });
}

void BoardCanvas::mouseMoveEvent(QMouseEvent *e) {
  const QPoint at = BoardPixelAt(PointerAt(*e));
  update(view_.SetPointer(at).translated(0, -top_));
  Guarded([&] { pointer_.Move(e->buttons(), at); });
}

void BoardCanvas::leaveEvent(QEvent *e) {
  update(view_.SetPointer(std::nullopt).translated(0, -top_));
  QWidget::leaveEvent(e);
}

void BoardCanvas::mouseReleaseEvent(QMouseEvent *e) {
  const QPoint at = BoardPixelAt(PointerAt(*e));
  Guarded([&] { pointer_.Release(e->button(), at); });
}

void BoardCanvas::wheelEvent(QWheelEvent *e) {
  const QPoint at = BoardPixelAt(PointerAt(*e));
  Guarded([&] { pointer_.Wheel(e->angleDelta(), e->modifiers(), at); });
  e->accept();
}

} // namespace kelvo
