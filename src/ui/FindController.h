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
#include <string>

#include "board/BoardState.h"
#include "view/Navigation.h"

class QWidget;

namespace kelvo {

class BoardCanvas;
class FindIndex;
class FindWindow;
struct FindRow;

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
  // The same for an item found another way (a row of the lists).
  void GoTo(const FindRow &row);
  // The net of that name traced, as a Ctrl+click on one of its pins does.
  void TraceNet(const std::string &net);
  // The look-ups of the board in memory, made at their first use after a
  // load.
  std::shared_ptr<const FindIndex> Index();
  // A new board: the look-ups are made again, what was found on the old one
  // and the trace line go at once.
  void BoardChanged();

  // The part of the board area that the find window leaves free: found items
  // are shown there.
  DrawArea UncoveredArea() const;
  // The window, made at its first use; null before.
  FindWindow *Window() const { return window_; }

private:
  bool ResultIsOfThisBoard() const;
  // The part of `area` the window leaves free, in client pixels.
  DrawArea UncoveredOnScreen(DrawArea area) const;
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
