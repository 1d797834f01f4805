#include "ui/panels/find/FindPanel.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QTableView>
#include <QTextBlock>
#include <QThreadPool>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>
#include <map>
#include <utility>

#include "render/QtSurface.h"
#include "ui/panels/find/ChecklistBar.h"
#include "ui/panels/find/EntryTint.h"
#include "view/Drawing.h"

namespace kelvo {

namespace {

// Names in the files are 8-bit characters, shown as Latin-1; typed text goes
// back the same way. A character Latin-1 lacks becomes SUB, which no name of
// a well-formed board holds.

// The length of the longest line of `text`.
qsizetype LongestLine(QStringView text) {
  qsizetype longest = 0;
  for (qsizetype start = 0; start <= text.size();) {
    qsizetype end = text.indexOf(QLatin1Char('\n'), start);
    if (end < 0)
      end = text.size();
    longest = std::max(longest, end - start);
    start = end + 1;
  }
  return longest;
}

// `text` with every line longer than kLongestShownLine cut to its start and
// an ellipsis.
QString ShortenLongLines(const QString &text) {
  constexpr qsizetype kKept = 200; // of a line that is cut
  QString shown;
  for (qsizetype start = 0; start <= text.size();) {
    qsizetype end = text.indexOf(QLatin1Char('\n'), start);
    if (end < 0)
      end = text.size();
    const QStringView line = QStringView(text).mid(start, end - start);
    if (line.size() <= kLongestShownLine) {
      shown += line;
    } else {
      // Not between the two halves of a character beyond 16 bits.
      const qsizetype kept = line[kKept - 1].isHighSurrogate() ? kKept - 1 : kKept;
      shown += line.left(kept);
      shown += QChar(0x2026);
    }
    if (end < text.size())
      shown += QLatin1Char('\n');
    start = end + 1;
  }
  return shown;
}

} // namespace

// ---------------------------------------------------------------- entry

bool FindEntry::canInsertFromMimeData(const QMimeData *source) const { return source && source->hasText(); }

// Qt's own handler looks at the first of the data's formats without asking
// whether there is one, and the X selection, when nobody owns it, comes as
// data without any: a middle click with nothing selected anywhere crashed the
// program. Only plain text is taken here, and none is no paste.
void FindEntry::insertFromMimeData(const QMimeData *source) {
  if (!source || isReadOnly() || !source->hasText())
    return;
  const QString text = source->text();
  if (text.isEmpty())
    return;
  if (paste_)
    paste_(text);
  else
    insertPlainText(text);
}

// ---------------------------------------------------------------- panel

FindPanel::FindPanel(FindSession &session, QWidget *parent)
    : QDockWidget(QStringLiteral("Find"), parent), session_(session) {
  setObjectName(QStringLiteral("findPanel"));
  setWindowTitle(QStringLiteral("Find"));
  auto *inside = new QWidget(this);

  auto *prompt = new QLabel(QStringLiteral("Parts, pins, nets or probes, one or many, or a whole report:"), inside);
  prompt->setWordWrap(true);

  entry_ = new FindEntry(inside);
  entry_->setObjectName(QStringLiteral("findEntry"));
  entry_->setPlaceholderText(QStringLiteral("U9  U9.42  GND  #163"));
  entry_->setTabChangesFocus(true);
  entry_->setMaximumHeight(90);
  entry_->SetPaste([this](const QString &text) { Paste(text); });

  shortenedNote_ = new QLabel(
      QStringLiteral("Lines too long to show are cut short (\u2026); all of the text is matched. Clear to type anew."),
      inside);
  shortenedNote_->setObjectName(QStringLiteral("shortenedNote"));
  shortenedNote_->setTextFormat(Qt::PlainText);
  shortenedNote_->setWordWrap(true);
  shortenedNote_->hide();

  tint_ = new EntryTint(entry_, session_);
  summary_ = new QLabel(inside);
  summary_->setObjectName(QStringLiteral("findSummary"));
  summary_->setTextFormat(Qt::PlainText);
  summary_->setWordWrap(true);
  summary_->hide();
  unit_ = new QLineEdit(inside);
  unit_->setObjectName(QStringLiteral("unitField"));
  unit_->setPlaceholderText(QStringLiteral("serial number, read from the log or typed"));
  unit_->setMaxLength(200);
  unit_->setClearButtonEnabled(true);
  auto *unitRow = new QHBoxLayout;
  auto *unitLabel = new QLabel(QStringLiteral("&Unit:"), inside);
  unitLabel->setBuddy(unit_);
  unitRow->addWidget(unitLabel);
  unitRow->addWidget(unit_, 1);

  model_ = new FindResultsModel(session_, this);
  list_ = new QTreeView(inside);
  list_->setObjectName(QStringLiteral("findResults"));
  list_->setModel(model_);
  list_->setRootIsDecorated(true);
  list_->setItemsExpandable(true);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->setWordWrap(false);
  // Rows of one height, so that a list of a hundred thousand stays quick.
  list_->setUniformRowHeights(true);
  list_->setExpandsOnDoubleClick(true);
  list_->header()->setStretchLastSection(true);
  // The item and its kind as wide as they need, the rest for what was found
  // (cut short where the panel is narrow, whole in its tooltip).
  list_->header()->setSectionResizeMode(0, QHeaderView::Interactive);
  list_->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
  list_->setColumnWidth(0, 130);
  list_->setContextMenuPolicy(Qt::CustomContextMenu);
  list_->installEventFilter(this);
  list_->viewport()->installEventFilter(this);

  trace_ = new QLabel(inside);
  trace_->setObjectName(QStringLiteral("traceLine"));
  trace_->setTextFormat(Qt::PlainText);
  trace_->hide();
  traceModel_ = new TraceRowsModel(this);
  traceList_ = new QTableView(inside);
  traceList_->setObjectName(QStringLiteral("traceRows"));
  traceList_->setModel(traceModel_);
  traceList_->setSelectionBehavior(QAbstractItemView::SelectRows);
  traceList_->setSelectionMode(QAbstractItemView::SingleSelection);
  traceList_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  traceList_->setWordWrap(false);
  traceList_->verticalHeader()->hide();
  traceList_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  traceList_->verticalHeader()->setDefaultSectionSize(traceList_->fontMetrics().height() + 6);
  traceList_->horizontalHeader()->setStretchLastSection(true);
  traceList_->setColumnWidth(0, 90);
  traceList_->setColumnWidth(1, 60);
  traceList_->setMaximumHeight(150);
  traceList_->hide();

  checked_ = new QPushButton(QStringLiteral("Checked"), inside);
  checked_->setObjectName(QStringLiteral("markCheckedButton"));
  checked_->setToolTip(QStringLiteral("Note the chosen row's item as checked"));
  repaired_ = new QPushButton(QStringLiteral("Repaired"), inside);
  repaired_->setObjectName(QStringLiteral("markRepairedButton"));
  repaired_->setToolTip(QStringLiteral("Note the chosen row's item as repaired"));
  show_ = new QPushButton(QStringLiteral("&Show"), inside);
  show_->setObjectName(QStringLiteral("showButton"));
  show_->setToolTip(QStringLiteral("Show the side with most of it and fit the view to it (Ctrl+Enter)"));
  clear_ = new QPushButton(QStringLiteral("C&lear"), inside);
  clear_->setObjectName(QStringLiteral("clearButton"));

  checklist_ = new ChecklistBar(inside);
  checklist_->setObjectName(QStringLiteral("unitChecklist"));
  checklist_->hide();
  connect(checklist_, &ChecklistBar::RowChanged, this, [this](RowState state, const QString &note) {
    if (CurrentRow() >= 0)
      emit RowStateChosen(CurrentRow(), state, note);
  });

  auto *marks = new QHBoxLayout;
  markLabel_ = new QLabel(QStringLiteral("Mark:"), inside);
  marks->addWidget(markLabel_);
  marks->addWidget(checked_);
  marks->addWidget(repaired_);
  marks->addStretch();
  auto *buttons = new QHBoxLayout;
  buttons->addWidget(show_);
  buttons->addWidget(clear_);
  buttons->addStretch();
  auto *layout = new QVBoxLayout(inside);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(prompt);
  layout->addWidget(entry_);
  layout->addWidget(shortenedNote_);
  layout->addWidget(summary_);
  layout->addLayout(unitRow);
  layout->addWidget(list_, 1);
  layout->addLayout(marks);
  layout->addWidget(checklist_);
  layout->addWidget(trace_);
  layout->addWidget(traceList_);
  layout->addLayout(buttons);
  setWidget(inside);
  setMinimumWidth(300);

  // In the panel only: on the board the command table routes the key.
  for (const QKeySequence &keys : {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)}) {
    auto *shortcut = new QShortcut(keys, this);
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    connect(shortcut, &QShortcut::activated, this, &FindPanel::ShowRequested);
  }
  connect(show_, &QPushButton::clicked, this, &FindPanel::ShowRequested);
  connect(clear_, &QPushButton::clicked, this, [this] {
    SetText(QString());
    SetTrace(QString(), {});
    emit Cleared();
  });
  connect(checked_, &QPushButton::clicked, this, [this] { emit MarkRequested(CurrentRow(), NoteState::Checked); });
  connect(repaired_, &QPushButton::clicked, this, [this] { emit MarkRequested(CurrentRow(), NoteState::Repaired); });
  connect(entry_, &QPlainTextEdit::textChanged, this, &FindPanel::MatchSoon);
  connect(unit_, &QLineEdit::textEdited, this, [this] { unitTyped_ = true; });
  connect(unit_, &QLineEdit::editingFinished, this, [this] {
    if (unitTyped_)
      emit UnitChanged(Unit());
  });
  connect(list_, &QTreeView::clicked, this, [this](const QModelIndex &index) {
    // A click on a tick box ticks it; it goes nowhere.
    if (!std::exchange(tickClicked_, false))
      Choose(index);
  });
  connect(list_, &QTreeView::activated, this, &FindPanel::Choose);
  connect(list_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { UpdateMarkButtons(); });
  connect(model_, &QAbstractItemModel::modelReset, this, [this] {
    UpdateMarkButtons();
    // The item's column fits its longest item (never narrower than it
    // starts), up to a third of the list, so that "Found" keeps the most room.
    list_->resizeColumnToContents(0);
    list_->setColumnWidth(0, std::clamp(list_->columnWidth(0), 130, std::max(130, list_->viewport()->width() / 3)));
  });
  connect(model_, &FindResultsModel::TicksChanged, this, [this] {
    tickClicked_ = true;
    emit MarksChanged();
  });
  connect(list_, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
    const QModelIndex index = list_->indexAt(at);
    const int row = model_->RowOf(index);
    if (row < 0)
      return;
    list_->setCurrentIndex(index);
    QMenu menu(this);
    QAction *go = menu.addAction(QStringLiteral("Go to"));
    QAction *check = menu.addAction(QStringLiteral("Mark checked"));
    QAction *repair = menu.addAction(QStringLiteral("Mark repaired"));
    QAction *copy = menu.addAction(QStringLiteral("Copy"));
    go->setEnabled(!session_.Result().rows[static_cast<std::size_t>(row)].found.Empty());
    check->setEnabled(session_.Markable(row));
    repair->setEnabled(session_.Markable(row));
    QAction *picked = menu.exec(list_->viewport()->mapToGlobal(at));
    if (picked == go)
      emit RowChosen(row);
    else if (picked == check)
      emit MarkRequested(row, NoteState::Checked);
    else if (picked == repair)
      emit MarkRequested(row, NoteState::Repaired);
    else if (picked == copy)
      QGuiApplication::clipboard()->setText(SelectedText());
  });
  auto traceChosen = [this](const QModelIndex &index) {
    if (const TraceRow *r = traceModel_->Row(index.row()))
      emit TracedPinChosen(r->pin);
  };
  connect(traceList_, &QTableView::clicked, this, traceChosen);
  connect(traceList_, &QTableView::activated, this, traceChosen);
  UpdateMarkButtons();
}

