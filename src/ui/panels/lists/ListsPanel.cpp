/*
 * Implements the lists dock. Each BoardListModel keeps index vectors into the board's shared
 * lists, sorted first and then filtered, and serves its cells straight from those lists.
 * ListsPanel puts one table tab per model, with a completer over part and net names, sends the
 * filter text to every model, and keeps each tab title showing its filtered row count. Key
 * handling lives in an event filter installed on the filter box and on the views, so Enter, Ctrl+C
 * and the arrow keys work from either. Chosen rows leave as signals; the panel itself goes
 * nowhere.
 */
#include "ui/panels/lists/ListsPanel.h"
#include "ui/panels/RowTable.h"

#include <QApplication>
#include <QClipboard>
#include <QCompleter>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStringListModel>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

namespace kelvo {

namespace {

// Names in the files are 8-bit characters, shown as Latin-1; typed text goes
// back the same way. A character Latin-1 lacks matches no name.
std::string FilterBytes(const QString &text) {
  // One byte per UTF-16 unit: a unit up to 0xFF keeps its value, any other becomes 0x1A, so a
  // character outside the BMP gives two such bytes; "R1" gives the bytes R and 1.
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(text.size()));
  for (QChar c : text)
    bytes.push_back(c.unicode() <= 0xFF ? static_cast<char>(c.unicode()) : '\x1A');
  return bytes;
}

QString Shown(const std::string &bytes) {
  // Latin-1 maps each byte to one character, so a name shown here gives back its own bytes through
  // FilterBytes.
  return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

struct Columns {
  const char *tab;
  std::vector<const char *> titles;
};

// Per-kind layouts; the title counts also set each model's column count (4 for parts, 5 for nets,
// 3 for probes).
const Columns &ColumnsOf(ListKind kind) {
  static const Columns parts{"Parts", {"Part", "Pins", "Side", "Probes"}};
  static const Columns nets{"Nets", {"Net", "Pins", "Top", "Bottom", "Probes"}};
  static const Columns probes{"Probes", {"Probe", "Nail side", "Pins"}};
  return kind == ListKind::Parts ? parts : kind == ListKind::Nets ? nets : probes;
}

// Tabs are added in this order, and the code indexes models_, views_ and tabs by each kind's
// value, so tab i holds the kind whose value is i.
constexpr std::array<ListKind, 3> kKinds = {ListKind::Parts, ListKind::Nets, ListKind::Probes};

} // namespace

// ---------------------------------------------------------------- model

BoardListModel::BoardListModel(ListKind kind, QObject *parent) : QAbstractTableModel(parent), kind_(kind) {}

// Sorts all rows by the remembered column and direction, then filters that order; with no lists
// both vectors are empty. The reset tells views every index changed.
void BoardListModel::SetLists(std::shared_ptr<const BoardLists> lists) {
  beginResetModel();
  lists_ = std::move(lists);
  order_ = lists_ ? SortRows(lists_->Rows(kind_), kind_, sortColumn_, descending_) : std::vector<std::uint32_t>();
  shown_ = lists_ ? FilterRows(lists_->Rows(kind_), order_, filter_) : std::vector<std::uint32_t>();
  endResetModel();
}

void BoardListModel::SetFilter(const std::string &filter) {
  // An unchanged filter costs no reset, so the selection and scroll position stay.
  if (filter == filter_)
    return;
  filter_ = filter;
  Refilter();
}

// Only shown_ is rebuilt; order_ already holds the sort.
void BoardListModel::Refilter() {
  beginResetModel();
  shown_ = lists_ ? FilterRows(lists_->Rows(kind_), order_, filter_) : std::vector<std::uint32_t>();
  endResetModel();
}

const ListRow *BoardListModel::Row(int row) const {
  // Null for a negative row, a row past the filtered end, or no lists; otherwise shown_ maps the
  // view row to an index into the kind's full list.
  if (!lists_ || row < 0 || row >= static_cast<int>(shown_.size()))
    return nullptr;
  return &lists_->Rows(kind_)[shown_[static_cast<std::size_t>(row)]];
}

std::size_t BoardListModel::Total() const { return lists_ ? lists_->Rows(kind_).size() : 0; }

int BoardListModel::rowCount(const QModelIndex &parent) const {
  // A flat table: indices with a parent have no rows below them.
  return parent.isValid() ? 0 : static_cast<int>(shown_.size());
}

int BoardListModel::columnCount(const QModelIndex &parent) const {
  return parent.isValid() ? 0 : static_cast<int>(ColumnsOf(kind_).titles.size());
}

QVariant BoardListModel::data(const QModelIndex &index, int role) const {
  const ListRow *r = Row(index.row());
  if (!r)
    return {};
  // Names stay left-aligned, counts and sides right-aligned.
  if (role == Qt::TextAlignmentRole)
    return index.column() == 0 ? QVariant() : QVariant(Qt::AlignRight | Qt::AlignVCenter);
  if (role != Qt::DisplayRole)
    return {};
  const int c = index.column();
  if (c == 0)
    return Shown(r->name);
  // Parts: pins, side, probes; Nets: pins, top, bottom, probes; Probes: nail side, pins. The last
  // branch of each ternary answers the final column.
  switch (kind_) {
  case ListKind::Parts:
    return c == 1 ? QVariant(r->pins) : c == 2 ? QVariant(QString::fromLatin1(SidesText(r->sides))) : r->probes;
  case ListKind::Nets:
    return c == 1 ? r->pins : c == 2 ? r->top : c == 3 ? r->bottom : r->probes;
  case ListKind::Probes:
    return c == 1 ? QVariant(QString::fromLatin1(SidesText(r->sides))) : QVariant(r->pins);
  }
  return {};
}

QVariant BoardListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  const auto &titles = ColumnsOf(kind_).titles;
  if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 ||
      section >= static_cast<int>(titles.size()))
    return {};
  return QString::fromLatin1(titles[static_cast<std::size_t>(section)]);
}

