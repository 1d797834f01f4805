/*
 * Paints aids over the board's picture: edge arrows toward marked items that lie outside the area,
 * and a pulsing ring around one target. The arrows are worked out on the first paint after an
 * Invalidate and cached in arrows_; in the two-side view each pane's arrows come from its own side
 * and are moved into the pane's place. A pulse runs a 30 ms timer whose Beat only asks the canvas
 * to repaint the old and new ring regions, and ends the pulse once kPulseMs have passed; Paint
 * then draws the ring grown and faded by the phase of the current beat.
 */
#include "ui/canvas/ScreenAids.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>
#include <cmath>

#include "render/BoardPanes.h"
#include "render/QtSurface.h"
#include "view/Mapping.h"
#include "view/Panes.h"

namespace kelvo {

namespace {

// The longest a pulse's ring swells beyond the item's ring, in pixels.
constexpr int kSwell = 22;

} // namespace

ScreenAids::ScreenAids(BoardState &state, BoardPanes &view, QWidget &canvas)
    : state_(state), view_(view), canvas_(canvas) {
  // At 30 ms a pulse gets about 33 repaints a second; each Beat only marks a region dirty, and
  // Paint does the drawing.
  timer_.setInterval(30);
  connect(&timer_, &QTimer::timeout, this, [this] { Beat(); });
}

void ScreenAids::Pulse(const Target &target, Color color) {
  pulse_ = PulseState{target, QtSurface::ToQColor(color), {}};
  pulse_->started.start();
  timer_.start();
  // Beat at once so the first ring shows without waiting a timer tick; the assignment above also
  // restarts the clock when a pulse replaces one under way.
  Beat();
}

std::optional<QRect> ScreenAids::PulseRect() const {
  // Slots are checked against 1..count as the state's tables use them; a bad index or an unusable
  // scale gives nothing rather than a wrong ring.
  if (!pulse_ || !HasUsableScale(state_))
    return std::nullopt;
  const Target &t = pulse_->target;
  const SideStr *side = nullptr;
  if (t.kind == Target::Kind::Pin && t.index >= 1 && t.index <= state_.PinCount)
    side = &state_.Pins[t.index].Side;
  else if (t.kind == Target::Kind::Nail && t.index >= 1 && t.index <= state_.NailCount)
    side = &state_.Nails[t.index].Side;
  else if (t.kind == Target::Kind::Box && t.index >= 1 && t.index <= state_.PartCount)
    side = &state_.Parts[t.index].Side;
  // In the single view only items on the current side are shown, so a pulse on the other side has
  // no rect and draws nothing.
  if (!side || (!view_.TwoSides() && !(*side == state_.CurSide)))
    return std::nullopt;
  // In the side's own pixels: the ring around a marker, the frame around a
  // box, as the overlay draws them.
  const std::int32_t m = MarkerSize(state_);
  QRect local;
  if (t.kind == Target::Kind::Box) {
    const PartBox &b = state_.Parts[t.index];
    local = QRect(QPoint(ToScreen(state_, b.X1) - 1, ToScreen(state_, b.Y1) - m - 1),
                  QPoint(ToScreen(state_, b.X2) + m, ToScreen(state_, b.Y2)))
                .normalized();
  } else {
    const double x = t.kind == Target::Kind::Pin ? state_.Pins[t.index].X : state_.Nails[t.index].X;
    const double y = t.kind == Target::Kind::Pin ? state_.Pins[t.index].Y : state_.Nails[t.index].Y;
    const int px = ToScreen(state_, x), py = ToScreen(state_, y);
    // A marker spans m pixels up and to the right of its point, so the rect runs from (px, py - m)
    // to (px + m, py).
    local = QRect(QPoint(px, py - m), QPoint(px + m, py));
  }
  // A 4-pixel margin so the ring clears the marker's own outline.
  local.adjust(-4, -4, 4, 4);
  if (!view_.TwoSides())
    return local;
  const TwoSideLayout &layout = view_.Layout();
  const Pane &pane = *side == kBottom ? layout.bottom : layout.top;
  // Both corners go through the pane's mapping; a mirrored bottom pane swaps left and right, hence
  // the normalized() that follows.
  const Point a = FromPane(pane, {local.left(), local.top()}), b = FromPane(pane, {local.right(), local.bottom()});
  return QRect(QPoint(a.x, a.y), QPoint(b.x, b.y)).normalized();
}

void ScreenAids::Beat() {
  // The dirty region is the old ring region united with the new one, so the last ring is erased as
  // the next is drawn; after expiry pulsed_ becomes empty and only the old region is repainted,
  // wiping the ring.
  QRect dirty = pulsed_;
  if (pulse_ && pulse_->started.elapsed() >= kPulseMs) {
    pulse_.reset();
    timer_.stop();
  }
  const std::optional<QRect> at = PulseRect();
  // The margin is the largest swell plus the pen's 3-pixel width: a 10×10 rect at (100, 100)
  // becomes 60×60 from (75, 75).
  pulsed_ = at ? at->adjusted(-kSwell - 3, -kSwell - 3, kSwell + 3, kSwell + 3) : QRect();
  dirty = dirty.united(pulsed_);
  if (!dirty.isNull())
    canvas_.update(dirty.translated(toCanvas_));
}

const std::vector<ScreenAids::Arrow> &ScreenAids::Arrows(const DrawArea &area) {
  if (arrows_)
    return *arrows_;
  // Emplaced before the early return, so even an empty result is cached until the next Invalidate.
  arrows_.emplace();
  if (state_.Marks.Found.empty() && state_.Marks.Chosen.Empty() && state_.Marks.TracedPins.empty())
    return *arrows_;
  auto take = [this](const std::vector<EdgeArrow> &found, const Pane *pane) {
    for (const EdgeArrow &e : found) {
      Arrow a;
      a.tip = QPointF(e.x, e.y);
      a.direction = QPointF(e.dx, e.dy);
      if (pane) {
        // Into the pane's place in the canvas, mirrored for the bottom.
        a.tip.setX(pane->mirrored ? pane->left + pane->width - 1 - e.x : pane->left + e.x);
        if (pane->mirrored)
          a.direction.setX(-e.dx);
      }
      a.count = e.count;
      a.color = e.color;
      arrows_->push_back(a);
    }
  };
  if (!view_.TwoSides()) {
    take(EdgeArrows(state_, area), nullptr);
    return *arrows_;
  }
  const TwoSideLayout &layout = view_.Layout();
  for (const Pane *pane : {&layout.top, &layout.bottom}) {
    // Each pane is treated as its own area starting at x 0; OnSide makes EdgeArrows work on the
    // pane's side, and take then shifts the results.
    const DrawArea local{0, area.top, pane->width, area.height};
    take(OnSide(state_, pane->side, [&] { return EdgeArrows(state_, local); }), pane);
  }
  return *arrows_;
}

void ScreenAids::Paint(QPainter &p, const DrawArea &area) {
  const std::vector<Arrow> &arrows = Arrows(area);
  if (arrows.empty() && !pulse_)
    return;
  // save/restore keep the caller's painter state untouched by the font, pens and brushes set here.
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  QFont font = canvas_.font();
  font.setPixelSize(11);
  font.setBold(true);
  p.setFont(font);
  for (const Arrow &a : arrows) {
    // A small head pointing out, its tip at the edge, the count behind it.
    const QPointF d = a.direction, n(-d.y(), d.x());
    const QPointF base = a.tip - d * 11;
    QPainterPath head;
    head.moveTo(a.tip);
    head.lineTo(base + n * 6);
    head.lineTo(base - n * 6);
    head.closeSubpath();
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QtSurface::ToQColor(a.color));
    p.drawPath(head);
    const QString count = QString::number(a.count);
    const QRectF box(0, 0, p.fontMetrics().horizontalAdvance(count) + 6, p.fontMetrics().height() + 2);
    // The label's centre lies half its width plus 3 behind the base along −d: a 20-pixel-wide
    // label centres 13 pixels behind the base.
    QRectF label = box.translated(base - d * (box.width() / 2 + 3) - box.center());
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 200));
    p.drawRoundedRect(label, 3, 3);
    p.setPen(QtSurface::ToQColor(a.color));
    p.drawText(label, Qt::AlignCenter, count);
  }
  if (pulse_) {
    if (const std::optional<QRect> at = PulseRect()) {
      // The phase is the fraction through the current beat: with 3 beats in 1200 ms each lasts 400
      // ms, so at 600 ms the phase is 0.5, the ring grows 11 pixels and is half transparent.
      const double phase = std::fmod(pulse_->started.elapsed() * double{kPulseBeats} / kPulseMs, 1.0);
      const double grow = kSwell * phase;
      QColor color = pulse_->color;
      color.setAlphaF(static_cast<float>(1.0 - phase));
      p.setPen(QPen(color, 3));
      p.setBrush(Qt::NoBrush);
      const QRectF ring = QRectF(*at).adjusted(-grow, -grow, grow, grow);
      if (pulse_->target.kind == Target::Kind::Box)
        p.drawRoundedRect(ring, 4, 4);
      else
        p.drawEllipse(ring);
    }
  }
  p.restore();
}

} // namespace kelvo
