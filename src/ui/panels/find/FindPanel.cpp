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
#include <map>
#include <utility>

#include "render/QtSurface.h"
#include "view/Drawing.h"

namespace kelvo {

namespace {

// Names in the files are 8-bit characters, shown as Latin-1; typed text goes
// back the same way. A character Latin-1 lacks becomes SUB, which no name of
// a well-formed board holds.

QString Shown(const std::string &bytes) {
  constexpr std::size_t kLongest = 80; // a word of megabytes stays one row
  if (bytes.size() <= kLongest)
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
  return QString::fromLatin1(bytes.data(), kLongest) + QChar(0x2026);
}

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

// A row's colour as the board shows it: a ring in that colour on black.
QIcon Swatch(Color color) {
  static std::map<Color, QIcon> made;
  if (const auto it = made.find(color); it != made.end())
    return it->second;
  QPixmap pixmap(14, 14);
  pixmap.fill(Qt::black);
  QPainter p(&pixmap);
  p.setPen(QPen(QtSurface::ToQColor(color), 2));
  p.drawEllipse(QRectF(3, 3, 8, 8));
  p.end();
  return made.emplace(color, QIcon(pixmap)).first->second;
}

// The id of the other words' own rows; top-level rows have 0.
constexpr quintptr kOtherWordRow = 1;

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

// ---------------------------------------------------------------- rows

void FindResultsModel::Set(std::shared_ptr<const FindIndex> index, std::shared_ptr<const FindResult> result) {
  // The ticks the user left on rows that come again.
  std::map<std::pair<FindKind, std::string>, bool> before;
  if (result_)
    for (std::size_t k = 0; k < result_->rows.size(); ++k)
      before[{result_->rows[k].kind, result_->rows[k].written}] = ticked_[k] != 0;
  beginResetModel();
  index_ = std::move(index);
  result_ = std::move(result);
  colors_.clear();
  ticked_.clear();
  if (result_) {
    colors_ = RowColors(*result_);
    for (const FindRow &row : result_->rows) {
      const auto it = before.find({row.kind, row.written});
      ticked_.push_back(it != before.end() ? it->second : !row.context);
    }
  }
  endResetModel();
}

int FindResultsModel::Rows() const { return result_ ? static_cast<int>(result_->rows.size()) : 0; }

bool FindResultsModel::Ticked(int row) const {
  return row >= 0 && row < Rows() && ticked_[static_cast<std::size_t>(row)] != 0;
}

Color FindResultsModel::RowColor(int row) const {
  return row >= 0 && row < Rows() ? colors_[static_cast<std::size_t>(row)] : 0;
}

int FindResultsModel::RowOf(const QModelIndex &index) const {
  if (!index.isValid() || index.internalId() != 0 || index.row() >= Rows())
    return -1;
  return index.row();
}

QModelIndex FindResultsModel::index(int row, int column, const QModelIndex &parent) const {
  if (row < 0 || column < 0 || column >= 3 || row >= rowCount(parent))
    return {};
  return createIndex(row, column, parent.isValid() ? kOtherWordRow : 0);
}

QModelIndex FindResultsModel::parent(const QModelIndex &child) const {
  if (!child.isValid() || child.internalId() != kOtherWordRow)
    return {};
  return createIndex(Rows(), 0, quintptr{0});
}

int FindResultsModel::rowCount(const QModelIndex &parent) const {
  if (!result_)
    return 0;
  if (!parent.isValid())
    return Rows() + (result_->otherWords > 0 ? 1 : 0);
  // The other words' row opens to the words, and to a count of those too
  // long or too many to list.
  if (parent.internalId() != 0 || parent.row() != Rows() || parent.column() != 0)
    return 0;
  std::size_t listed = 0;
  for (const OtherWord &w : result_->others)
    listed += w.times;
  return static_cast<int>(result_->others.size()) + (listed < result_->otherWords ? 1 : 0);
}

int FindResultsModel::columnCount(const QModelIndex &) const { return 3; }

QVariant FindResultsModel::data(const QModelIndex &index, int role) const {
  if (!index.isValid() || !result_)
    return {};
  const int c = index.column();
  if (index.internalId() == kOtherWordRow) {
    if (role != Qt::DisplayRole)
      return {};
    const auto k = static_cast<std::size_t>(index.row());
    if (k < result_->others.size()) {
      const OtherWord &w = result_->others[k];
      if (c == 0)
        return Shown(w.word);
      return c == 2 ? (w.times == 1 ? QStringLiteral("once") : QStringLiteral("%1 times").arg(w.times)) : QString();
    }
    std::size_t listed = 0;
    for (const OtherWord &w : result_->others)
      listed += w.times;
    return c == 0 ? QStringLiteral("%1 more not listed").arg(result_->otherWords - listed) : QString();
  }
  const auto row = static_cast<std::size_t>(index.row());
  if (row >= result_->rows.size()) {
    if (role != Qt::DisplayRole || c != 0)
      return {};
    const std::size_t n = result_->otherWords;
    return QStringLiteral("%1 other word%2").arg(n).arg(n == 1 ? "" : "s");
  }
  const FindRow &r = result_->rows[row];
  switch (role) {
  case Qt::DisplayRole:
    if (c == 0)
      return Shown(r.written);
    if (c == 1)
      return QString::fromLatin1(KindName(r.kind));
    if (!index_)
      return QString();
    return Shown(index_->Describe(r));
  case Qt::CheckStateRole:
    return c == 0 ? QVariant(ticked_[row] ? Qt::Checked : Qt::Unchecked) : QVariant();
  case Qt::DecorationRole:
    return c == 0 && colors_[row] != 0 ? QVariant(Swatch(colors_[row])) : QVariant();
  case Qt::ToolTipRole:
    if (r.context)
      return QStringLiteral("A net named in a longer text: tick it to ring its pins");
    return QVariant();
  default:
    return {};
  }
}

bool FindResultsModel::setData(const QModelIndex &index, const QVariant &value, int role) {
  const int row = RowOf(index);
  if (role != Qt::CheckStateRole || row < 0 || index.column() != 0)
    return false;
  const bool ticked = value.toInt() == Qt::Checked;
  if ((ticked_[static_cast<std::size_t>(row)] != 0) == ticked)
    return true;
  ticked_[static_cast<std::size_t>(row)] = ticked ? 1 : 0;
  emit dataChanged(index, index, {Qt::CheckStateRole});
  emit TicksChanged(row);
  return true;
}

Qt::ItemFlags FindResultsModel::flags(const QModelIndex &index) const {
  if (!index.isValid())
    return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (RowOf(index) >= 0 && index.column() == 0)
    f |= Qt::ItemIsUserCheckable;
  return f;
}

QVariant FindResultsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
    return {};
  static const char *const kTitles[] = {"Item", "Kind", "Found"};
  return section >= 0 && section < 3 ? QString::fromLatin1(kTitles[section]) : QVariant();
}

// ---------------------------------------------------------------- trace rows

void TraceRowsModel::Set(std::vector<TraceRow> rows) {
  beginResetModel();
  rows_ = std::move(rows);
  endResetModel();
}

const TraceRow *TraceRowsModel::Row(int row) const {
  return row >= 0 && row < static_cast<int>(rows_.size()) ? &rows_[static_cast<std::size_t>(row)] : nullptr;
}

int TraceRowsModel::rowCount(const QModelIndex &parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int TraceRowsModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : 3; }

QVariant TraceRowsModel::data(const QModelIndex &index, int role) const {
  const TraceRow *r = Row(index.row());
  if (!r || role != Qt::DisplayRole)
    return {};
  switch (index.column()) {
  case 0:
    return Shown(r->name);
  case 1:
    return QString::number(r->probe);
  default:
    return r->top ? QStringLiteral("top") : QStringLiteral("bottom");
  }
}

QVariant TraceRowsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
    return {};
  static const char *const kTitles[] = {"Pin", "Probe", "Side"};
  return section >= 0 && section < 3 ? QString::fromLatin1(kTitles[section]) : QVariant();
}

