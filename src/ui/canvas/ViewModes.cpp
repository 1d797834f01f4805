#include "ui/canvas/ViewModes.h"

#include "platform/UserSettings.h"
#include "ui/canvas/BoardCanvas.h"
#include "ui/commands/Commands.h"
#include "view/Navigation.h"

namespace kelvo {

ViewModes::ViewModes(BoardState &state, BoardCanvas &canvas, Commands &commands)
    : state_(state), canvas_(canvas), commands_(commands) {
  canvas_.View().SetBottomFromBelow(settings::BottomFromBelowChosen());
  canvas_.View().SetTwoSides(settings::TwoSidesChosen());
}

void ViewModes::Enter() {
  SaveView(state_, before_);
  BoardPanes &view = canvas_.View();
  view.SetTwoSides(true);
  // The panes are half as wide as the window: what fitted it may not fit them.
  if (!WhollyVisible(state_, canvas_.BoardArea(), Sides::Both))
    FitView(state_, canvas_.BoardArea(), Sides::Both);
  SaveView(state_, entered_);
  kept_ = true;
}

void ViewModes::Leave() {
  if (kept_ && IsSavedView(state_, entered_))
    RestoreView(state_, before_);
  kept_ = false;
  canvas_.View().SetTwoSides(false);
}

void ViewModes::ToggleTwoSides() {
  if (!commands_.BoardShown())
    return; // like the view buttons, it waits for a board
  if (canvas_.View().TwoSides())
    Leave();
  else
    Enter();
  settings::SetTwoSidesChosen(canvas_.View().TwoSides());
  canvas_.View().Draw(true);
}

void ViewModes::ToggleBottomFromBelow() {
  BoardPanes &view = canvas_.View();
  view.SetBottomFromBelow(!view.BottomFromBelow());
  settings::SetBottomFromBelowChosen(view.BottomFromBelow());
  // A choice of how to look: kept without a board, drawn with one.
  if (commands_.BoardShown())
    view.Draw(true);
}

void ViewModes::BoardShown(bool shown) {
  if (shown && canvas_.View().TwoSides())
    Enter();
}

std::optional<bool> ViewModes::Checked(CommandId id) const {
  switch (id) {
  case CommandId::TwoSides:
    return canvas_.View().TwoSides();
  case CommandId::BottomFromBelow:
    return canvas_.View().BottomFromBelow();
  case CommandId::Names:
    return state_.ShowNames;
  default:
    return std::nullopt;
  }
}

} // namespace kelvo
