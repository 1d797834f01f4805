#include "ui/panels/lists/ListsController.h"

#include <QApplication>
#include <QMainWindow>
#include <memory>

#include "search/BoardLists.h"
#include "search/Find.h"
#include "ui/panels/Docking.h"
#include "ui/panels/find/FindController.h"
#include "ui/panels/lists/ListsPanel.h"

namespace kelvo {

ListsController::ListsController(BoardState &state, FindController &finder, QMainWindow *dockHost, CommandGuard guard)
    : QObject(dockHost), state_(state), finder_(finder), dockHost_(dockHost), guard_(std::move(guard)) {}

void ListsController::Toggle() {
  if (!panel_) {
    panel_ = new ListsPanel(dockHost_);
    DockBesideBoard(dockHost_, panel_);
    connect(panel_, &ListsPanel::Chosen, this, [this](ListKind kind, const QByteArray &name) {
      const FindKind as = kind == ListKind::Parts  ? FindKind::Part
                          : kind == ListKind::Nets ? FindKind::Net
                                                   : FindKind::Probe;
      finder_.GoTo(finder_.Index()->Exactly(as, name.toStdString()));
    });
    connect(panel_, &ListsPanel::TraceRequested, this,
            [this](const QByteArray &net) { finder_.TraceNet(net.toStdString()); });
    connect(panel_, &QDockWidget::visibilityChanged, this, [this](bool visible) {
      if (visible)
        Fill();
    });
    if (made_)
      made_(*panel_);
  } else if (panel_->isVisible()) {
    panel_->close();
    return;
  }
  ShowPanel(dockHost_, panel_);
  Fill();
  panel_->FocusFilter();
}

std::string ListsController::FocusedPart() const {
  if (!panel_ || !panel_->isVisible() || !panel_->isAncestorOf(QApplication::focusWidget()))
    return {};
  return panel_->CurrentPart();
}

void ListsController::BoardChanged() {
  stale_ = true;
  if (panel_ && panel_->isVisible())
    Fill();
}

void ListsController::SetBoardShown(bool shown) {
  if (boardShown_ == shown)
    return;
  boardShown_ = shown;
  stale_ = true;
  if (panel_ && panel_->isVisible())
    Fill();
}

void ListsController::Fill() {
  if (!stale_ || !panel_)
    return;
  stale_ = false;
  panel_->SetLists(boardShown_ ? std::make_shared<const BoardLists>(state_) : nullptr);
}

} // namespace kelvo
