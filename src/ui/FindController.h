// Find and trace on the board: the find window (Ctrl+F; Ctrl+V opens it with
// the clipboard's text), what it found ringed over the board, Show fitting it
// into the part of the board the window leaves free, a row going to its item,
// and the net trace of Ctrl+click. The board's look-ups (FindIndex) are made
// at their first use after a load.
#pragma once

#include <QObject>
#include <QPoint>
#include <functional>
#include <memory>

#include "board/BoardState.h"
#include "view/Navigation.h"

class QWidget;

namespace kelvo {

class BoardCanvas;
class FindIndex;
class FindWindow;

class FindController : public QObject {
  Q_OBJECT

public:
  using Guard = std::function<void(const std::function<void()> &)>;

  FindController(BoardState &state, BoardCanvas &canvas, QWidget *window, Guard guard);

  void OpenFind();
  void PasteIntoFind();
  // Ctrl+click at a board pixel: the net of the pin there traced, or on
  // empty board the trace cleared.
  void TraceAt(QPoint at);
  // Show: the side with most of what was found, fitted into the free area.
  void ShowFound();
  // A row: its item's side, centred, picked if it is a pin or a nail.
  void GoToFoundRow(int row);
  // A new board: the look-ups are made again, the trace line goes.
  void BoardChanged();

  // The part of the board area that the find window leaves free: found items
  // are shown there.
  DrawArea UncoveredArea() const;
  // The window, made at its first use; null before.
  FindWindow *Window() const { return window_; }

private:
  // The part of `area` the window leaves free, in client pixels.
  DrawArea UncoveredOnScreen(DrawArea area) const;
  std::shared_ptr<const FindIndex> Index();
  void TakeFound();
  void ClearMarks();

  BoardState &state_;
  BoardCanvas &canvas_;
  QWidget *mainWindow_;
  Guard guard_;
  FindWindow *window_ = nullptr;
  std::shared_ptr<const FindIndex> index_;
};

} // namespace kelvo
