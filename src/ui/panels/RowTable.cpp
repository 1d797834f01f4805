/*
 * Makes the table views and note labels that share one look.
 */
#include "ui/panels/RowTable.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableView>

namespace kelvo {

QTableView *MakeRowTable(QWidget *parent, const QString &name, QAbstractItemModel *model,
                         QAbstractItemView::SelectionMode selection) {
  auto *view = new QTableView(parent);
  view->setObjectName(name);
  view->setModel(model);
  view->setSelectionBehavior(QAbstractItemView::SelectRows);
  view->setSelectionMode(selection);
  // No double-click or key opens an editor, so a model never needs to be editable.
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view->setWordWrap(false);
  view->verticalHeader()->hide();
  // Rows are still selected whole by their cells because the vertical header that would show row
  // numbers is hidden.
  view->horizontalHeader()->setStretchLastSection(true);
  return view;
}

QLabel *MakeTableNote(QWidget *parent, const QString &name) {
  auto *note = new QLabel(parent);
  note->setObjectName(name);
  // Words from the records or the board: never markup.
  note->setTextFormat(Qt::PlainText);
  note->setWordWrap(true);
  return note;
}

} // namespace kelvo
