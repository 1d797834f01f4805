/*
 * Implements the Units tab's table model and widget. Set stores the units and lower-cases each
 * serial once into folded_. SetFilter lower-cases the typed filter, and Refilter rebuilds shown_,
 * the indices into units_ that pass it. Every view row reaches a unit only through Row, which maps
 * it via shown_. Clicks, the Save button, Enter and Ctrl+S only emit signals for whoever connects
 * to the tab.
 */
#include "ui/panels/units/UnitsTab.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "ui/dialogs/MessageBoxes.h"
#include "ui/panels/RowTable.h"

namespace kelvo {

namespace {

constexpr int kColumns = 7;

// An invalid time shows as an empty cell rather than as text.
QString When(const QDateTime &t) { return t.isValid() ? t.toString(QStringLiteral("yyyy-MM-dd HH:mm")) : QString(); }

} // namespace

void UnitsModel::Set(std::vector<Unit> units) {
  units_ = std::move(units);
  folded_.clear();
  folded_.reserve(units_.size());
  for (const Unit &u : units_)
    folded_.push_back(u.serial.toLower());
  Refilter();
}

void UnitsModel::SetFilter(const QString &filter) {
  filter_ = filter.trimmed().toLower();
  Refilter();
}

void UnitsModel::Refilter() {
  // The reset bracket makes the view drop and reread every row; without it the view could ask for
  // rows of the old shown_ while it is being refilled.
  beginResetModel();
  shown_.clear();
  for (std::size_t k = 0; k < units_.size(); ++k)
    if (filter_.isEmpty() || folded_[k].contains(filter_))
      shown_.push_back(static_cast<int>(k));
  endResetModel();
}

const Unit *UnitsModel::Row(int row) const {
  // Out-of-range rows give null, including -1 from an invalid currentIndex when nothing is
  // selected, so callers must check the result.
  return row >= 0 && row < static_cast<int>(shown_.size()) ? &units_[static_cast<std::size_t>(shown_[row])] : nullptr;
}

int UnitsModel::rowCount(const QModelIndex &parent) const {
  return parent.isValid() ? 0 : static_cast<int>(shown_.size());
}

int UnitsModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : kColumns; }

QVariant UnitsModel::data(const QModelIndex &index, int role) const {
  const Unit *u = Row(index.row());
  if (!u || role != Qt::DisplayRole)
    return {};
  switch (index.column()) {
  case 0:
    return u->serial;
  case 1:
    return When(u->firstSeen);
  case 2:
    return When(u->lastSeen);
  case 3:
    return u->failures;
  case 4:
    // With done 3 and failures 5, this reads "3 of 5".
    return QStringLiteral("%1 of %2").arg(u->done).arg(u->failures);
  case 5:
    return u->station;
  // Column 6, the last of kColumns, is the technician.
  default:
    return u->technician;
  }
}

QVariant UnitsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  static const char *const kTitles[kColumns] = {"Serial", "First seen", "Last seen", "Failures",
                                                "Done",   "Station",    "Technician"};
  // Only horizontal display headers get a title; row headers and other roles get nothing.
  if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 || section >= kColumns)
    return {};
  return QString::fromLatin1(kTitles[section]);
}

UnitsTab::UnitsTab(QWidget *parent) : QWidget(parent) {
  setObjectName(QStringLiteral("unitsTab"));
  problem_ = MakeTableNote(this, QStringLiteral("unitsProblem"));
  problem_->hide();
  model_ = new UnitsModel(this);
  view_ = MakeRowTable(this, QStringLiteral("unitsList"), model_);
  // Enter and Ctrl+S must reach eventFilter before the table handles them itself.
  view_->installEventFilter(this);
  connect(view_, &QTableView::clicked, this, [this](const QModelIndex &index) {
    if (const Unit *u = model_->Row(index.row()))
      emit UnitChosen(u->serial.toStdString());
  });
  auto *save = new QPushButton(QStringLiteral("Save report (Ctrl+S)\u2026"), this);
  save->setObjectName(QStringLiteral("saveUnitReport"));
  connect(save, &QPushButton::clicked, this, [this] {
    // With no row selected the button does nothing.
    if (const QString serial = CurrentSerial(); !serial.isEmpty())
      emit SaveReportRequested(serial);
  });
  auto *refresh = new QPushButton(QStringLiteral("Refresh"), this);
  refresh->setObjectName(QStringLiteral("refreshUnits"));
  connect(refresh, &QPushButton::clicked, this, &UnitsTab::RefreshRequested);
  auto *buttons = new QHBoxLayout;
  buttons->addWidget(save);
  buttons->addWidget(refresh);
  buttons->addStretch();
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(problem_);
  layout->addWidget(view_, 1);
  layout->addLayout(buttons);
}

void UnitsTab::SetProblem(const QString &problem) {
  problem_->setText(problem);
  problem_->setVisible(!problem.isEmpty());
}

QString UnitsTab::CurrentSerial() const {
  const Unit *u = model_->Row(view_->currentIndex().row());
  return u ? u->serial : QString();
}

bool UnitsTab::eventFilter(QObject *watched, QEvent *e) {
  if (watched == view_ && e->type() == QEvent::KeyPress) {
    const auto *key = static_cast<QKeyEvent *>(e);
    const QString serial = CurrentSerial();
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      if (!serial.isEmpty())
        emit UnitChosen(serial.toStdString());
      // The key is consumed even when no row is selected, so the table never handles Enter itself.
      return true;
    }
    // The tab's own Ctrl+S: the unit's report, not the board's picture.
    if (key->key() == Qt::Key_S && key->modifiers().testFlag(Qt::ControlModifier)) {
      if (!serial.isEmpty())
        emit SaveReportRequested(serial);
      // This key is consumed even with no row selected, so Ctrl+S never reaches anything else.
      return true;
    }
  }
  // Other keys and events go on to the table as usual.
  return QWidget::eventFilter(watched, e);
}

} // namespace kelvo
