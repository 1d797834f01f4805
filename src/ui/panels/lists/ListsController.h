// The lists panel in the window: made at its first use, docked beside the
// board, its rows built from the board in memory (again after every load),
// a chosen row gone to and a net's row traced through find. The Fixture tab
// shows the check of the fixture's own data, made once per loaded board.
#pragma once

#include <QObject>
#include <functional>
#include <string>

#include "board/BoardState.h"
#include "ui/commands/Guard.h"

class QMainWindow;

namespace kelvo {

class FindController;
class FixtureTab;
class ListsPanel;

class ListsController : public QObject {
  Q_OBJECT

public:
  // Runs a command's work in the error guard, which also shows what it drew.

  ListsController(BoardState &state, FindController &finder, QMainWindow *dockHost, CommandGuard guard);

  // Ctrl+L: shows the panel, or hides it when it shows.
  void Toggle();
  // A new board (or none): the lists follow it.
  void BoardChanged();
  void SetBoardShown(bool shown);
  // The panel, made at its first use; null before.
  ListsPanel *Panel() const { return panel_; }
  // The Fixture tab, made with the panel; null before.
  FixtureTab *Fixture() const { return fixture_; }
  // Called once the panel is made, for tabs of others (the notes).
  void SetOnPanelMade(std::function<void(ListsPanel &)> made) { made_ = std::move(made); }
  // The part chosen in the Parts tab while the panel has the keyboard; empty
  // otherwise.
  std::string FocusedPart() const;

private:
  void Fill();

  BoardState &state_;
  FindController &finder_;
  QMainWindow *dockHost_;
  CommandGuard guard_;
  std::function<void(ListsPanel &)> made_;
  ListsPanel *panel_ = nullptr;
  FixtureTab *fixture_ = nullptr;
  bool boardShown_ = false;
  bool stale_ = true; // the panel's lists are not the board's
};

} // namespace kelvo
