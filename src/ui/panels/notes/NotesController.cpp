#include "ui/panels/notes/NotesController.h"

#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QWidget>
#include <set>
#include <tuple>

#include "board/BoardFiles.h"
#include "platform/AppInfo.h"
#include "platform/AtomicFile.h"
#include "ui/canvas/BoardCanvas.h"
#include "ui/dialogs/MessageBoxes.h"
#include "ui/dialogs/NoteDialog.h"
#include "ui/panels/find/FindController.h"
#include "ui/panels/lists/ListsPanel.h"
#include "ui/panels/notes/NotesTab.h"

namespace kelvo {

namespace {

QString FirstLine(const QString &text) {
  const qsizetype end = text.indexOf(QLatin1Char('\n'));
  return end < 0 ? text : text.left(end);
}

// A field of a CSV line: quoted, its quotes doubled, so that commas, quotes
// and line breaks in a note stay inside it.
QString CsvField(const QString &text) {
  return QLatin1Char('"') + QString(text).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

} // namespace

NotesController::NotesController(BoardState &state, BoardCanvas &canvas, FindController &finder, QWidget *window,
                                 CommandGuard guard)
    : QObject(window), state_(state), canvas_(canvas), finder_(finder), window_(window), guard_(std::move(guard)),
      path_(DefaultNotesPath()) {
  editor_ = [this](const QString &item, const Note &note, bool existing) {
    NoteDialog dialog(window_);
    dialog.Show(item, note, existing);
    dialog.exec();
    Edit edit;
    edit.outcome = dialog.Result() == NoteDialog::Outcome::Save     ? Edit::Outcome::Save
                   : dialog.Result() == NoteDialog::Outcome::Delete ? Edit::Outcome::Delete
                                                                    : Edit::Outcome::Cancel;
    edit.text = dialog.Text();
    edit.state = dialog.State();
    return edit;
  };
  tell_ = [this](const QString &message) {
    // Told beside the work, not in its way.
    auto *box = new PlainMessageBox(QMessageBox::Information, ApplicationTitle(), message, QMessageBox::Ok, window_);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    box->show();
  };
}

NotesController::~NotesController() = default;

bool NotesController::Ready() {
  if (!tried_) {
    tried_ = true;
    QString why, note;
    db_ = RecordsDatabase::Open(path_, why, &note);
    if (db_)
      store_ = std::make_unique<NotesStore>(db_);
    if (!store_) {
      problem_ = QStringLiteral("Notes cannot be kept in %1: %2. The viewer goes on without them.").arg(path_, why);
    } else if (store_->ReadOnly()) {
      problem_ = QStringLiteral("Notes in %1 can only be read: they show, but none can be saved.").arg(path_);
    }
    if (!note.isEmpty())
      Tell(note);
  }
  if (!problem_.isEmpty() && !told_) {
    told_ = true;
    Tell(problem_);
  }
  return store_ != nullptr;
}

std::shared_ptr<RecordsDatabase> NotesController::Database() {
  Ready();
  return db_;
}

void NotesController::Tell(const QString &message) {
  if (tell_)
    tell_(message);
}

void NotesController::BoardChanged() {
  QString why;
  board_ = BoardDigest(state_.DataDir, why);
  Load();
}

void NotesController::Refresh() {
  Load();
  canvas_.View().Draw(true);
}

void NotesController::Load() {
  notes_.clear();
  if (!board_.isEmpty() && Ready()) {
    QString why;
    if (std::optional<std::vector<Note>> notes = store_->Notes(board_, why))
      notes_ = std::move(*notes);
    else
      Tell(QStringLiteral("The notes could not be read: ") + why);
  }
  ApplyFlags();
  emit NotesChanged();
}

void MarkNotedItems(const BoardState &s, const std::vector<Note> &notes, OverlayMarks &m) {
  using PinKey = std::pair<std::string, std::uint32_t>;
  using NailKey = std::pair<std::uint32_t, std::string>;
  std::set<PinKey> pins;
  std::set<NailKey> nails;
  std::set<std::string> parts;
  for (const Note &n : notes) {
    switch (n.item.kind) {
    case NoteItem::Kind::Pin:
      pins.emplace(n.item.part, n.item.number);
      break;
    case NoteItem::Kind::Nail:
      nails.emplace(n.item.number, n.item.side);
      break;
    case NoteItem::Kind::Part:
      parts.insert(n.item.part);
      break;
    }
  }
  m.NotedPins.clear();
  m.NotedNails.clear();
  m.NotedBoxes.clear();
  if (!pins.empty())
    for (std::uint32_t i = 1; i <= s.PinCount; ++i)
      if (pins.count({s.Pins[i].Part.Str(), s.Pins[i].PinNo}))
        m.NotedPins.push_back(i);
  if (!nails.empty())
    for (std::uint32_t i = 1; i <= s.NailCount; ++i)
      if (nails.count({s.Nails[i].Number, s.Nails[i].Side.Str()}))
        m.NotedNails.push_back(i);
  if (!parts.empty())
    for (std::uint32_t i = 1; i <= s.PartCount; ++i)
      if (parts.count(s.Parts[i].Name.Str()))
        m.NotedBoxes.push_back(i);
}

void NotesController::ApplyFlags() { MarkNotedItems(state_, notes_, state_.Marks); }

const Note *NotesController::NoteOn(const NoteItem &item) const {
  for (const Note &n : notes_)
    if (n.item == item)
      return &n;
  return nullptr;
}

NoteItem NotesController::ItemOf(const ItemRef &item) const {
  if (item.isPin) {
    const Pin &p = state_.Pins[item.index];
    return {NoteItem::Kind::Pin, p.Part.Str(), p.PinNo, ""};
  }
  const Nail &n = state_.Nails[item.index];
  return {NoteItem::Kind::Nail, "", n.Number, n.Side.Str()};
}

FindRow NotesController::RowOf(const NoteItem &item) const {
  FindRow row;
  switch (item.kind) {
  case NoteItem::Kind::Pin:
    row.kind = FindKind::Pin;
    for (std::uint32_t i = 1; i <= state_.PinCount; ++i)
      if (state_.Pins[i].Part == item.part && state_.Pins[i].PinNo == item.number)
        row.found.pins.push_back(i);
    break;
  case NoteItem::Kind::Nail:
    row.kind = FindKind::Probe;
    for (std::uint32_t i = 1; i <= state_.NailCount; ++i)
      if (state_.Nails[i].Number == item.number && state_.Nails[i].Side == item.side)
        row.found.nails.push_back(i);
    break;
  case NoteItem::Kind::Part:
    row = finder_.Index()->Exactly(FindKind::Part, item.part);
    break;
  }
  return row;
}

QStringList NotesController::LinesFor(const ItemRef &ref) const {
  if (!ItemSide(state_, ref))
    return {};
  QStringList lines;
  const NoteItem item = ItemOf(ref);
  if (const Note *n = NoteOn(item))
    lines << NoteStateName(n->state) + QStringLiteral(": ") + FirstLine(n->text);
  if (ref.isPin)
    if (const Note *n = NoteOn({NoteItem::Kind::Part, item.part, 0, ""}))
      lines << NoteItemText(n->item) + QStringLiteral(", ") + NoteStateName(n->state) + QStringLiteral(": ") +
                   FirstLine(n->text);
  return lines;
}

void NotesController::EditNote(const std::optional<NoteItem> &given) {
  std::optional<NoteItem> item = given;
  if (!item)
    if (const std::optional<ItemRef> picked = PickedItem(state_))
      item = ItemOf(*picked);
  if (!item) {
    Tell(QStringLiteral("Pick a pin or a nail (or choose a part in the lists) to write a note on it."));
    return;
  }
  if (board_.isEmpty() || !Ready())
    return;
  const Note *kept = NoteOn(*item);
  Note note = kept ? *kept : Note{};
  note.item = *item;
  const Edit edit = editor_(NoteItemText(*item), note, kept != nullptr);
  QString why;
  bool ok = true;
  if (edit.outcome == Edit::Outcome::Save) {
    note.text = edit.text;
    note.state = edit.state;
    ok = store_->Save(board_, QString::fromUtf8(FolderPath(state_.DataDir).c_str()), note, why);
  } else if (edit.outcome == Edit::Outcome::Delete && kept) {
    ok = store_->Delete(kept->id, why);
  } else {
    return;
  }
  if (!ok)
    Tell(QStringLiteral("The note was not saved: ") + why);
  Refresh();
}

void NotesController::MarkState(const NoteItem &item, NoteState state) {
  if (board_.isEmpty() || !Ready())
    return;
  const Note *kept = NoteOn(item);
  Note note = kept ? *kept : Note{};
  note.item = item;
  note.state = state;
  QString why;
  if (!store_->Save(board_, QString::fromUtf8(FolderPath(state_.DataDir).c_str()), note, why))
    Tell(QStringLiteral("The note was not saved: ") + why);
  Refresh();
}

void NotesController::Remove(const Note &note) {
  if (!store_ || note.id == 0)
    return;
  QString why;
  if (!store_->Delete(note.id, why))
    Tell(QStringLiteral("The note was not deleted: ") + why);
  Refresh();
}

void NotesController::AddTab(ListsPanel &panel) {
  tab_ = new NotesTab(&panel);
  panel.AddTab(tab_, QStringLiteral("Notes"));
  auto show = [this, &panel] {
    tab_->Model()->Set(notes_);
    tab_->SetProblem(problem_);
    panel.SetTabTitle(tab_, QStringLiteral("Notes (%1)").arg(tab_->Model()->rowCount()));
  };
  connect(this, &NotesController::NotesChanged, tab_, show);
  connect(&panel, &ListsPanel::FilterChanged, tab_, [this, show](const QString &text) {
    tab_->Model()->SetFilter(text);
    show();
  });
  connect(tab_, &NotesTab::Chosen, this, [this](const Note &note) {
    const FindRow row = RowOf(note.item);
    guard_([&] { finder_.GoTo(row); });
  });
  connect(tab_, &NotesTab::RefreshRequested, this, [this] { guard_([this] { Refresh(); }); });
  connect(tab_, &NotesTab::ExportRequested, this, [this] {
    const QString path = QFileDialog::getSaveFileName(
        window_, QStringLiteral("Export notes"), QDir::home().filePath(QStringLiteral("notes.csv")),
        QStringLiteral("CSV files (*.csv)"), nullptr, QFileDialog::DontUseNativeDialog);
    QString why;
    if (!path.isEmpty() && !ExportCsv(path, why))
      ShowErrorBox(window_, QStringLiteral("Cannot write ") + path + QStringLiteral(": ") + why);
  });
  show();
}

bool NotesController::ExportCsv(const QString &path, QString &why) const {
  QString csv = QStringLiteral("Item,State,Note,Written,Author\n");
  for (const Note &n : notes_)
    csv += CsvField(NoteItemText(n.item)) + QLatin1Char(',') + CsvField(NoteStateName(n.state)) + QLatin1Char(',') +
           CsvField(n.text) + QLatin1Char(',') + CsvField(n.written.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))) +
           QLatin1Char(',') + CsvField(n.author) + QLatin1Char('\n');
  return WriteFileAtomically(QFile::encodeName(path).toStdString(), csv.toUtf8(), why);
}

} // namespace kelvo
