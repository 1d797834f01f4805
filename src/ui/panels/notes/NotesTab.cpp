/*
 * The Notes tab's table and widget. NoteExcerpt cuts a note down for rows and tooltips. NotesModel
 * keeps its own copy of the notes plus shown_, the indices of those that pass the filter; Refilter
 * rebuilds shown_ whenever the notes or the filter change, and every row is looked up through it.
 * NotesTab lays out a hidden problem label, the table and two buttons, and turns clicks, Enter, F5
 * and the buttons into its signals for whoever owns the tab.
 */
#include "ui/panels/notes/NotesTab.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "search/BoardLists.h"
#include "ui/dialogs/MessageBoxes.h"
#include "ui/panels/RowTable.h"

namespace kelvo {

QString NoteExcerpt(const QString &text, int lines, int chars) {
  qsizetype end = 0;
  int line = 1;
  while (end < text.size() && end < chars) {
    if (text.at(end) == QLatin1Char('\n') && line++ == lines)
      break;
    ++end;
  }
  // Never half of a pair of surrogates.
  if (end > 0 && end < text.size() && text.at(end - 1).isHighSurrogate())
    --end;
  QString excerpt = text.left(end);
  // A CRLF line end leaves its '\r' just before the '\n' where the cut stopped.
  if (excerpt.endsWith(QLatin1Char('\r')))
    excerpt.chop(1);
  // Any text left after the cut gets the ellipsis, even when all that is left is the line break
  // the cut stopped at.
  if (end < text.size())
    excerpt += QChar(0x2026);
  return excerpt;
}

void NotesModel::Set(const std::vector<Note> &notes) {
  // notes_ is replaced inside a reset; Refilter then resets again, because the old shown_ indices
  // would point into the new vector.
  beginResetModel();
  notes_ = notes;
  endResetModel();
  Refilter();
}

void NotesModel::SetFilter(const QString &filter) {
  // Trimmed, so a filter of only spaces shows every note.
  filter_ = filter.trimmed();
  Refilter();
}

// The panel's filter as the other tabs take it: a piece of a name, or a
// pattern with * and ? that the item's part (or nail number) must match
// whole; a piece of the note's text or of its item's words too.
void NotesModel::Refilter() {
  beginResetModel();
  shown_.clear();
  const std::string pattern = filter_.toLatin1().toStdString();
  // With * or ?, only the item's name can match; the note's text and the item's words are not
  // searched.
  const bool wildcards = filter_.contains(u'*') || filter_.contains(u'?');
  for (std::size_t k = 0; k < notes_.size(); ++k) {
    const NoteItem &item = notes_[k].item;
    // A nail is matched by its number written in decimal, anything else by its part name.
    const std::string name = item.kind == NoteItem::Kind::Nail ? std::to_string(item.number) : item.part;
    if (filter_.isEmpty() || MatchesFilter(name, pattern) ||
        (!wildcards && (notes_[k].text.contains(filter_, Qt::CaseInsensitive) ||
                        NoteItemText(item).contains(filter_, Qt::CaseInsensitive))))
      shown_.push_back(k);
  }
  endResetModel();
}

const Note *NotesModel::Row(int row) const {
  // Null for a row out of range, such as the current row of an empty view; each caller checks for
  // it.
  return row >= 0 && row < static_cast<int>(shown_.size()) ? &notes_[shown_[static_cast<std::size_t>(row)]] : nullptr;
}

int NotesModel::rowCount(const QModelIndex &parent) const {
  return parent.isValid() ? 0 : static_cast<int>(shown_.size());
}

int NotesModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : 5; }

namespace {
// How much of a note its tooltip shows.
constexpr int kTipLines = 12, kTipLength = 600;
} // namespace

QVariant NotesModel::data(const QModelIndex &index, int role) const {
  const Note *n = Row(index.row());
  if (!n)
    return {};
  // Only the Note column has a tooltip: up to 12 lines and 600 characters of the text.
  if (role == Qt::ToolTipRole && index.column() == 2)
    return PlainToolTip(NoteExcerpt(n->text, kTipLines, kTipLength));
  if (role != Qt::DisplayRole)
    return {};
  switch (index.column()) {
  case 0:
    return NoteItemText(n->item);
  case 1:
    return NoteStateName(n->state);
  case 2:
    // One line a row: more shows in the tooltip, all of it in the editor.
    return NoteExcerpt(n->text, 1, kNoteLineLength);
  case 3:
    return n->written.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
  default:
    // Column 4, the author; columns past it cannot reach here, since columnCount is 5.
    return n->author;
  }
}

QVariant NotesModel::headerData(int section, Qt::Orientation orientation, int role) const {
  static const char *const kTitles[] = {"Item", "State", "Note", "Written", "By"};
  if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 || section >= 5)
    return {};
  return QString::fromLatin1(kTitles[section]);
}

NotesTab::NotesTab(QWidget *parent) : QWidget(parent) {
  setObjectName(QStringLiteral("notesTab"));
  problem_ = MakeTableNote(this, QStringLiteral("notesProblem"));
  problem_->hide();
  model_ = new NotesModel(this);
  view_ = MakeRowTable(this, QStringLiteral("notesList"), model_);
  view_->setColumnWidth(0, 90);
  view_->setColumnWidth(1, 60);
  view_->setColumnWidth(2, 160);
  view_->setColumnWidth(3, 110);
  // The filter sees Enter and F5 on the table before the view handles them itself.
  view_->installEventFilter(this);
  connect(view_, &QTableView::clicked, this, [this](const QModelIndex &index) {
    if (const Note *n = model_->Row(index.row()))
      emit Chosen(*n);
  });
  auto *exportButton = new QPushButton(QStringLiteral("Export CSV\u2026"), this);
  exportButton->setObjectName(QStringLiteral("exportNotes"));
  connect(exportButton, &QPushButton::clicked, this, &NotesTab::ExportRequested);
  auto *refresh = new QPushButton(QStringLiteral("Refresh (F5)"), this);
  refresh->setObjectName(QStringLiteral("refreshNotes"));
  connect(refresh, &QPushButton::clicked, this, &NotesTab::RefreshRequested);
  auto *buttons = new QHBoxLayout;
  buttons->addWidget(exportButton);
  buttons->addWidget(refresh);
  buttons->addStretch();
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(problem_);
  layout->addWidget(view_, 1);
  layout->addLayout(buttons);
}

void NotesTab::SetProblem(const QString &problem) {
  problem_->setText(problem);
  problem_->setVisible(!problem.isEmpty());
}

bool NotesTab::eventFilter(QObject *watched, QEvent *e) {
  if (watched == view_ && e->type() == QEvent::KeyPress) {
    const auto *key = static_cast<QKeyEvent *>(e);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      if (const Note *n = model_->Row(view_->currentIndex().row()))
        emit Chosen(*n);
      // Enter is consumed even when no row is current, so it does nothing in the view.
      return true;
    }
    if (key->key() == Qt::Key_F5) {
      emit RefreshRequested();
      return true;
    }
  }
  return QWidget::eventFilter(watched, e);
}

} // namespace kelvo
