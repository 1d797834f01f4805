// The view's two modes beyond the single side: the two-side view (Ctrl+B)
// and the bottom seen from below (Ctrl+M), both remembered between runs.
//
// Entering the two-side view fits both sides into their panes when either is
// not wholly in sight, so the two outlines never read as one board cut in
// two. Leaving it returns to the single view as it was before entering, when
// nothing has moved the view since (the view is kept to the bit on entry and
// compared on leaving); otherwise the single view keeps what the panes left.
#pragma once

#include <optional>

#include "board/BoardState.h"
#include "ui/commands/Commands.h"
#include "view/ViewMemory.h"

namespace kelvo {

class BoardCanvas;
class Commands;

class ViewModes {
public:
  // Takes the remembered choices: the bottom seen from below at once, the
  // two-side view for the first board shown.
  ViewModes(BoardState &state, BoardCanvas &canvas, Commands &commands);

  void ToggleTwoSides();
  void ToggleBottomFromBelow();
  // A board was shown (true) or a load failed: a new board in the two-side
  // view starts fitted, as on entering. Before the board's first pass.
  void BoardShown(bool shown);
  // Whether a view choice is on, for its menu entry's checkmark (the
  // two-side view, the bottom seen from below, names on the board); nothing
  // for a command that is no choice.
  std::optional<bool> Checked(CommandId id) const;

private:
  void Enter();
  void Leave();

  BoardState &state_;
  BoardCanvas &canvas_;
  Commands &commands_;
  SavedView before_;  // the single view on entering
  SavedView entered_; // the view the panes started from
  bool kept_ = false;
};

} // namespace kelvo
