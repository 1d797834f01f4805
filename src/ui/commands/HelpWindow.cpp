/*
 * Builds the list of commands from HelpEntry rows: CommandEntries makes one entry per row of the
 * command table, whose run and availability call back into Commands, and HelpWindow lays the
 * entries out in a two-column table. Each row's index into entries_ is kept on its first cell.
 * Typing in the entry hides the rows whose texts do not hold what is typed and selects the first
 * row still shown. Refresh greys the commands that cannot run now and sets in italic the rows that
 * only tell. Double-click, Enter and Run(text) all go through RunRow, which refreshes after each
 * run.
 */
#include "ui/commands/HelpWindow.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QVBoxLayout>

#include "ui/commands/Commands.h"

namespace kelvo {

namespace {

// The row's entry, kept with its first cell: sorting or hiding rows never
// mixes rows and commands up.
constexpr int kEntryRole = Qt::UserRole + 1;

} // namespace

// The lambdas hold `commands` by reference, so it must outlive the entries and any window built
// from them. A row whose command is not runnable (a pointer action) gets neither function and only
// tells.
std::vector<HelpEntry> CommandEntries(Commands &commands) {
  std::vector<HelpEntry> entries;
  for (const Command &c : CommandTable()) {
    HelpEntry entry{QString::fromLatin1(c.title), KeysText(c), {}, {}};
    if (c.runnable) {
      const CommandId id = c.id;
      entry.run = [&commands, id] { commands.Run(id); };
      entry.available = [&commands, id] { return commands.Runnable(id); };
    }
    entries.push_back(std::move(entry));
  }
  return entries;
}

HelpWindow::HelpWindow(std::vector<HelpEntry> entries, QWidget *parent)
    : QWidget(parent, Qt::Tool), entries_(std::move(entries)) {
  setObjectName(QStringLiteral("helpWindow"));
  setWindowTitle(QStringLiteral("Commands"));
  filter_ = new QLineEdit(this);
  filter_->setObjectName(QStringLiteral("helpFilter"));
  filter_->setPlaceholderText(QStringLiteral("Type to narrow the list"));
  filter_->setClearButtonEnabled(true);
  filter_->installEventFilter(this);
  // One row per entry, so at first row i shows entries_[i]; the index stored under kEntryRole
  // keeps that link if the rows are ever reordered.
  table_ = new QTableWidget(static_cast<int>(entries_.size()), 2, this);
  table_->setObjectName(QStringLiteral("helpTable"));
  table_->setHorizontalHeaderLabels({QStringLiteral("Command"), QStringLiteral("Keys and mouse")});
  // Cells are read only, so a double-click activates the row and runs it instead of opening an
  // editor.
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->verticalHeader()->hide();
  table_->horizontalHeader()->setStretchLastSection(true);
  table_->setWordWrap(false);
  // Filtering the table's keys as well lets Escape close the window while the list has the focus.
  table_->installEventFilter(this);
  for (int row = 0; row < table_->rowCount(); ++row) {
    const HelpEntry &entry = entries_[static_cast<std::size_t>(row)];
    auto *command = new QTableWidgetItem(entry.command);
    command->setData(kEntryRole, row);
    table_->setItem(row, 0, command);
    table_->setItem(row, 1, new QTableWidgetItem(entry.keys));
  }
  table_->resizeColumnToContents(0);
  auto *hint = new QLabel(QStringLiteral("Double-click a command, or press Enter on it, to run it."), this);
  hint->setTextFormat(Qt::PlainText);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(filter_);
  layout->addWidget(table_);
  layout->addWidget(hint);
  connect(filter_, &QLineEdit::textChanged, this, &HelpWindow::SetFilter);
  connect(table_, &QTableWidget::cellActivated, this, [this](int row, int) { RunRow(row); });
  resize(620, 560);
  // Greys the rows at once, before the window is first shown.
  Refresh();
}

// An entry with no run never runs. An empty `available` counts as always available; otherwise it
// is asked at each call, so the answer follows the board.
bool HelpWindow::Runnable(const HelpEntry &entry) const { return entry.run && (!entry.available || entry.available()); }

void HelpWindow::Refresh() {
  for (int row = 0; row < table_->rowCount(); ++row) {
    const HelpEntry &entry = entries_[static_cast<std::size_t>(table_->item(row, 0)->data(kEntryRole).toInt())];
    // Rows that only tell stay plain; commands that cannot run now grey out.
    const bool dim = entry.run && !Runnable(entry);
    for (int column = 0; column < 2; ++column) {
      QTableWidgetItem *item = table_->item(row, column);
      // Clearing ItemIsEnabled greys the cell; the next Refresh sets it back once the command can
      // run again.
      item->setFlags(dim ? (item->flags() & ~Qt::ItemIsEnabled) : (item->flags() | Qt::ItemIsEnabled));
      QFont font = item->font();
      font.setItalic(!entry.run);
      item->setFont(font);
    }
  }
}

void HelpWindow::SetFilter(const QString &text) {
  // Called from outside with new text, setText re-enters this method through textChanged, which
  // filters; the outer call then filters again with the same text and gets the same rows.
  if (filter_->text() != text)
    filter_->setText(text); // comes back here through textChanged
  // Trimmed, so " zoom " still finds "Zoom in"; blank text shows every row.
  const QString wanted = text.trimmed();
  int first = -1;
  for (int row = 0; row < table_->rowCount(); ++row) {
    // Either column may match, case aside: "wheel" finds the rows whose keys text names the wheel.
    const bool shown = wanted.isEmpty() || table_->item(row, 0)->text().contains(wanted, Qt::CaseInsensitive) ||
                       table_->item(row, 1)->text().contains(wanted, Qt::CaseInsensitive);
    table_->setRowHidden(row, !shown);
    if (shown && first < 0)
      first = row;
  }
  if (first >= 0)
    table_->selectRow(first);
}

QStringList HelpWindow::ShownCommands() const {
  QStringList shown;
  for (int row = 0; row < table_->rowCount(); ++row)
    if (!table_->isRowHidden(row))
      shown << table_->item(row, 0)->text();
  return shown;
}

// Matches the first column's whole text, first match wins, hidden rows included.
bool HelpWindow::Run(const QString &command) {
  for (int row = 0; row < table_->rowCount(); ++row)
    if (table_->item(row, 0)->text() == command) {
      const HelpEntry &entry = entries_[static_cast<std::size_t>(table_->item(row, 0)->data(kEntryRole).toInt())];
      if (!Runnable(entry))
        return false;
      RunRow(row);
      return true;
    }
  return false;
}

void HelpWindow::RunRow(int row) {
  // currentRow() is -1 when no row is current; that runs nothing.
  if (row < 0 || row >= table_->rowCount())
    return;
  const HelpEntry &entry = entries_[static_cast<std::size_t>(table_->item(row, 0)->data(kEntryRole).toInt())];
  if (!Runnable(entry))
    return;
  // A copy: the command may close this window or change what is runnable.
  const std::function<void()> run = entry.run;
  run();
  // Running may show or drop a board, so the greying is done again.
  Refresh();
}

void HelpWindow::showEvent(QShowEvent *e) {
  // The board may have come or gone while the window was hidden; focusing the entry lets typing
  // narrow the list at once.
  Refresh();
  filter_->setFocus();
  QWidget::showEvent(e);
}

// Up and down in the entry move through the list, Enter there runs the row
// chosen, and Escape anywhere closes the window, as in any command list.
bool HelpWindow::eventFilter(QObject *watched, QEvent *e) {
  if (e->type() != QEvent::KeyPress)
    return QWidget::eventFilter(watched, e);
  const auto *key = static_cast<QKeyEvent *>(e);
  if (key->key() == Qt::Key_Escape) {
    close();
    return true;
  }
  if (watched == filter_) {
    switch (key->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
      // A copy of the key goes to the table, which moves its selection while it holds the focus;
      // the entry then takes the focus back so further typing still narrows the list.
      QKeyEvent copy(key->type(), key->key(), key->modifiers());
      table_->setFocus();
      QCoreApplication::sendEvent(table_, &copy);
      filter_->setFocus();
      return true;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // RunRow ignores -1, so Enter with no current row does nothing.
      RunRow(table_->currentRow());
      return true;
    default:
      break;
    }
  }
  return QWidget::eventFilter(watched, e);
}

} // namespace kelvo