// The column and direction are stored even with no lists, so the next SetLists sorts by them.
void BoardListModel::sort(int column, Qt::SortOrder order) {
  if (column < 0 || column >= columnCount())
    return;
  sortColumn_ = column;
  descending_ = order == Qt::DescendingOrder;
  if (!lists_)
    return;
  beginResetModel();
  // Re-sorted and then re-filtered, since shown_ keeps order_'s order.
  order_ = SortRows(lists_->Rows(kind_), kind_, sortColumn_, descending_);
  shown_ = FilterRows(lists_->Rows(kind_), order_, filter_);
  endResetModel();
}

// ---------------------------------------------------------------- panel

ListsPanel::ListsPanel(QWidget *parent) : QDockWidget(QStringLiteral("Lists"), parent) {
  setObjectName(QStringLiteral("listsPanel"));
  auto *inside = new QWidget(this);
  filter_ = new QLineEdit(inside);
  filter_->setObjectName(QStringLiteral("listsFilter"));
  filter_->setPlaceholderText(QStringLiteral("Filter: U1, U1*, R?2"));
  filter_->setClearButtonEnabled(true);
  // Key presses in the filter reach eventFilter before the line edit.
  filter_->installEventFilter(this);
  names_ = new QStringListModel(this);
  auto *completer = new QCompleter(names_, this);
  completer->setCaseSensitivity(Qt::CaseInsensitive);
  completer->setFilterMode(Qt::MatchStartsWith);
  // Natural order is not the completer's sorted order, so the model is declared unsorted and
  // scanned.
  completer->setModelSorting(QCompleter::UnsortedModel);
  filter_->setCompleter(completer);

  tabs_ = new QTabWidget(inside);
  tabs_->setObjectName(QStringLiteral("listsTabs"));
  // Every tab in sight however narrow the panel, shared with another or not:
  // a title too long is cut short, and says itself whole in its tooltip,
  // rather than hiding behind scroll buttons.
  tabs_->setUsesScrollButtons(false);
  tabs_->setElideMode(Qt::ElideRight);
  static const char *const kViewNames[] = {"partsList", "netsList", "probesList"};
  for (ListKind kind : kKinds) {
    const auto k = static_cast<std::size_t>(kind);
    auto *model = new BoardListModel(kind, this);
    QTableView *view =
        MakeRowTable(tabs_, QString::fromLatin1(kViewNames[k]), model, QAbstractItemView::ExtendedSelection);
    // Header clicks call BoardListModel::sort; the initial sort is by name, ascending.
    view->setSortingEnabled(true);
    view->sortByColumn(0, Qt::AscendingOrder);
    // Rows of one height, so that tens of thousands of them stay quick.
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
    // Fixed widths: measuring tens of thousands of rows would hold up the
    // panel's opening.
    for (int c = 0; c < model->columnCount(); ++c)
      view->setColumnWidth(c, c == 0 ? (kind == ListKind::Nets ? 130 : 80) : 52);
    view->installEventFilter(this);
    // A single click chooses its row, so each click on a row goes to its item.
    connect(view, &QTableView::clicked, this, [this, kind](const QModelIndex &index) { Choose(kind, index); });
    // Only net rows react; the first click of the double click has already chosen the row.
    connect(view, &QTableView::doubleClicked, this, [this, kind](const QModelIndex &index) {
      const ListRow *r = Model(kind)->Row(index.row());
      if (r && kind == ListKind::Nets)
        emit TraceRequested(QByteArray::fromStdString(r->name));
    });
    models_[k] = model;
    views_[k] = view;
    // Left without text; UpdateTitles fills every title below.
    tabs_->addTab(view, QString());
  }
  connect(filter_, &QLineEdit::textChanged, this, &ListsPanel::SetFilter);

  auto *layout = new QVBoxLayout(inside);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(filter_);
  layout->addWidget(tabs_, 1);
  setWidget(inside);
  // A floor that AddTab may raise for the tab bar.
  setMinimumWidth(300);
  UpdateTitles();
}

