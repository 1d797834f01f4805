/*
 * Keeps the record of the unit whose serial was set last (its rows, one per item with a state) and
 * notes new tests and row states through a UnitRecords. The database and the board come from the
 * functions given at construction; the UnitRecords is made once the database function gives a
 * handle, and kept. SetUnit comes first: AddTest refuses without a serial, while RowFor, SetRow,
 * Total and Done read the record it loads. SetUnit, a successful AddTest and each SetRow emit
 * Changed.
 */
#include "ui/panels/find/UnitChecklist.h"

#include <algorithm>

#include "notes/RecordsDatabase.h"

namespace kelvo {

UnitChecklist::UnitChecklist(DatabaseOf database, BoardOf board, QObject *parent)
    : QObject(parent), database_(std::move(database)), board_(std::move(board)) {}

UnitRecords *UnitChecklist::Records(QString &why) {
  if (!records_) {
    // The database function is asked again on each call until it gives a handle, so one failure
    // does not rule out a later try; no function at all counts as a failure.
    db_ = database_ ? database_() : nullptr;
    if (!db_) {
      why = QStringLiteral("the records cannot be opened");
      return nullptr;
    }
    records_ = std::make_unique<UnitRecords>(db_);
  }
  return records_.get();
}

// Items are matched on kind and item together, so the same item under two kinds makes two rows.
UnitItem UnitChecklist::ItemOf(const FindRow &row) { return UnitItem{static_cast<int>(row.kind), row.item}; }

bool UnitChecklist::SetUnit(const QString &serial, QString &why) {
  serial_ = serial.trimmed();
  // The previous unit's record goes first, so a lookup that fails leaves none behind.
  record_.reset();
  bool ok = true;
  if (!serial_.isEmpty() && !board_().isEmpty()) {
    if (UnitRecords *records = Records(why)) {
      record_ = records->Record(board_(), serial_, why);
      // When Record gives nothing and leaves why empty, the unit only has no record yet; only a
      // reason makes it a failure.
      ok = record_ || why.isEmpty(); // no record yet is no failure
    } else {
      ok = false;
    }
  }
  emit Changed();
  return ok;
}

bool UnitChecklist::AddTest(const FindResult &result, const QString &log, QString &why) {
  if (serial_.isEmpty() || board_().isEmpty())
    return false;
  UnitRecords *records = Records(why);
  if (!records)
    return false;
  // The unit's failures: what the log found on this board, not what passed
  // or stood for context.
  std::vector<UnitItem> found;
  for (const FindRow &row : result.rows)
    if (row.state == FindState::Found && !row.found.Empty())
      found.push_back(ItemOf(row));
  std::optional<UnitRecord> record = records->AddTest(board_(), serial_, found, log, Station::Here(), why);
  if (!record)
    return false;
  record_ = std::move(record);
  emit Changed();
  return true;
}

const UnitRow *UnitChecklist::RowFor(const FindRow &row) const {
  if (!record_)
    return nullptr;
  const UnitItem item = ItemOf(row);
  const auto it =
      std::find_if(record_->rows.begin(), record_->rows.end(), [&](const UnitRow &r) { return r.item == item; });
  return it != record_->rows.end() ? &*it : nullptr;
}

RowResult UnitChecklist::SetRow(const FindRow &found, RowState state, const QString &note) {
  RowResult result;
  const UnitRow *kept = RowFor(found);
  // Only a row of the loaded record can be given a state.
  if (!kept || !records_) {
    result.why = QStringLiteral("this row is not in the unit's record");
    return result;
  }
  UnitRow row = *kept;
  row.state = state;
  row.note = note;
  result = records_->SetRow(row, Station::Here());
  // kept points into record_->rows, so its offset from the start is the index of the same row in
  // the local record.
  UnitRow &mine = record_->rows[static_cast<std::size_t>(kept - record_->rows.data())];
  if (result.Saved())
    mine = row;
  else if (result.status == SaveResult::Status::Conflict && result.theirs)
    mine = *result.theirs;
  emit Changed();
  return result;
}

int UnitChecklist::Total() const { return record_ ? static_cast<int>(record_->rows.size()) : 0; }

int UnitChecklist::Done() const {
  if (!record_)
    return 0;
  // Every state but Open counts as done.
  return static_cast<int>(std::count_if(record_->rows.begin(), record_->rows.end(),
                                        [](const UnitRow &r) { return r.state != RowState::Open; }));
}

} // namespace kelvo
