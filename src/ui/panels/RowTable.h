// The read-only tables of the lists panel's tabs (parts, nets, probes, notes,
// units, the fixture's findings), made alike: whole rows selected, nothing
// edited or wrapped, no row numbers, the last column taking what is left.
#pragma once

#include <QAbstractItemView>
#include <QString>

class QAbstractItemModel;
class QLabel;
class QTableView;
class QWidget;

namespace kelvo {

QTableView *MakeRowTable(QWidget *parent, const QString &name, QAbstractItemModel *model,
                         QAbstractItemView::SelectionMode selection = QAbstractItemView::SingleSelection);

// A line of plain text above such a table (a problem, a summary), wrapped.
QLabel *MakeTableNote(QWidget *parent, const QString &name);

} // namespace kelvo
