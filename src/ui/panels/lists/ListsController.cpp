/*
 * Drives the lists dock. Toggle builds the ListsPanel and its Fixture tab on first use, wires
 * their choices to the find controller, and then shows or closes the panel. BoardChanged and
 * SetBoardShown only mark the lists stale, and refill them only while the panel is visible. Fill
 * rebuilds lists and fixture check only when stale, so a hidden panel costs nothing until it is
 * shown. Fixture findings pass through RowOf so they are gone to the same way a found row is.
 */
#include "ui/panels/lists/ListsController.h"

#include <QApplication>
#include <QMainWindow>
#include <memory>

#include "board/BoardFiles.h"
#include "platform/EightBitText.h"
#include "search/BoardLists.h"
#include "search/Find.h"
#include "search/FixtureCheck.h"
#include "ui/panels/Docking.h"
#include "ui/panels/find/FindController.h"
#include "ui/panels/fixture/FixtureTab.h"
#include "ui/panels/lists/ListsPanel.h"

namespace kelvo {

namespace {

// A finding gone to as a found row is: one pin or nail centred and picked,
// one box as a part's, and several items fitted and ringed together.
FindRow RowOf(const Finding &f) {
  FindRow row;
  row.found = f.items;
  // Counts items of every sort; exactly one takes its own kind (e.g. one nail and nothing else
  // gives Probe), while none or two and more give Net.
  const std::size_t items = f.items.pins.size() + f.items.nails.size() + f.items.boxes.size();
  if (items == 1)
    row.kind = !f.items.pins.empty() ? FindKind::Pin : !f.items.nails.empty() ? FindKind::Probe : FindKind::Part;
  else
    row.kind = FindKind::Net;
  return row;
}

} // namespace

ListsController::ListsController(BoardState &state, FindController &finder, QMainWindow *dockHost, CommandGuard guard)
    : QObject(dockHost), state_(state), finder_(finder), dockHost_(dockHost), guard_(std::move(guard)) {}

void ListsController::Toggle() {
  // First call only: the panel, its tab and all connections are made once and reused afterwards.
  if (!panel_) {
    panel_ = new ListsPanel(dockHost_);
    DockBesideBoard(dockHost_, panel_);
    connect(panel_, &ListsPanel::Chosen, this, [this](ListKind kind, const QByteArray &name) {
      // Any list kind other than Parts or Nets is looked up as a probe; the name is matched
      // exactly in the finder's index.
      const FindKind as = kind == ListKind::Parts  ? FindKind::Part
                          : kind == ListKind::Nets ? FindKind::Net
                                                   : FindKind::Probe;
      finder_.GoTo(finder_.Index()->Exactly(as, name.toStdString()));
    });
    connect(panel_, &ListsPanel::TraceRequested, this,
            [this](const QByteArray &net) { finder_.TraceNet(net.toStdString()); });
    // Refills however the panel becomes visible; Fill returns at once unless the lists are stale.
    connect(panel_, &QDockWidget::visibilityChanged, this, [this](bool visible) {
      if (visible)
        Fill();
    });
    fixture_ = new FixtureTab(panel_);
    panel_->AddTab(fixture_, fixture_->Title());
    // The fixture tab follows the shared filter, trimmed and turned into the board's 8-bit bytes,
    // and its tab title is taken again from it.
    connect(panel_, &ListsPanel::FilterChanged, fixture_, [this](const QString &text) {
      fixture_->SetFilter(FindTextBytes(text.trimmed()));
      panel_->SetTabTitle(fixture_, fixture_->Title());
    });
    connect(fixture_, &FixtureTab::Chosen, this, [this](const Finding &finding) {
      const FindRow row = RowOf(finding);
      guard_([&] { finder_.GoTo(row); });
    });
    // Others add their tabs here, after the three lists and the Fixture tab already exist.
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
  // Empty unless the panel shows and holds the keyboard focus, so a part picked earlier does not
  // count while the user types elsewhere.
  if (!panel_ || !panel_->isVisible() || !panel_->isAncestorOf(QApplication::focusWidget()))
    return {};
  return panel_->CurrentPart();
}

void ListsController::BoardChanged() {
  // Marked stale even while hidden, so the next showing refills.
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
  // Nothing to do while the lists already match the board, or before the panel exists.
  if (!stale_ || !panel_)
    return;
  stale_ = false;
  // With no board shown the lists are null, which empties every model and the completion.
  panel_->SetLists(boardShown_ ? std::make_shared<const BoardLists>(state_) : nullptr);
  // The check reads the board's records and changes nothing of them.
  std::shared_ptr<FixtureFindings> check;
  // The check runs only for a shown board; otherwise the tab is given null.
  if (boardShown_) {
    check = std::make_shared<FixtureFindings>();
    check->result = CheckFixture(state_);
    check->report = MakeCheckReport(state_, check->result, FolderPath(state_.DataDir));
  }
  fixture_->Set(std::move(check));
  panel_->SetTabTitle(fixture_, fixture_->Title());
}

} // namespace kelvo