// The tints go before the entry they watch starts to go: its viewport still
// sends events while the entry is half destroyed.
FindPanel::~FindPanel() { delete tint_; }

void FindPanel::SetIndex(std::shared_ptr<const FindIndex> index) {
  session_.SetIndex(std::move(index));
  model_->Reset();
  SetTrace(QString(), {});
  SetText(QString());
}

void FindPanel::SetText(const QString &text) {
  const bool shortened = LongestLine(text) > kLongestShownLine;
  full_ = shortened ? text : QString();
  entry_->setReadOnly(shortened);
  shortenedNote_->setVisible(shortened);
  {
    // One match for the new text, started below.
    const QSignalBlocker quiet(entry_);
    entry_->setPlainText(shortened ? ShortenLongLines(text) : text);
  }
  // A new log names its own unit.
  unitTyped_ = false;
  tint_->Update(false);
  MatchSoon();
}

QString FindPanel::Summary() const { return summary_->isVisible() ? summary_->text() : QString(); }

QString FindPanel::Unit() const { return unit_->text().trimmed(); }

void FindPanel::SetUnit(const QString &serial) {
  unitTyped_ = true; // chosen, as typed: a reading does not replace it
  if (unit_->text() != serial)
    unit_->setText(serial);
}

// A reading came: its rows, the tints of its words, its summary and the
// serial it read (unless the user typed one).
void FindPanel::TakeReading() {
  model_->Reset();
  tint_->Update(!Shortened());
  const FindResult &result = session_.Result();
  const QString summary = SummaryLine(result.counts);
  summary_->setText(summary);
  summary_->setVisible(!summary.isEmpty());
  if (!unitTyped_) {
    const QString serial = result.serial ? ShownSerial(*result.serial) : QString();
    if (serial != unit_->text()) {
      unit_->setText(serial);
      emit UnitChanged(Unit());
    }
  }
  emit Read();
}

