#include "ui/FindController.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QWidget>

#include "search/Find.h"
#include "ui/BoardCanvas.h"
#include "ui/FindWindow.h"
#include "view/Panes.h"
#include "view/Pointer.h"

namespace kelvo {

FindController::FindController(BoardState &state, BoardCanvas &canvas, QWidget *window, Guard guard)
    : QObject(window), state_(state), canvas_(canvas), mainWindow_(window), guard_(std::move(guard)) {}

std::shared_ptr<const FindIndex> FindController::Index() {
  if (!index_)
    index_ = std::make_shared<const FindIndex>(state_);
  return index_;
}

void FindController::BoardChanged() {
  index_.reset();
  if (window_) {
    window_->SetTraceLine(QString());
    window_->SetIndex(Index());
  }
}

void FindController::OpenFind() {
  if (!window_) {
    window_ = new FindWindow(mainWindow_);
    connect(window_, &FindWindow::ResultChanged, this, [this] { guard_([this] { TakeFound(); }); });
    connect(window_, &FindWindow::ShowRequested, this, [this] { guard_([this] { ShowFound(); }); });
    connect(window_, &FindWindow::RowChosen, this, [this](int row) { guard_([this, row] { GoToFoundRow(row); }); });
    connect(window_, &FindWindow::Cleared, this, [this] { guard_([this] { ClearMarks(); }); });
    window_->SetIndex(Index());
    // Beside the board, at the right, below the tool strip.
    const QRect frame = mainWindow_->frameGeometry();
    window_->move(frame.right() - window_->width() - 24, frame.top() + 90);
  }
  window_->show();
  window_->raise();
  window_->activateWindow();
}

void FindController::PasteIntoFind() {
  OpenFind();
  window_->SetText(QGuiApplication::clipboard()->text());
}

void FindController::TakeFound() {
  if (!ResultIsOfThisBoard())
    return;
  const FoundItems &all = window_->Result().all;
  state_.Marks.FoundPins = all.pins;
  state_.Marks.FoundNails = all.nails;
  state_.Marks.FoundBoxes = all.boxes;
  canvas_.View().Draw(true);
}

void FindController::ClearMarks() {
  // What was found and traced goes; the flags of notes stay.
  state_.Marks.FoundPins.clear();
  state_.Marks.FoundNails.clear();
  state_.Marks.FoundBoxes.clear();
  state_.Marks.TracedPins.clear();
  canvas_.View().Draw(true);
}

DrawArea FindController::UncoveredArea() const {
  DrawArea area = canvas_.BoardArea();
  if (!window_ || !window_->isVisible() || canvas_.View().TwoSides())
    return area;
  // Seen from below, the board's own pixels run right to left.
  if (canvas_.View().MirrorsSingleView()) {
    const DrawArea shown = UncoveredOnScreen(area);
    return {canvas_.width() - shown.left - shown.width, shown.top, shown.width, shown.height};
  }
  return UncoveredOnScreen(area);
}

DrawArea FindController::UncoveredOnScreen(DrawArea area) const {
  // What the find window covers of the board is no place to show things in.
  const QRect frame = window_->frameGeometry();
  const QRect over(canvas_.ToBoard(canvas_.mapFromGlobal(frame.topLeft())), frame.size());
  const QRect board(area.left, area.top, area.width, area.height);
  if (!over.intersects(board))
    return area;
  const int leftPart = over.left() - area.left, rightPart = area.left + area.width - over.right() - 1;
  if (leftPart >= rightPart) {
    area.width = std::max(0, leftPart);
  } else {
    area.width = std::max(0, rightPart);
    area.left = over.right() + 1;
  }
  return area;
}

// What the window found is used only with the look-ups it was found with,
// those of the board in memory; a result of another board is never paired
// with this one's.
bool FindController::ResultIsOfThisBoard() const {
  return window_ && window_->ResultIndex() && window_->ResultIndex() == index_.get();
}

void FindController::ShowFound() {
  if (!ResultIsOfThisBoard())
    return;
  const FoundItems &all = window_->Result().all;
  if (all.Empty())
    return;
  canvas_.Pointer().EndDrag();
  state_.CurSide = index_->MostlyOn(all, state_.CurSide);
  if (const std::optional<Bounds> b = canvas_.View().Extent(&all.pins, &all.nails, &all.boxes))
    FitBounds(state_, UncoveredArea(), *b, kFoundMargin);
  canvas_.View().Draw(true);
}

void FindController::GoToFoundRow(int row) {
  if (!ResultIsOfThisBoard() || row < 0 || row >= static_cast<int>(window_->Result().rows.size()))
    return;
  GoTo(window_->Result().rows[static_cast<std::size_t>(row)]);
}

void FindController::GoTo(const FindRow &found) {
  if (found.found.Empty())
    return;
  canvas_.Pointer().EndDrag();
  state_.CurSide = Index()->MostlyOn(found.found, state_.CurSide);
  const std::optional<Bounds> b = OnSide(state_, state_.CurSide, [&] {
    return ItemBounds(state_, found.found.pins, found.found.nails, found.found.boxes);
  });
  if (b)
    CentreOnBounds(state_, UncoveredArea(), *b);
  BoardView &view = canvas_.View();
  view.Draw(false);
  // A pin or a probe's nail (or pin) is picked as a click on it would; the old
  // marker went with the redraw.
  if (const std::optional<ItemRef> pick = RowPick(state_, found, state_.CurSide)) {
    state_.SelColor = 0;
    PickItem(state_, view.SurfaceFor(state_.CurSide), *pick);
  } else {
    view.Draw(true);
  }
}

void FindController::TraceAt(QPoint at) {
  const std::optional<BoardView::Target> t = canvas_.View().At(at);
  if (!t)
    return;
  const std::optional<ItemRef> item = OnSide(state_, t->side, [&] { return ItemAt(state_, t->local.x, t->local.y); });
  if (item && !item->isPin)
    return; // a nail is not on a net
  if (!item || state_.Pins[item->index].Net.Empty()) {
    state_.Marks.TracedPins.clear();
    if (window_)
      window_->SetTraceLine(QString());
    canvas_.View().Draw(true);
    return;
  }
  TraceNet(state_.Pins[item->index].Net.Str());
}

void FindController::TraceNet(const std::string &net) {
  state_.Marks.TracedPins = Index()->NetPins(net);
  const std::string line = Index()->TraceLine(net, state_.Marks.TracedPins);
  if (!window_ || !window_->isVisible()) {
    OpenFind();
    mainWindow_->activateWindow(); // the board keeps the keyboard
  }
  window_->SetTraceLine(QString::fromLatin1(line.data(), static_cast<qsizetype>(line.size())));
  canvas_.View().Draw(true);
}

} // namespace kelvo