// ---------------------------------------------------------------- panel

FindPanel::FindPanel(QWidget *parent)
    : QDockWidget(QStringLiteral("Find"), parent), result_(std::make_shared<const FindResult>()) {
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

  model_ = new FindResultsModel(this);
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
  list_->setColumnWidth(0, 130);
  list_->setColumnWidth(1, 44);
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

  auto *marks = new QHBoxLayout;
  marks->addWidget(new QLabel(QStringLiteral("Mark:"), inside));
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
  layout->addWidget(list_, 1);
  layout->addLayout(marks);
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
  connect(list_, &QTreeView::clicked, this, [this](const QModelIndex &index) {
    // A click on a tick box ticks it; it goes nowhere.
    if (!std::exchange(tickClicked_, false))
      Choose(index);
  });
  connect(list_, &QTreeView::activated, this, &FindPanel::Choose);
  connect(list_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { UpdateMarkButtons(); });
  connect(model_, &QAbstractItemModel::modelReset, this, [this] { UpdateMarkButtons(); });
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
    go->setEnabled(!result_->rows[static_cast<std::size_t>(row)].found.Empty());
    check->setEnabled(Markable(row));
    repair->setEnabled(Markable(row));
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

FindPanel::~FindPanel() = default;

void FindPanel::SetIndex(std::shared_ptr<const FindIndex> index) {
  index_ = std::move(index);
  // What was found names slots of the board that went: it goes with it, now,
  // not when the next match comes back.
  result_ = std::make_shared<const FindResult>();
  resultIndex_.reset();
  model_->Set(nullptr, nullptr);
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
  MatchSoon();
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

bool FindPanel::Ticked(int row) const { return model_->Ticked(row); }

void FindPanel::SetTicked(int row, bool ticked) {
  model_->setData(model_->index(row, 0), ticked ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
  tickClicked_ = false;
}

Color FindPanel::RowColor(int row) const { return model_->RowColor(row); }

int FindPanel::CurrentRow() const { return model_->RowOf(list_->currentIndex()); }

void FindPanel::Step(int by) {
  const int rows = model_->Rows();
  if (rows == 0)
    return;
  int at = CurrentRow();
  if (at < 0)
    at = by > 0 ? -1 : rows;
  for (int k = 1; k <= rows; ++k) {
    const int row = ((at + by * k) % rows + rows) % rows;
    if (!result_->rows[static_cast<std::size_t>(row)].found.Empty() && model_->Ticked(row)) {
      list_->setCurrentIndex(model_->index(row, 0));
      list_->scrollTo(model_->index(row, 0));
      emit RowChosen(row);
      return;
    }
  }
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

bool FindPanel::Markable(int row) const {
  if (row < 0 || row >= static_cast<int>(result_->rows.size()))
    return false;
  const FindRow &r = result_->rows[static_cast<std::size_t>(row)];
  switch (r.kind) {
  case FindKind::Pin:
    return !r.found.pins.empty();
  case FindKind::Part:
    return !r.found.Empty();
  case FindKind::Probe:
    return !r.found.nails.empty(); // a note goes on the probe's nail
  case FindKind::Net:
    break;
  }
  return false;
}

void FindPanel::UpdateMarkButtons() {
  const bool markable = Markable(CurrentRow());
  checked_->setEnabled(markable);
  repaired_->setEnabled(markable);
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

// Every change of the entry or the board starts a new generation; a match
// runs for one generation at a time, and a newer entry waits for it.
void FindPanel::MatchSoon() {
  ++generation_;
  if (running_) {
    stale_ = true;
    return;
  }
  StartMatch();
}

void FindPanel::StartMatch() {
  stale_ = false;
  if (!index_) {
    TakeResult(generation_, nullptr, std::make_shared<const FindResult>());
    return;
  }
  running_ = true;
  const quint64 generation = generation_;
  QPointer<FindPanel> self(this);
  // The text goes as it is (shared, not copied); its bytes are made away
  // from the window too.
  QThreadPool::globalInstance()->start([self, generation, index = index_, text = Text()] {
    auto result = std::make_shared<const FindResult>(index->Find(FindTextBytes(text)));
    QMetaObject::invokeMethod(
        qApp,
        [self, generation, index, result] {
          if (self)
            self->TakeResult(generation, index, result);
        },
        Qt::QueuedConnection);
  });
}

void FindPanel::TakeResult(quint64 generation, std::shared_ptr<const FindIndex> index,
                           std::shared_ptr<const FindResult> result) {
  running_ = false;
  if (generation == generation_) {
    result_ = std::move(result);
    resultIndex_ = std::move(index);
    model_->Set(resultIndex_, result_);
    emit MarksChanged();
  }
  if (stale_ || generation != generation_)
    StartMatch();
}

std::string FindTextBytes(const QString &text) {
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(text.size()));
  for (QChar c : text)
    bytes.push_back(c.unicode() <= 0xFF ? static_cast<char>(c.unicode()) : '\x1A');
  return bytes;
}

} // namespace kelvo
