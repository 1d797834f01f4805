// Where the main window draws the board: its whole client area (the window's
// own surface), or, in the two-side view, two panes of their own side by side
// with a divider between: the top on the left, the bottom on the right as
// seen from below. Every drawing and every pointer action goes through here,
// so that each lands in the right pane, on that pane's side.
#pragma once

#include <QFont>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "board/BoardState.h"
#include "ui/QtSurface.h"
#include "view/Navigation.h"
#include "view/Panes.h"

class QLabel;
class QPainter;

namespace kelvo {

class BoardView {
public:
  BoardView(BoardState &state, QtSurface &window);

  void SetTwoSides(bool on);
  bool TwoSides() const { return twoSides_; }
  // The panes of the two-side view, as the client's size lays them out.
  const TwoSideLayout &Layout() const { return layout_; }

  // The client area's size; the panes follow it.
  void Resize(QSize client);
  // What the pane surfaces share with the window's: the font, the repaint,
  // and the pick's four fields (the side and turn fields are the window's).
  void SetFont(const QFont &font);
  void SetOnChanged(const std::function<void()> &changed);
  void SetPickLabels(const std::array<QLabel *, 6> &labels);
  // Before a loaded board's first pass: clear brush, pen of 2 on every surface.
  void PrepareSurfaces();

  // The board's drawing pass, on the side viewed or in both panes with their
  // titles. With `keepPick` the picked item's marker is drawn again where
  // the item now lies.
  void Draw(bool keepPick);

  // Where a pointer action at a client pixel lands: the surface to draw on,
  // the pixel in the board's own mapping there, the side of that place and
  // the width to centre in. Nothing on the divider.
  struct Target {
    DrawSurface *surface = nullptr;
    Point local;
    SideStr side;
    std::int32_t width = 0;
    int pane = -1; // -1 for the single view, 0 top, 1 bottom
    bool mirrored = false;
  };
  std::optional<Target> At(QPoint client);
  // The same target for a pane chosen beforehand (a drag stays in its pane).
  Target InPane(int pane, QPoint client);
  // The surface that shows items of `side`.
  DrawSurface &SurfaceFor(const SideStr &side);

  // The extent to fit: the side viewed (or the given items of it), or in
  // the two-side view both sides, since both panes show the one mapping.
  std::optional<Bounds> Extent(const std::vector<std::uint32_t> *pins = nullptr,
                               const std::vector<std::uint32_t> *nails = nullptr,
                               const std::vector<std::uint32_t> *boxes = nullptr);

  // The board area in the board's own pixels, between the tool strip and the
  // status bar: the whole client's, or a pane's.
  DrawArea Area(std::int32_t stripHeight, std::int32_t statusHeight) const;

  void Flush();
  void Paint(QPainter &p, const QRect &dirty);
  // The client's picture as shown, panes and divider included.
  QImage Picture();
  // The same, taken away from the view, which starts afresh: the single
  // view's own image without a copy. For a picture drawn once, as an export
  // is, so that no second full-size image is made.
  QImage TakePicture();

private:
  void DrawPanes();

  BoardState &state_;
  QtSurface &window_;
  std::array<QtSurface, 2> panes_;
  MirroredSurface bottom_;
  TwoSideLayout layout_;
  QSize client_{1, 1};
  bool twoSides_ = false;
};

} // namespace kelvo
