#include "ui/panels/find/FindController.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMainWindow>
#include <QTimer>
#include <algorithm>
#include <numeric>

#include "platform/EightBitText.h"
#include "search/Find.h"
#include "search/GoTo.h"
#include "ui/canvas/BoardCanvas.h"
#include "ui/commands/Commands.h"
#include "ui/panels/Docking.h"
#include "ui/panels/find/FindPanel.h"
#include "ui/panels/find/UnitChecklist.h"
#include "view/Drawing.h"
#include "view/Mapping.h"
#include "view/Panes.h"

namespace kelvo {

FindController::FindController(BoardState &state, BoardCanvas &canvas, QMainWindow *dockHost, CommandGuard guard)
    : QObject(dockHost), state_(state), canvas_(canvas), dockHost_(dockHost), guard_(std::move(guard)) {}

void FindController::BindCommands(Commands &c) {
  c.Bind(CommandId::Find, [this] { OpenFind(); });
  c.Bind(CommandId::PasteReport, [this] { PasteIntoFind(); });
  c.Bind(CommandId::ShowFound, [this] { ShowFound(); });
  c.Bind(CommandId::NextFound, [this] { StepRow(1); });
  c.Bind(CommandId::PreviousFound, [this] { StepRow(-1); });
}

std::shared_ptr<const FindIndex> FindController::Index() {
  if (!index_)
    index_ = std::make_shared<const FindIndex>(state_);
  return index_;
}

void FindController::BoardChanged() {
  index_.reset();
  // The load dropped the marks; the panel's text, rows and trace go too.
  state_.Marks.Found.clear();
  state_.Marks.Chosen = {};
  state_.Marks.TracedPins.clear();
  // Another board is another unit.
  if (checklist_) {
    QString why;
    checklist_->SetUnit(QString(), why);
  }
  logPending_ = false;
  if (panel_) {
    panel_->SetIndex(Index());
    panel_->SetUnit(QString());
    panel_->SetUnitRows({}, QString());
  }
}

void FindController::MakePanel() {
  panel_ = new FindPanel(session_, dockHost_);
  auto guarded = [this](auto work) { return [this, work](auto... args) { guard_([&] { work(args...); }); }; };
  connect(panel_, &FindPanel::MarksChanged, this, guarded([this] { TakeFound(); }));
  connect(panel_, &FindPanel::ShowRequested, this, guarded([this] { ShowFound(); }));
  connect(panel_, &FindPanel::RowChosen, this, guarded([this](int row) { GoToFoundRow(row); }));
  connect(panel_, &FindPanel::TracedPinChosen, this, guarded([this](std::uint32_t pin) {
            FindRow row;
            row.kind = FindKind::Pin;
            row.found.pins = {pin};
            state_.Marks.Chosen = {};
            GoToItems(row, kTracedColor);
          }));
  connect(panel_, &FindPanel::Cleared, this, guarded([this] { ClearMarks(); }));
  connect(panel_, &FindPanel::Closed, this, guarded([this] {
            // What the panel marked goes with it; its text and rows stay for
            // its next opening, the trace does not.
            panel_->SetTrace(QString(), {});
            ClearMarks();
          }));
  connect(panel_, &FindPanel::MarkRequested, this, [this](int row, NoteState noteState) {
    if (!session_.ResultIsCurrent() || row < 0 || row >= session_.Rows())
      return;
    if (const std::optional<NoteItem> item = NoteItemOf(session_.Result().rows[static_cast<std::size_t>(row)]))
      emit MarkItem(*item, noteState);
  });
  connect(panel_, &FindPanel::Pasted, this, [this] { logPending_ = true; });
  connect(panel_, &FindPanel::UnitChanged, this, guarded([this](const QString &serial) { SetUnit(serial); }));
  connect(panel_, &FindPanel::Read, this, guarded([this] {
            TakeUnitTest();
            ShowUnit();
          }));
  connect(panel_, &FindPanel::RowStateChosen, this,
          guarded([this](int row, RowState state, const QString &note) { ChooseRowState(row, state, note); }));
  panel_->SetIndex(Index());
  DockBesideBoard(dockHost_, panel_);
}

void FindController::OpenFind(bool focus) {
  if (!panel_)
    MakePanel();
  const bool reopened = !panel_->IsOpen();
  panel_->SetOpen(true);
  ShowPanel(dockHost_, panel_);
  if (focus) {
    panel_->activateWindow();
    panel_->FocusEntry();
  }
  if (reopened)
    TakeFound(); // its rings come back
}

// The log goes into the panel and the keyboard stays on the board: the
// board's keys (z, p, b, the digits) keep working and never edit the log; a
// click in the entry is how one edits it.
void FindController::PasteIntoFind() {
  OpenFind(false);
  logPending_ = true;
  panel_->SetText(QGuiApplication::clipboard()->text());
}

void FindController::ShowLog(const QString &text, const QString &source) {
  OpenFind(false); // the keyboard stays where the technician has it
  panel_->SetText(text);
  // A file's name may hold a line break or any other control character.
  QString shown = source;
  for (QChar &c : shown)
    if (c.category() == QChar::Other_Control)
      c = QLatin1Char('?');
  const QString title = shown.isEmpty() ? QStringLiteral("Find") : QStringLiteral("Find \u2014 ") + shown;
  panel_->setWindowTitle(title);
  // A new log came: the title blinks a few times so that the eye goes there.
  auto *flash = new QTimer(panel_);
  flash->setInterval(150);
  connect(flash, &QTimer::timeout, panel_, [panel = panel_, flash, title, blinks = 0]() mutable {
    ++blinks;
    panel->setWindowTitle(blinks % 2 ? QStringLiteral("\u25B6 ") + title + QStringLiteral(" \u25C0") : title);
    if (blinks >= 6) {
      flash->stop();
      flash->deleteLater();
    }
  });
  flash->start();
  // The first found row is gone to once this text's match is in; a newer
  // text (another log, the user typing) drops the wish.
  const std::string expected = session_.Text();
  auto waiting = std::make_shared<QMetaObject::Connection>();
  auto arrived = [this, expected, waiting] {
    if (session_.Text() != expected) {
      disconnect(*waiting);
      return;
    }
    if (session_.Matching() || !session_.ResultIsCurrent())
      return;
    disconnect(*waiting);
    guard_([this] {
      const int row = session_.Step(-1, 1);
      if (row >= 0)
        GoToFoundRow(row);
    });
  };
  *waiting = connect(panel_, &FindPanel::MarksChanged, this, arrived);
}

void FindController::TakeFound() {
  state_.Marks.Found.clear();
  if (panel_ && panel_->IsOpen())
    state_.Marks.Found = session_.Groups();
  // A row the unit has done with wears a tick on its badge.
  if (checklist_ && !checklist_->Serial().isEmpty() && session_.ResultIsCurrent())
    for (MarkGroup &g : state_.Marks.Found)
      if (g.badge >= 1 && g.badge <= static_cast<std::uint32_t>(session_.Rows()))
        if (const UnitRow *r = checklist_->RowFor(session_.Result().rows[g.badge - 1]))
          g.finished = r->state != RowState::Open;
  canvas_.View().Draw(true);
}

void FindController::ClearMarks() {
  // What was found, chosen and traced goes; the flags of notes stay.
  state_.Marks.Found.clear();
  state_.Marks.Chosen = {};
  state_.Marks.TracedPins.clear();
  canvas_.View().Draw(true);
}

// With panels docked the board area itself is what they leave free.
DrawArea FindController::UncoveredArea() const { return canvas_.BoardArea(); }

void FindController::ShowFound() {
  if (!panel_ || !panel_->IsOpen())
    return;
  FoundItems all;
  for (const MarkGroup &g : state_.Marks.Found) {
    all.pins.insert(all.pins.end(), g.pins.begin(), g.pins.end());
    all.nails.insert(all.nails.end(), g.nails.begin(), g.nails.end());
    all.boxes.insert(all.boxes.end(), g.boxes.begin(), g.boxes.end());
  }
  all.pins.insert(all.pins.end(), state_.Marks.TracedPins.begin(), state_.Marks.TracedPins.end());
  if (all.Empty())
    return;
  canvas_.Pointer().EndDrag();
  state_.CurSide = Index()->MostlyOn(all, state_.CurSide);
  all = WithTheirParts(state_, all);
  if (const std::optional<Bounds> b = canvas_.View().Extent(&all.pins, &all.nails, &all.boxes))
    FitBounds(state_, UncoveredArea(), *b, kFoundMargin);
  canvas_.View().Draw(true);
}

void FindController::GoToFoundRow(int row) {
  if (!session_.ResultIsCurrent() || row < 0 || row >= session_.Rows())
    return;
  // A found row's items wear its own colour: no other ring for them.
  state_.Marks.Chosen = {};
  GoToItems(session_.Result().rows[static_cast<std::size_t>(row)], session_.RowColor(row));
}

void FindController::StepRow(int by) {
  if (panel_ && panel_->IsOpen())
    panel_->Step(by);
}

void FindController::GoTo(const FindRow &found) {
  if (found.found.Empty())
    return;
  state_.Marks.Chosen = {kChosenColor, found.found.pins, found.found.nails, found.found.boxes};
  GoToItems(found, kChosenColor);
}

void FindController::GoToItems(const FindRow &found, Color ring) {
  if (found.found.Empty())
    return;
  canvas_.Pointer().EndDrag();
  BoardPanes &view = canvas_.View();
  const std::optional<GoToPlace> place =
      GoToRow(state_, *Index(), found, UncoveredArea(), view.TwoSides() ? Sides::Both : Sides::Viewed);
  view.Draw(false);
  if (!place)
    return;
  // A pin or a nail is picked as a click on it would; the old marker went
  // with the redraw, and a pick that nothing replaces goes from the fields.
  if (place->pick) {
    state_.SelColor = 0;
    PickItem(state_, view.SurfaceFor(state_.CurSide), *place->pick);
  } else {
    ClearInfo(state_, canvas_.Surface());
  }
  // The eye is led to it: a part's box, else the item picked.
  std::optional<ScreenAids::Target> target;
  if (found.kind == FindKind::Part)
    for (std::uint32_t i : found.found.boxes)
      if (!target && i >= 1 && i <= state_.PartCount && state_.Parts[i].Side == state_.CurSide)
        target = ScreenAids::Target{ScreenAids::Target::Kind::Box, i};
  if (!target && place->pick)
    target = ScreenAids::Target{place->pick->isPin ? ScreenAids::Target::Kind::Pin : ScreenAids::Target::Kind::Nail,
                                place->pick->index};
  if (target)
    canvas_.Aids().Pulse(*target, ring);
}

std::optional<NoteItem> FindController::NoteItemOf(const FindRow &row) const {
  auto pin = [this](const std::vector<std::uint32_t> &v) -> const Pin * {
    return !v.empty() && v.front() >= 1 && v.front() <= state_.PinCount ? &state_.Pins[v.front()] : nullptr;
  };
  switch (row.kind) {
  case FindKind::Pin:
    if (const Pin *p = pin(row.found.pins))
      return NoteItem{NoteItem::Kind::Pin, p->Part.Str(), p->PinNo, ""};
    break;
  case FindKind::Part:
    if (!row.found.boxes.empty() && row.found.boxes.front() >= 1 && row.found.boxes.front() <= state_.PartCount)
      return NoteItem{NoteItem::Kind::Part, state_.Parts[row.found.boxes.front()].Name.Str(), 0, ""};
    if (const Pin *p = pin(row.found.pins))
      return NoteItem{NoteItem::Kind::Part, p->Part.Str(), 0, ""};
    break;
  case FindKind::Probe:
    // A note goes on the probe's nail.
    if (!row.found.nails.empty() && row.found.nails.front() >= 1 && row.found.nails.front() <= state_.NailCount) {
      const Nail &n = state_.Nails[row.found.nails.front()];
      return NoteItem{NoteItem::Kind::Nail, "", n.Number, n.Side.Str()};
    }
    break;
  case FindKind::Net:
    break;
  }
  return std::nullopt;
}

void FindController::TraceAt(QPoint at) {
  const std::optional<BoardPanes::Target> t = canvas_.View().At(at);
  if (!t)
    return;
  const std::optional<ItemRef> item = OnSide(state_, t->side, [&] { return ItemAt(state_, t->local.x, t->local.y); });
  if (item && !item->isPin)
    return; // a nail is not on a net
  if (!item || state_.Pins[item->index].Net.Empty()) {
    state_.Marks.TracedPins.clear();
    if (panel_)
      panel_->SetTrace(QString(), {});
    canvas_.View().Draw(true);
    return;
  }
  Trace(state_.Pins[item->index].Net.Str(), item);
}

void FindController::TraceNet(const std::string &net) { Trace(net, std::nullopt); }

void FindController::Trace(const std::string &net, const std::optional<ItemRef> &clicked) {
  state_.Marks.TracedPins = Index()->NetPins(net);
  const std::string line = Index()->TraceLine(net, state_.Marks.TracedPins);
  std::vector<TraceRow> rows;
  rows.reserve(state_.Marks.TracedPins.size());
  for (std::uint32_t i : state_.Marks.TracedPins) {
    const Pin &p = state_.Pins[i];
    rows.push_back({i, p.Part.Str() + "." + std::to_string(p.PinNo), p.Probe, p.Side == kTop});
  }
  if (!panel_ || !panel_->IsOpen())
    OpenFind(false); // the board keeps the keyboard
  panel_->SetTrace(QString::fromLatin1(line.data(), static_cast<qsizetype>(line.size())), std::move(rows));
  // The panel's opening narrowed the board: the pin clicked stays in sight.
  if (clicked) {
    const Pin &p = state_.Pins[clicked->index];
    const DrawArea area = UncoveredArea();
    const std::int32_t x = ToScreen(state_, p.X), y = ToScreen(state_, p.Y);
    if (x < area.left || x >= area.left + area.width || y < area.top || y >= area.top + area.height)
      CentreOnBounds(state_, area, Bounds{p.X, p.Y, p.X, p.Y});
  }
  canvas_.View().Draw(true);
}

std::vector<LegendEntry> FindController::FoundRows() const {
  std::vector<LegendEntry> rows;
  if (!panel_ || !panel_->IsOpen())
    return rows;
  for (const FindSession::Line &line : session_.Lines())
    rows.push_back({line.color, Latin1(line.text), line.color != 0});
  return rows;
}

QString FindController::TracedLine() const {
  return panel_ && panel_->IsOpen() && !state_.Marks.TracedPins.empty() ? panel_->TraceText() : QString();
}

} // namespace kelvo
