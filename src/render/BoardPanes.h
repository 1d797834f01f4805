// Where the main window draws the board: its whole client area (the window's
// own surface), or, in the two-side view, two panes of their own side by side
// with a divider between: the top on the left, the bottom on the right. The
// bottom side shows seen through from the top, as the single view always
// has, or, by the user's choice, seen from below (mirrored), alone and in its
// pane alike. Every drawing and every pointer action goes through here, so
// that each lands in the right pane, on that pane's side, mirrored or not.
//
// The panes are laid out in logical pixels and shown in device pixels: each
// pane's picture is copied whole to a device column of its own, the divider
// fills the device columns between, and a pointer's device pixel is read in
// the pane it falls on. No column is shown twice or left out, at any ratio.
#pragma once

#include <QFont>
#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QSize>
#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "board/BoardState.h"
#include "render/QtSurface.h"
#include "view/Navigation.h"
#include "view/Panes.h"

class QLabel;
class QPainter;

namespace kelvo {

class BoardPanes {
public:
  BoardPanes(BoardState &state, QtSurface &window);

  void SetTwoSides(bool on);
  bool TwoSides() const { return twoSides_; }
  // The bottom side seen from below: mirrored, alone and in its pane.
  void SetBottomFromBelow(bool on);
  bool BottomFromBelow() const { return bottomFromBelow_; }
  // The side shown alone is the bottom, seen from below.
  bool MirrorsSingleView() const;
  // The panes of the two-side view, as the client's size lays them out.
  const TwoSideLayout &Layout() const { return layout_; }

  // The client area's size; the panes follow it.
  void Resize(QSize client);
  // Device pixels to a logical one on the screen shown on; the pictures are
  // black after a change until the next Draw.
  void SetDevicePixelRatio(double ratio);
  double DevicePixelRatio() const { return ratio_; }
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
  // The client pixel a pointer at a logical position (fractions of a pixel
  // and all, as the window system reports it) is over: the logical pixel of
  // the device pixel under it, in the pane that device pixel shows.
  QPoint PixelAt(QPointF client) const;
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

  // The pointer over the board at a client pixel, or gone. In the two-side
  // view the other pane marks the board point under it with a small cross,
  // painted over the picture, never into it. Returns what to repaint.
  QRect SetPointer(std::optional<QPoint> client);
  void PaintPointerMark(QPainter &p) const;

  void Flush();
  // Paints the part `dirty` (client pixels) of the picture with `p`, whose
  // origin is the client's top-left corner and whose device pixels are this
  // view's.
  void Paint(QPainter &p, const QRect &dirty);
  // The client's picture as shown, panes and divider included, in device
  // pixels with the device pixel ratio set.
  QImage Picture();
  // The same, taken away from the view, which starts afresh: the single
  // view's own image without a copy. For a picture drawn once, as an export
  // is, so that no second full-size image is made.
  QImage TakePicture();

private:
  void DrawPanes();
  // Paints the device pixels `dirty` with `p` in device pixels.
  void PaintDevice(QPainter &p, const QRect &dirty);

  // Where the panes and the divider lie in device columns: the top pane
  // from 0, the divider from dividerLeft, the bottom pane from bottomLeft,
  // each pane paneWidth wide, black from blackLeft to the end.
  struct DeviceColumns {
    int dividerLeft = 1, bottomLeft = 1, paneWidth = 1, blackLeft = 1;
  };
  // The surface the side shown alone is drawn on: the window's, or its
  // mirror for the bottom seen from below.
  DrawSurface &SingleSurface();
  Target SingleTarget(QPoint client);
  // The other pane's point of the board point under the pointer.
  std::optional<QPoint> LinkedPoint() const;
  QRect PointerMarkRect() const;

  BoardState &state_;
  QtSurface &window_;
  MirroredSurface single_;
  std::array<QtSurface, 2> panes_; // the top's, the bottom's
  MirroredSurface bottom_;
  TwoSideLayout layout_;
  DeviceColumns columns_;
  QSize client_{1, 1};
  QSize device_{1, 1};
  double ratio_ = 1;
  bool twoSides_ = false;
  bool bottomFromBelow_ = false;
  std::optional<QPoint> pointer_;
};

} // namespace kelvo
