// The lists panel in the window: made at its first use, docked beside the
// board, its rows built from the board in memory (again after every load),
// a chosen row gone to and a net's row traced through find.
#pragma once

#include <QObject>

#include "board/BoardState.h"

class QMainWindow;

namespace kelvo {

class FindController;
class ListsPanel;

class ListsController : public QObject {
  Q_OBJECT

public:
  ListsController(BoardState &state, FindController &finder, QMainWindow *dockHost);

  // Ctrl+L: shows the panel, or hides it when it shows.
  void Toggle();
  // A new board (or none): the lists follow it.
  void BoardChanged();
  void SetBoardShown(bool shown);
  // The panel, made at its first use; null before.
  ListsPanel *Panel() const { return panel_; }

private:
  void Fill();

  BoardState &state_;
  FindController &finder_;
  QMainWindow *dockHost_;
  ListsPanel *panel_ = nullptr;
  bool boardShown_ = false;
  bool stale_ = true; // the panel's lists are not the board's
};

} // namespace kelvo
