/*
 * Shows the find session's result to Qt views as a two-level tree: one top-level row per result
 * row, then, when some words named nothing, one more row that counts them and opens to list them.
 * It also holds a flat table of the traced net's pins. The tree keeps no copy of the result:
 * rowCount and data read the session each time they are called, so Reset must follow each new
 * result before views re-read it. Internal ids tell the levels apart: 0 at the top, kOtherWordRow
 * for the listed words, whose parent is always top-level row Rows(). Ticks go through setData into
 * the session and out as TicksChanged.
 */
#include "ui/panels/find/FindRowsModel.h"

#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QStringList>
#include <algorithm>
#include <map>

#include "render/QtSurface.h"

namespace kelvo {

namespace {

// A row's colour as the board shows it: a ring in that colour on black.
QIcon Swatch(Color color) {
  // Icons are cached by colour in one map for the whole program, so each colour is painted only
  // once, whichever model asks for it.
  static std::map<Color, QIcon> made;
  if (const auto it = made.find(color); it != made.end())
    return it->second;
  // A 14 by 14 black square with a ring 8 across, inset by 3, so that a pen of width 2 stays
  // inside the square.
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

QString ShownName(const std::string &bytes) {
  // Each byte becomes one Latin-1 character, so no input fails to convert; a 100-byte word shows
  // as its first 80 characters and an ellipsis, 81 in all.
  constexpr std::size_t kLongest = 80; // a word of megabytes stays one row
  if (bytes.size() <= kLongest)
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
  return QString::fromLatin1(bytes.data(), kLongest) + QChar(0x2026);
}

QString ShownSerial(const std::string &bytes) {
  // The serial is cut to 200 bytes before it is converted; the control characters are replaced
  // after.
  QString serial = QString::fromLatin1(bytes.data(), static_cast<qsizetype>(std::min<std::size_t>(bytes.size(), 200)));
  for (QChar &c : serial)
    if (c.category() == QChar::Other_Control)
      c = QLatin1Char('?');
  return serial;
}

QString SummaryLine(const FindCounts &c) {
  QStringList parts;
  // A zero count adds nothing, so an all-zero FindCounts gives an empty string; a count of one
  // takes the first word, so failures 1 and found 3 give "1 failure · 3 found".
  auto add = [&parts](std::size_t n, const char *one, const char *many) {
    if (n > 0)
      parts << QStringLiteral("%1 %2").arg(n).arg(QString::fromLatin1(n == 1 ? one : many));
  };
  add(c.failures, "failure", "failures");
  add(c.found, "found", "found");
  add(c.passed, "passed", "passed");
  add(c.notOnBoard, "not on this board", "not on this board");
  add(c.context, "context", "context");
  add(c.unread, "word unread", "words unread");
  return parts.join(QStringLiteral(" \u00B7 "));
}

// ---------------------------------------------------------------- rows

void FindResultsModel::Reset() {
  // There is nothing to store: the reset tells attached views to drop their indexes and ask the
  // session again.
  beginResetModel();
  endResetModel();
}

void FindResultsModel::SetRowNote(std::function<QString(int row)> note) {
  note_ = std::move(note);
  // Only column 2 carries the note; with no rows there is no range to announce.
  if (Rows() > 0)
    emit dataChanged(index(0, 2), index(Rows() - 1, 2), {Qt::DisplayRole});
}

int FindResultsModel::Rows() const { return session_.Rows(); }

int FindResultsModel::RowOf(const QModelIndex &index) const {
  // The other-words row sits at row Rows() and its children have id kOtherWordRow, so both give
  // -1.
  if (!index.isValid() || index.internalId() != 0 || index.row() >= Rows())
    return -1;
  return index.row();
}

QModelIndex FindResultsModel::index(int row, int column, const QModelIndex &parent) const {
  if (row < 0 || column < 0 || column >= 3 || row >= rowCount(parent))
    return {};
  // rowCount gives children only under the other-words row, so a valid parent always means one of
  // its words, and there is no deeper level.
  return createIndex(row, column, parent.isValid() ? kOtherWordRow : 0);
}

QModelIndex FindResultsModel::parent(const QModelIndex &child) const {
  if (!child.isValid() || child.internalId() != kOtherWordRow)
    return {};
  // Every listed word has the same parent: the top-level row just after the last result row.
  return createIndex(Rows(), 0, quintptr{0});
}

int FindResultsModel::rowCount(const QModelIndex &parent) const {
  const FindResult &result = session_.Result();
  if (!parent.isValid())
    return Rows() + (result.otherWords > 0 ? 1 : 0);
  // The other words' row opens to the words, and to a count of those too
  // long or too many to list.
  if (parent.internalId() != 0 || parent.row() != Rows() || parent.column() != 0)
    return 0;
  // This sums occurrences, not distinct words: if "A" is listed twice and "B" once while
  // otherWords is 5, listed is 3, which gives 2 word rows and one row for the 2 not listed.
  std::size_t listed = 0;
  for (const OtherWord &w : result.others)
    listed += w.times;
  return static_cast<int>(result.others.size()) + (listed < result.otherWords ? 1 : 0);
}

int FindResultsModel::columnCount(const QModelIndex &) const { return 3; }

QVariant FindResultsModel::data(const QModelIndex &index, int role) const {
  if (!index.isValid())
    return {};
  const FindResult &result = session_.Result();
  const int c = index.column();
  if (index.internalId() == kOtherWordRow) {
    // The listed words carry text only: no tick, swatch or tooltip.
    if (role != Qt::DisplayRole)
      return {};
    const auto k = static_cast<std::size_t>(index.row());
    if (k < result.others.size()) {
      const OtherWord &w = result.others[k];
      if (c == 0)
        return ShownName(w.word);
      return c == 2 ? (w.times == 1 ? QStringLiteral("once") : QStringLiteral("%1 times").arg(w.times)) : QString();
    }
    // Past the listed words only the "not listed" row can be asked for; its number is the same
    // difference that rowCount uses to decide whether that row exists.
    std::size_t listed = 0;
    for (const OtherWord &w : result.others)
      listed += w.times;
    return c == 0 ? QStringLiteral("%1 more not listed").arg(result.otherWords - listed) : QString();
  }
  const auto row = static_cast<std::size_t>(index.row());
  // A top-level row past the result rows is the other-words row, which shows its count in column 0
  // only.
  if (row >= result.rows.size()) {
    if (role != Qt::DisplayRole || c != 0)
      return {};
    const std::size_t n = result.otherWords;
    return QStringLiteral("%1 other word%2").arg(n).arg(n == 1 ? "" : "s");
  }
  const FindRow &r = result.rows[row];
  switch (role) {
  case Qt::DisplayRole:
    if (c == 0)
      return ShownName(r.written);
    if (c == 1)
      return QString::fromLatin1(KindName(r.kind));
    // Column 2 needs the board's index to describe what was found, so with no board loaded it
    // stays blank.
    if (!session_.ResultIndex())
      return QString();
    // A passed row says so: it is listed, not ringed until ticked.
    {
      QString found = ShownName(session_.ResultIndex()->Describe(r));
      if (r.state == FindState::Passed)
        found += QStringLiteral(" \u00B7 passed");
      if (const QString note = note_ ? note_(index.row()) : QString(); !note.isEmpty())
        found += QStringLiteral(" \u00B7 ") + note;
      return found;
    }
  case Qt::CheckStateRole:
    return c == 0 ? QVariant(session_.Ticked(index.row()) ? Qt::Checked : Qt::Unchecked) : QVariant();
  case Qt::DecorationRole:
    // Colour 0 gives no swatch.
    return c == 0 && session_.RowColor(index.row()) != 0 ? QVariant(Swatch(session_.RowColor(index.row())))
                                                         : QVariant();
  case Qt::ToolTipRole:
    // A cell cut short by its column says itself whole.
    if (c == 0 && r.written.size() > 20)
      return ShownName(r.written);
    if (c == 2 && session_.ResultIndex())
      return ShownName(session_.ResultIndex()->Describe(r));
    // The explanations come in this order, so a row that is both context and passed gets the
    // context text.
    if (r.context)
      return QStringLiteral("A net named in a longer text: tick it to ring its pins");
    if (r.state == FindState::Passed)
      return QStringLiteral("Named only on lines that passed: tick it to ring it");
    return QVariant();
  default:
    return {};
  }
}

bool FindResultsModel::setData(const QModelIndex &index, const QVariant &value, int role) {
  const int row = RowOf(index);
  if (role != Qt::CheckStateRole || row < 0 || index.column() != 0)
    return false;
  // Only Qt::Checked ticks the row; a partial state unticks it.
  const bool ticked = value.toInt() == Qt::Checked;
  // A value that matches the session already returns true, but changes nothing and emits nothing,
  // so nothing is redrawn.
  if (session_.Ticked(row) == ticked)
    return true;
  session_.SetTicked(row, ticked);
  emit dataChanged(index, index, {Qt::CheckStateRole});
  emit TicksChanged(row);
  return true;
}

Qt::ItemFlags FindResultsModel::flags(const QModelIndex &index) const {
  if (!index.isValid())
    return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  // Only column 0 of a result row has a box; the other-words row and its children can be selected
  // but not ticked.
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
  // An index out of range gives null, which data takes as a row with nothing to show.
  return row >= 0 && row < static_cast<int>(rows_.size()) ? &rows_[static_cast<std::size_t>(row)] : nullptr;
}

int TraceRowsModel::rowCount(const QModelIndex &parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

// A flat table: no index has children.
int TraceRowsModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : 3; }

QVariant TraceRowsModel::data(const QModelIndex &index, int role) const {
  const TraceRow *r = Row(index.row());
  if (!r || role != Qt::DisplayRole)
    return {};
  switch (index.column()) {
  case 0:
    return ShownName(r->name);
  case 1:
    return QString::number(r->probe);
  default:
    // Column 2, and any column past it, gives the side.
    return r->top ? QStringLiteral("top") : QStringLiteral("bottom");
  }
}

QVariant TraceRowsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
    return {};
  static const char *const kTitles[] = {"Pin", "Probe", "Side"};
  return section >= 0 && section < 3 ? QString::fromLatin1(kTitles[section]) : QVariant();
}

} // namespace kelvo