QString FindPanel::Text() const { return Shortened() ? full_ : entry_->toPlainText(); }

void FindPanel::FocusEntry() {
  entry_->setFocus();
  entry_->selectAll();
}

// A paste into the entry. One that would make a line too long to show goes
// in as a new whole text, shown shortened.
void FindPanel::Paste(const QString &text) {
  const QTextCursor cursor = entry_->textCursor();
  const QTextDocument *doc = entry_->document();
  const qsizetype around =
      doc->findBlock(cursor.selectionStart()).length() + doc->findBlock(cursor.selectionEnd()).length();
  emit Pasted();
  if (LongestLine(text) + around <= kLongestShownLine) {
    entry_->insertPlainText(text);
    return;
  }
  QString all = entry_->toPlainText();
  all.replace(cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart(), text);
  SetText(all);
}

QString FindPanel::TraceText() const { return trace_->text(); }

void FindPanel::SetTrace(const QString &line, std::vector<TraceRow> rows) {
  trace_->setText(line);
  trace_->setVisible(!line.isEmpty());
  traceModel_->Set(line.isEmpty() ? std::vector<TraceRow>() : std::move(rows));
  traceList_->setVisible(!line.isEmpty());
}

void FindPanel::SetTicked(int row, bool ticked) {
  model_->setData(model_->index(row, 0), ticked ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
  tickClicked_ = false;
}

int FindPanel::CurrentRow() const { return model_->RowOf(list_->currentIndex()); }

void FindPanel::Step(int by) {
  int row = session_.Step(CurrentRow(), by);
  // With a unit, to the next row still open: the work left.
  auto open = [this](int r) {
    const UnitRow *u = unitRow_(r);
    return u && u->state == RowState::Open;
  };
  if (unitRow_)
    for (int k = 0; row >= 0 && !open(row) && k < session_.Rows(); ++k)
      row = session_.Step(row, by);
  if (row < 0 || (unitRow_ && !open(row)))
    return;
  list_->setCurrentIndex(model_->index(row, 0));
  list_->scrollTo(model_->index(row, 0));
  emit RowChosen(row);
}

QString FindPanel::SelectedText() const {
  QModelIndexList rows = list_->selectionModel()->selectedRows();
  if (rows.isEmpty())
    return {};
  // In the order shown: a word of the other words under its row.
  auto place = [](const QModelIndex &i) {
    return i.parent().isValid() ? std::pair(i.parent().row(), i.row()) : std::pair(i.row(), -1);
  };
  std::sort(rows.begin(), rows.end(), [&](const QModelIndex &a, const QModelIndex &b) { return place(a) < place(b); });
  QStringList lines;
  QStringList header;
  for (int c = 0; c < model_->columnCount(); ++c)
    header << model_->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
  lines << header.join(QLatin1Char('\t'));
  for (const QModelIndex &row : rows) {
    QStringList cells;
    for (int c = 0; c < model_->columnCount(); ++c)
      cells << row.sibling(row.row(), c).data().toString();
    lines << cells.join(QLatin1Char('\t'));
  }
  return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

void FindPanel::UpdateMarkButtons() {
  const bool markable = session_.Markable(CurrentRow());
  checked_->setEnabled(markable);
  repaired_->setEnabled(markable);
  checklist_->ShowRow(unitRow_ ? unitRow_(CurrentRow()) : nullptr);
}

void FindPanel::SetUnitRows(std::function<const UnitRow *(int row)> rowOf, const QString &progress) {
  unitRow_ = std::move(rowOf);
  const bool unit = static_cast<bool>(unitRow_);
  // With a unit, its rows' states are what is marked; design notes stay
  // on Ctrl+N.
  for (QWidget *w : std::initializer_list<QWidget *>{markLabel_, checked_, repaired_})
    w->setVisible(!unit);
  checklist_->setVisible(unit);
  checklist_->SetProgress(progress);
  model_->SetRowNote(unit ? [this](int row) {
    const UnitRow *r = unitRow_ ? unitRow_(row) : nullptr;
    if (!r)
      return QString();
    return r->isNew ? QStringLiteral("new \u00B7 ") + RowStateName(r->state) : RowStateName(r->state);
  }
                          : std::function<QString(int)>());
  UpdateMarkButtons();
}

void FindPanel::Choose(const QModelIndex &index) {
  const int row = model_->RowOf(index);
  if (row >= 0)
    emit RowChosen(row);
}

void FindPanel::closeEvent(QCloseEvent *e) {
  open_ = false;
  emit Closed();
  QDockWidget::closeEvent(e);
}

// Esc closes the panel; F3 and Shift+F3 go through the rows here as on the
// board, also while the panel floats in a window of its own.
void FindPanel::keyPressEvent(QKeyEvent *e) {
  if (e->key() == Qt::Key_Escape) {
    close();
    return;
  }
  if (e->key() == Qt::Key_F3) {
    Step(e->modifiers() & Qt::ShiftModifier ? -1 : 1);
    return;
  }
  QDockWidget::keyPressEvent(e);
}

// Ctrl+C in the rows copies them; a press anywhere in the rows starts anew
// the question whether it ticked a box.
bool FindPanel::eventFilter(QObject *watched, QEvent *e) {
  if (watched == list_->viewport() && e->type() == QEvent::MouseButtonPress)
    tickClicked_ = false;
  if (watched == list_ && e->type() == QEvent::KeyPress) {
    auto *key = static_cast<QKeyEvent *>(e);
    if (key->matches(QKeySequence::Copy)) {
      const QString text = SelectedText();
      if (!text.isEmpty())
        QGuiApplication::clipboard()->setText(text);
      return true;
    }
  }
  return QDockWidget::eventFilter(watched, e);
}

// Every change of the entry starts a new generation of the session; one
// match runs at a time, and what it delivers for an older text is dropped
// and the newest matched next.
void FindPanel::MatchSoon() {
  session_.SetText(FindTextBytes(Text()));
  StartMatch();
}

void FindPanel::StartMatch() {
  std::optional<FindSession::Match> match = session_.NextMatch();
  if (!match)
    return;
  QPointer<FindPanel> self(this);
  FindSession *session = &session_;
  QThreadPool::globalInstance()->start([self, session, match = std::move(*match)] {
    std::shared_ptr<const FindResult> result = match.Run();
    QMetaObject::invokeMethod(
        qApp,
        [self, session, match, result] {
          if (!self)
            return;
          if (session->Deliver(match.generation, match.index, result)) {
            self->TakeReading();
            emit self->MarksChanged();
          }
          self->StartMatch();
        },
        Qt::QueuedConnection);
  });
}

} // namespace kelvo