void ListsPanel::FocusFilter() {
  filter_->setFocus();
  filter_->selectAll();
}

void ListsPanel::SetLists(std::shared_ptr<const BoardLists> lists) {
  QStringList names;
  if (lists) {
    // Completion offers part and net names only; a name that is both shows once after sorting and
    // removing duplicates.
    for (ListKind kind : {ListKind::Parts, ListKind::Nets})
      for (const ListRow &r : lists->Rows(kind))
        names << Shown(r.name);
    std::sort(names.begin(), names.end(),
              [](const QString &a, const QString &b) { return NaturalLess(FilterBytes(a), FilterBytes(b)); });
    names.removeDuplicates();
  }
  // With no board the completion list is emptied.
  names_->setStringList(names);
  for (BoardListModel *model : models_)
    model->SetLists(lists);
  UpdateTitles();
}

// Reached from textChanged and from callers; text set from outside re-enters through textChanged,
// which applies it, and the models then see the same bytes and return early.
void ListsPanel::SetFilter(const QString &text) {
  if (filter_->text() != text)
    filter_->setText(text); // comes back here through textChanged
  // Trimmed, so a stray space does not stop a match.
  const std::string bytes = FilterBytes(text.trimmed());
  for (BoardListModel *model : models_)
    model->SetFilter(bytes);
  UpdateTitles();
  // Sent as typed, untrimmed; receivers trim it themselves.
  emit FilterChanged(text);
}

void ListsPanel::AddTab(QWidget *tab, const QString &title) {
  // The tooltip holds the whole title, since long titles are cut short on the tab.
  tabs_->setTabToolTip(tabs_->addTab(tab, title), title);
  // Never narrower than its tabs cut as short as they go.
  setMinimumWidth(std::max(minimumWidth(), tabs_->tabBar()->minimumSizeHint().width() + 16));
}

void ListsPanel::SetTabTitle(QWidget *tab, const QString &title) {
  const int at = tabs_->indexOf(tab);
  // A widget that is not a tab here is ignored.
  if (at >= 0) {
    tabs_->setTabText(at, title);
    tabs_->setTabToolTip(at, title);
  }
}

std::string ListsPanel::CurrentPart() const {
  // Empty unless the Parts tab is current; with no current row the index is -1, Row gives null and
  // the result is empty.
  if (tabs_->currentIndex() != static_cast<int>(ListKind::Parts))
    return {};
  const QTableView *view = views_[static_cast<std::size_t>(ListKind::Parts)];
  const ListRow *r = Model(ListKind::Parts)->Row(view->currentIndex().row());
  return r ? r->name : std::string();
}

