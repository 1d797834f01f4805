// What the board canvas paints over the board's picture for the eye only,
// never into pictures out: small arrows at the edge of the board area toward
// marked items that lie outside it, each with how many it stands for, and
// the brief pulse of the ring of an item gone to. In the two-side view each
// pane has arrows of its own side.
#pragma once

#include <QColor>
#include <QElapsedTimer>
#include <QObject>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QTimer>
#include <cstdint>
#include <optional>
#include <vector>

#include "board/BoardState.h"
#include "view/EdgeArrows.h"
#include "view/Navigation.h"

class QPainter;
class QWidget;

namespace kelvo {

class BoardPanes;

class ScreenAids : public QObject {
public:
  // How long a pulse lasts, in milliseconds, and how many times its ring
  // swells in that time.
  static constexpr int kPulseMs = 1200;
  static constexpr int kPulseBeats = 3;

  // What a pulse rings: a pin, a nail or a part's box, by its slot.
  struct Target {
    enum class Kind { Pin, Nail, Box };
    Kind kind = Kind::Pin;
    std::uint32_t index = 0;
  };

  // An arrow as painted, in the canvas's board pixels.
  struct Arrow {
    QPointF tip;
    QPointF direction; // a unit vector
    std::size_t count = 0;
    Color color = 0;
  };

  ScreenAids(BoardState &state, BoardPanes &view, QWidget &canvas);

  // Where the canvas shows board pixel (0, 0).
  void SetCanvasOffset(QPoint offset) { toCanvas_ = offset; }
  // The picture changed: the arrows are worked out again when next painted.
  void Invalidate() { arrows_.reset(); }
  // Pulses the target's ring in `color` for kPulseMs; a new pulse replaces
  // one under way.
  void Pulse(const Target &target, Color color);
  bool Pulsing() const { return pulse_.has_value(); }
  // The pulsed item's ring where it lies now, in board pixels; nothing when
  // none pulses or it is not shown.
  std::optional<QRect> PulseRect() const;

  // The arrows for the board area `area` (in board pixels).
  const std::vector<Arrow> &Arrows(const DrawArea &area);
  // Paints the arrows and the pulse; the painter draws in board pixels.
  void Paint(QPainter &p, const DrawArea &area);

private:
  struct PulseState {
    Target target;
    QColor color;
    QElapsedTimer started;
  };
  void Beat();

  BoardState &state_;
  BoardPanes &view_;
  QWidget &canvas_;
  std::optional<std::vector<Arrow>> arrows_;
  std::optional<PulseState> pulse_;
  QRect pulsed_; // the region the last beat painted, in board pixels
  QPoint toCanvas_;
  QTimer timer_;
};

} // namespace kelvo
