// The board on screen: the widget between the tool strip and the status bar
// that owns the board's picture (one pane or two, see BoardPanes) and hands
// every pointer event to the pointer controller.
//
// The board's pixel (0, 0) is the top-left corner of the main window's client
// area, as it has always been: the tool strip covers the board's first rows
// and the status bar its last ones. The canvas shows the rows between them,
// so its own point (x, y) is the board's (x, y + covered top).
//
// Board pixels are logical pixels; the picture is drawn at the device pixel
// ratio of the screen the window is on, and drawn anew when the window moves
// to a screen of another ratio. A pointer's position is read as the logical
// pixel of the device pixel under it.
#pragma once

#include <QPoint>
#include <QPointF>
#include <QSinglePointEvent>
#include <QSize>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>

#include "board/BoardState.h"
#include "render/BoardPanes.h"
#include "render/QtSurface.h"
#include "ui/canvas/PointerController.h"
#include "ui/canvas/ScreenAids.h"
#include "ui/commands/Guard.h"
#include "view/Navigation.h"

namespace kelvo {

class BoardCanvas : public QWidget {
  Q_OBJECT

public:
  explicit BoardCanvas(BoardState &state, QWidget *parent = nullptr);

  // The rows of the board that the tool strip and the status bar cover.
  void SetCovered(int top, int bottom);
  // Every pointer action runs in this guard.
  void SetGuard(CommandGuard guard) { guard_ = std::move(guard); }
  // Ctrl+click on the board, at a board pixel.
  void SetTrace(std::function<void(QPoint)> trace);
  // More lines for an item's tooltip (its notes).
  void SetTipLines(std::function<QStringList(const ItemRef &)> lines) { tipLines_ = std::move(lines); }
  // Draws the board anew, as it stands, after a change of the device pixel
  // ratio (run in the guard).
  void SetRedraw(std::function<void()> redraw) { redraw_ = std::move(redraw); }

  QtSurface &Surface() { return surface_; }
  BoardPanes &View() { return view_; }
  PointerController &Pointer() { return pointer_; }
  // The edge arrows and the pulse painted over the picture.
  ScreenAids &Aids() { return aids_; }

  // Where the board shows, in board pixels: between the tool strip and the
  // status bar, across the canvas (a pane's width in the two-side view).
  DrawArea BoardArea() const;
  // The board's pixel of a canvas point, and back.
  QPoint ToBoard(QPoint local) const { return local + QPoint(0, top_); }
  QPoint FromBoard(QPoint board) const { return board - QPoint(0, top_); }
  // The board pixel under a pointer at a canvas position.
  QPoint BoardPixelAt(QPointF local) const { return view_.PixelAt(local + QPointF(0, top_)); }
  // The picture of the board area as shown, panes and divider included, in
  // device pixels with the device pixel ratio set.
  QImage ShownPicture();

protected:
  bool event(QEvent *e) override;
  void paintEvent(QPaintEvent *e) override;
  void resizeEvent(QResizeEvent *e) override;
  void showEvent(QShowEvent *e) override;
  void mousePressEvent(QMouseEvent *e) override;
  void mouseMoveEvent(QMouseEvent *e) override;
  void mouseReleaseEvent(QMouseEvent *e) override;
  void wheelEvent(QWheelEvent *e) override;
  void leaveEvent(QEvent *e) override;

private:
  void Guarded(const std::function<void()> &work);
  // Takes the device pixel ratio the canvas is shown at now; when it changed,
  // the board is drawn anew at it.
  void FollowDevicePixelRatio();
  // Where a pointer event happened, in canvas coordinates, to the fraction.
  QPointF PointerAt(const QSinglePointEvent &e) const;
  void ResizeBoard();
  QSize OuterSize() const;

  BoardState &state_;
  QtSurface surface_;
  BoardPanes view_{state_, surface_};
  PointerController pointer_{state_, view_, surface_};
  ScreenAids aids_{state_, view_, *this};
  CommandGuard guard_;
  std::function<QStringList(const ItemRef &)> tipLines_;
  std::function<void()> redraw_;
  bool followScheduled_ = false;
  int top_ = 0;
  int bottom_ = 0;
};

} // namespace kelvo