// Counts shown rows, after the filter, not Total.
void ListsPanel::UpdateTitles() {
  for (ListKind kind : kKinds) {
    const auto k = static_cast<std::size_t>(kind);
    const QString title =
        QStringLiteral("%1 (%2)").arg(QString::fromLatin1(ColumnsOf(kind).tab)).arg(models_[k]->rowCount());
    tabs_->setTabText(static_cast<int>(k), title);
    tabs_->setTabToolTip(static_cast<int>(k), title);
  }
}

void ListsPanel::Choose(ListKind kind, const QModelIndex &index) {
  if (const ListRow *r = Model(kind)->Row(index.row()))
    emit Chosen(kind, QByteArray::fromStdString(r->name));
}

QString ListsPanel::SelectedText() const {
  // A tab past the lists gives empty, and so does no tab at all: -1 cast to size_t is past
  // views_.size().
  const auto k = static_cast<std::size_t>(tabs_->currentIndex());
  if (k >= views_.size())
    return {};
  const QTableView *view = views_[k];
  const BoardListModel *model = models_[k];
  QModelIndexList rows = view->selectionModel()->selectedRows();
  if (rows.isEmpty())
    return {};
  // Selected rows come in selection order; sorting by row makes the lines follow the table.
  std::sort(rows.begin(), rows.end(), [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); });
  QStringList lines;
  QStringList header;
  for (int c = 0; c < model->columnCount(); ++c)
    header << model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
  lines << header.join(QLatin1Char('\t'));
  for (const QModelIndex &row : rows) {
    QStringList cells;
    for (int c = 0; c < model->columnCount(); ++c)
      cells << model->index(row.row(), c).data().toString();
    lines << cells.join(QLatin1Char('\t'));
  }
  // Every line ends in a newline, e.g. two rows give a header line and two lines, three newlines
  // in all.
  return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

// Enter on a row goes to it; Ctrl+C copies the selected rows; Up and Down in
// the filter move through the list shown.
bool ListsPanel::eventFilter(QObject *watched, QEvent *e) {
  // Only key presses are handled; every other event goes on as usual.
  if (e->type() != QEvent::KeyPress)
    return QDockWidget::eventFilter(watched, e);
  auto *key = static_cast<QKeyEvent *>(e);
  const auto k = static_cast<std::size_t>(tabs_->currentIndex());
  QTableView *view = k < views_.size() ? views_[k] : nullptr;
  // In the filter Ctrl+C stays the line edit's own copy; in a view it is consumed even when
  // nothing is selected.
  if (key->matches(QKeySequence::Copy) && watched != filter_) {
    const QString text = SelectedText();
    if (!text.isEmpty())
      QGuiApplication::clipboard()->setText(text);
    return true;
  }
  if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && view) {
    QModelIndex current = view->currentIndex();
    // From the filter with no current row, Enter takes the first shown row: typing U1 then Enter
    // goes to the first match.
    if (!current.isValid() && watched == filter_ && view->model()->rowCount() > 0)
      current = view->model()->index(0, 0);
    if (current.isValid()) {
      view->setCurrentIndex(current);
      // The tab index is read back as a kind; reached only for the three lists, since view is null
      // for other tabs.
      Choose(static_cast<ListKind>(k), current);
    }
    // Enter is consumed even when there is no row to choose.
    return true;
  }
  if (watched == filter_ && view && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
    // The view moves its current row only while it has focus; focus then goes back to the filter
    // so typing carries on.
    QKeyEvent copy(key->type(), key->key(), key->modifiers());
    view->setFocus();
    QCoreApplication::sendEvent(view, &copy);
    filter_->setFocus();
    return true;
  }
  return QDockWidget::eventFilter(watched, e);
}

void ListsPanel::keyPressEvent(QKeyEvent *e) {
  // Escape closes the dock; other keys go to the base class.
  if (e->key() == Qt::Key_Escape) {
    close();
    return;
  }
  QDockWidget::keyPressEvent(e);
}

} // namespace kelvo
