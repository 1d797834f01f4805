// The commands of the tool bar and the key table: the pans, zooms, turn,
// flip, home view and redraw, the two highlight searches, Ver and Exit. Each
// changes the board or the view through the core and ends in the redraw that
// forgets the pick, as its button always has.
#pragma once

#include <QWidget>

#include "board/BoardState.h"
#include "search/Marking.h"
#include "ui/canvas/BoardCanvas.h"
#include "ui/commands/Commands.h"

namespace kelvo {

class SearchDialog;

class BoardCommands {
public:
  BoardCommands(BoardState &state, BoardCanvas &canvas, Commands &commands, QWidget *window);

  void SetSearchDialogs(SearchDialog *probeSearch, SearchDialog *componentSearch);
  // Binds each of these commands in the table to its work here.
  void BindAll();

  // Forgets the pick, resets the info fields, draws (both panes in the
  // two-side view).
  void Redraw();
  void RunSearch(SearchDialog *dialog, MarkLine mark);
  void ShowVersion();
  // Names on the board on or off, remembered for the next run.
  void ToggleNames();
  // The picked pin or nail to the clipboard in one line, as its tooltip
  // says it: "U4 pin 16 \u00B7 net N70 \u00B7 probe 71".
  void CopyPick();
  void AskExit();

private:
  // A core view change, then the redraw that forgets the pick.
  void Then(void (*change)(BoardState &));

  BoardState &state_;
  BoardCanvas &canvas_;
  Commands &commands_;
  QWidget *window_;
  SearchDialog *probeDialog_ = nullptr;
  SearchDialog *componentDialog_ = nullptr;
};

} // namespace kelvo
