/*
 * Keeps the repair records of units in the shared RecordsDatabase. AddTest stores a test's log and
 * the rows it found, Units lists a board's units with row tallies, Record reads one unit with its
 * rows and tests, and SetRow saves one row's state and note. Each write first checks that the
 * database may be written and can be used now. It then runs in one transaction, counts a change
 * with CountChange and commits, rolling back on any failure. Rows are saved only over the version
 * they were read at, so a change made meanwhile at another station comes back as a conflict and is
 * not overwritten.
 */
#include "notes/UnitRecords.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSysInfo>
#include <QVariant>

#include "notes/RecordsDatabase.h"

namespace kelvo {

namespace {

// RowFrom reads these columns by position, so this order and RowFrom must change together.
const char *const kRowColumns = "id, item_kind, item_name, state, note, technician, station, written, version, "
                                "first_test, last_test";

// An empty name gives a non-null empty array, and Text turns a null string into empty text, so
// these columns are bound with an empty value and not a null one.
QByteArray Bytes(const std::string &bytes) {
  return bytes.empty() ? QByteArray("") : QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}
QString Text(const QString &text) { return text.isNull() ? QStringLiteral("") : text; }

// Any stored value other than 1 to 3 reads as Open; 7, for example, gives Open.
RowState StateOf(int value) {
  switch (value) {
  case 1:
    return RowState::Checked;
  case 2:
    return RowState::Repaired;
  case 3:
    return RowState::NoFaultFound;
  default:
    return RowState::Open;
  }
}

// Reads a row selected with kRowColumns. isNew is left false, because only Record knows the unit's
// test count needed to set it.
UnitRow RowFrom(const QSqlQuery &q) {
  UnitRow r;
  r.id = q.value(0).toLongLong();
  r.item.kind = q.value(1).toInt();
  r.item.name = q.value(2).toByteArray().toStdString();
  r.state = StateOf(q.value(3).toInt());
  r.note = RecordsDatabase::FromFreeText(q.value(4));
  r.technician = q.value(5).toString();
  r.station = q.value(6).toString();
  r.written = QDateTime::fromMSecsSinceEpoch(q.value(7).toLongLong());
  r.version = q.value(8).toLongLong();
  r.firstTest = q.value(9).toInt();
  r.lastTest = q.value(10).toInt();
  return r;
}

// A serial is a line of text: it is shown, filtered and printed.
bool SerialFits(const QString &serial, QString &why) {
  if (serial.trimmed().isEmpty()) {
    why = QStringLiteral("a unit needs a serial number");
    return false;
  }
  // The codes below 0x20 and 0x7F are refused, which covers NUL, tab and line breaks.
  for (const QChar c : serial)
    if (c.unicode() < 0x20 || c.unicode() == 0x7F) {
      why = QStringLiteral("a serial number cannot hold control characters");
      return false;
    }
  // The size counts UTF-16 code units, so characters outside the basic plane count twice toward
  // the 200.
  if (serial.size() > 200) {
    why = QStringLiteral("a serial number is at most 200 characters long");
    return false;
  }
  return true;
}

} // namespace

QString RowStateName(RowState state) {
  switch (state) {
  case RowState::Checked:
    return QStringLiteral("checked");
  case RowState::Repaired:
    return QStringLiteral("repaired");
  case RowState::NoFaultFound:
    return QStringLiteral("no fault found");
  // Open leaves the switch, as does a value outside the enum, and both give "open".
  case RowState::Open:
    break;
  }
  return QStringLiteral("open");
}

Station Station::Here() { return {QSysInfo::machineHostName(), AccountName()}; }

UnitRecords::UnitRecords(std::shared_ptr<RecordsDatabase> db) : db_(std::move(db)) {}

std::optional<UnitRecord> UnitRecords::AddTest(const QString &board, const QString &serial,
                                               const std::vector<UnitItem> &found, const QString &log,
                                               const Station &who, QString &why) {
  if (!SerialFits(serial, why))
    return std::nullopt;
  if (db_->ReadOnly()) {
    why = QStringLiteral("%1 can only be read").arg(db_->Where());
    return std::nullopt;
  }
  if (!db_->Usable(why))
    return std::nullopt;
  QSqlDatabase db = db_->Db();
  if (!db.transaction()) {
    why = db_->Why(db.lastError());
    return std::nullopt;
  }
  auto fail = [&](const QSqlQuery &q) -> std::optional<UnitRecord> {
    why = db_->Why(q.lastError());
    db.rollback();
    return std::nullopt;
  };
  const qlonglong now = QDateTime::currentMSecsSinceEpoch();
  // The unit is made only when it is missing; when it already exists the insert does nothing and
  // the update below does the rest.
  QSqlQuery unit(db);
  unit.prepare(QStringLiteral("INSERT INTO units(board, serial, first_seen, last_seen, station, technician, tests, "
                              "version) VALUES(?, ?, ?, ?, ?, ?, 0, 1) ON CONFLICT(board, serial) DO NOTHING"));
  for (const QVariant &v : {QVariant(board), QVariant(serial), QVariant(now), QVariant(now),
                            QVariant(Text(who.station)), QVariant(Text(who.technician))})
    unit.addBindValue(v);
  if (!unit.exec())
    return fail(unit);
  // Counting the test locks the unit's row: two stations adding a test to
  // one unit take their turns.
  QSqlQuery count(db);
  count.prepare(QStringLiteral("UPDATE units SET tests = tests + 1, last_seen = ?, station = ?, technician = ?, "
                               "version = version + 1 WHERE board = ? AND serial = ? RETURNING id, tests"));
  for (const QVariant &v :
       {QVariant(now), QVariant(Text(who.station)), QVariant(Text(who.technician)), QVariant(board), QVariant(serial)})
    count.addBindValue(v);
  // RETURNING gives the unit's id and its new test count, which numbers this test. A new unit
  // starts at 0 tests, so its first test gets 1.
  if (!count.exec() || !count.next())
    return fail(count);
  const qlonglong id = count.value(0).toLongLong();
  const int test = count.value(1).toInt();
  // The RETURNING result is finished before the next statement runs on the same connection.
  count.finish();
  QSqlQuery taken(db);
  taken.prepare(
      QStringLiteral("INSERT INTO unit_tests(unit, number, taken, station, technician, log) VALUES(?, ?, ?, ?, ?, ?)"));
  for (const QVariant &v : {QVariant(id), QVariant(test), QVariant(now), QVariant(Text(who.station)),
                            QVariant(Text(who.technician)), db_->FreeText(log)})
    taken.addBindValue(v);
  if (!taken.exec())
    return fail(taken);
  QSqlQuery row(db);
  // A row found again keeps its state, note, first test and version; only last_test moves to this
  // test. A new row starts open with version 1, and this test is both its first and its last.
  row.prepare(QStringLiteral("INSERT INTO unit_rows(unit, item_kind, item_name, state, note, technician, station, "
                             "written, version, first_test, last_test) VALUES(?, ?, ?, 0, ?, ?, ?, ?, 1, ?, ?) "
                             "ON CONFLICT(unit, item_kind, item_name) DO UPDATE SET last_test = excluded.last_test"));
  for (const UnitItem &item : found) {
    for (const QVariant &v :
         {QVariant(id), QVariant(item.kind), QVariant(Bytes(item.name)), db_->FreeText(QString()),
          QVariant(Text(who.technician)), QVariant(Text(who.station)), QVariant(now), QVariant(test), QVariant(test)})
      row.addBindValue(v);
    if (!row.exec())
      return fail(row);
  }
  // The change is counted inside this transaction, so other stations see a new counter value only
  // when the test is committed.
  if (!db_->CountChange(why)) {
    db.rollback();
    return std::nullopt;
  }
  if (!db.commit()) {
    why = db_->Why(db.lastError());
    db.rollback();
    return std::nullopt;
  }
  // The record is read back after the commit, outside the transaction. Record leaves why empty
  // when the unit is absent, which tells a deletion made in between apart from a read error.
  std::optional<UnitRecord> record = Record(board, serial, why);
  if (!record && why.isEmpty())
    why = QStringLiteral("the unit was deleted as soon as it was made");
  return record;
}

std::optional<std::vector<Unit>> UnitRecords::Units(const QString &board, const QString &filter, int limit,
                                                    QString &why) {
  if (!db_->Usable(why))
    return std::nullopt;
  QSqlDatabase db = db_->Db();
  QSqlQuery q(db);
  // The two counts are every row of the unit (failures) and the rows whose state is no longer 0,
  // open (done).
  QString sql = QStringLiteral(
      "SELECT u.id, u.serial, u.first_seen, u.last_seen, u.station, u.technician, u.tests, "
      "(SELECT count(*) FROM unit_rows r WHERE r.unit = u.id), "
      "(SELECT count(*) FROM unit_rows r WHERE r.unit = u.id AND r.state <> 0) FROM units u WHERE u.board = ?");
  // The filter is lowered and matched against the lowered serial, so the match ignores the case
  // differences that lower() folds.
  if (!filter.isEmpty())
    sql += QStringLiteral(" AND ") + db_->Contains(QStringLiteral("lower(u.serial)"));
  // Units last seen at the same moment are ordered by id, newest first, so the order stays stable.
  sql += QStringLiteral(" ORDER BY u.last_seen DESC, u.id DESC LIMIT ?");
  q.prepare(sql);
  q.addBindValue(board);
  if (!filter.isEmpty())
    q.addBindValue(filter.toLower());
  q.addBindValue(limit);
  if (!q.exec()) {
    why = db_->Why(q.lastError());
    return std::nullopt;
  }
  std::vector<Unit> units;
  while (q.next()) {
    Unit u;
    u.id = q.value(0).toLongLong();
    u.board = board;
    u.serial = q.value(1).toString();
    u.firstSeen = QDateTime::fromMSecsSinceEpoch(q.value(2).toLongLong());
    u.lastSeen = QDateTime::fromMSecsSinceEpoch(q.value(3).toLongLong());
    u.station = q.value(4).toString();
    u.technician = q.value(5).toString();
    u.tests = q.value(6).toInt();
    u.failures = q.value(7).toInt();
    u.done = q.value(8).toInt();
    units.push_back(std::move(u));
  }
  return units;
}

std::optional<UnitRecord> UnitRecords::Record(const QString &board, const QString &serial, QString &why) {
  // why is cleared so that a missing unit returns null with why empty, as AddTest expects.
  why.clear();
  if (!db_->Usable(why))
    return std::nullopt;
  QSqlDatabase db = db_->Db();
  UnitRecord record;
  {
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT id, first_seen, last_seen, station, technician, tests FROM units "
                             "WHERE board = ? AND serial = ?"));
    q.addBindValue(board);
    q.addBindValue(serial);
    if (!q.exec()) {
      why = db_->Why(q.lastError());
      return std::nullopt;
    }
    if (!q.next())
      return std::nullopt;
    Unit &u = record.unit;
    u.id = q.value(0).toLongLong();
    u.board = board;
    u.serial = serial;
    u.firstSeen = QDateTime::fromMSecsSinceEpoch(q.value(1).toLongLong());
    u.lastSeen = QDateTime::fromMSecsSinceEpoch(q.value(2).toLongLong());
    u.station = q.value(3).toString();
    u.technician = q.value(4).toString();
    u.tests = q.value(5).toInt();
  }
  QSqlQuery rows(db);
  rows.prepare(QStringLiteral("SELECT %1 FROM unit_rows WHERE unit = ? ORDER BY id").arg(QLatin1String(kRowColumns)));
  rows.addBindValue(static_cast<qlonglong>(record.unit.id));
  if (!rows.exec()) {
    why = db_->Why(rows.lastError());
    return std::nullopt;
  }
  while (rows.next()) {
    UnitRow r = RowFrom(rows);
    // With tests = 3, a row whose firstTest is 3 is new and one whose firstTest is 1 is not; after
    // a single test no row is new.
    r.isNew = record.unit.tests > 1 && r.firstTest == record.unit.tests;
    record.unit.done += r.state != RowState::Open;
    record.rows.push_back(std::move(r));
  }
  // Every row counts as a failure whatever its state; done counts only the rows no longer open.
  record.unit.failures = static_cast<int>(record.rows.size());
  QSqlQuery tests(db);
  tests.prepare(
      QStringLiteral("SELECT number, taken, station, technician, log FROM unit_tests WHERE unit = ? ORDER BY number"));
  tests.addBindValue(static_cast<qlonglong>(record.unit.id));
  if (!tests.exec()) {
    why = db_->Why(tests.lastError());
    return std::nullopt;
  }
  while (tests.next())
    record.tests.push_back({tests.value(0).toInt(), QDateTime::fromMSecsSinceEpoch(tests.value(1).toLongLong()),
                            tests.value(2).toString(), tests.value(3).toString(),
                            RecordsDatabase::FromFreeText(tests.value(4))});
  return record;
}

RowResult UnitRecords::SetRow(UnitRow &row, const Station &who) {
  RowResult r;
  if (db_->ReadOnly()) {
    r.why = QStringLiteral("%1 can only be read").arg(db_->Where());
    return r;
  }
  if (!db_->Usable(r.why))
    return r;
  QSqlDatabase db = db_->Db();
  if (!db.transaction()) {
    r.why = db_->Why(db.lastError());
    return r;
  }
  auto fail = [&](const QString &why) {
    db.rollback();
    r.why = why;
    return r;
  };
  const qlonglong now = QDateTime::currentMSecsSinceEpoch();
  QSqlQuery q(db);
  // The update matches only while the stored version is still the one the caller read. With
  // row.version 4 and 4 stored, it writes and stores 5. If another station saved first, 5 is
  // stored, no row matches and the branch below reports a conflict.
  q.prepare(QStringLiteral("UPDATE unit_rows SET state = ?, note = ?, technician = ?, station = ?, written = ?, "
                           "version = version + 1 WHERE id = ? AND version = ?"));
  for (const QVariant &v : {QVariant(static_cast<int>(row.state)), db_->FreeText(row.note),
                            QVariant(Text(who.technician)), QVariant(Text(who.station)), QVariant(now),
                            QVariant(static_cast<qlonglong>(row.id)), QVariant(static_cast<qlonglong>(row.version))})
    q.addBindValue(v);
  if (!q.exec())
    return fail(db_->Why(q.lastError()));
  // No row matched, so either the version moved on or the row is gone, and the stored row tells
  // which. Nothing was written, so the transaction is only rolled back.
  if (q.numRowsAffected() == 0) {
    QSqlQuery theirs(db);
    theirs.prepare(QStringLiteral("SELECT %1 FROM unit_rows WHERE id = ?").arg(QLatin1String(kRowColumns)));
    theirs.addBindValue(static_cast<qlonglong>(row.id));
    if (!theirs.exec())
      return fail(db_->Why(theirs.lastError()));
    if (!theirs.next())
      return fail(QStringLiteral("the row is no longer in the unit's record"));
    r.theirs = RowFrom(theirs);
    // isNew is not stored, so theirs keeps the caller's flag.
    r.theirs->isNew = row.isNew;
    r.status = SaveResult::Status::Conflict;
    r.why = QStringLiteral("%1 at %2 changed this row since it was read")
                .arg(r.theirs->technician.isEmpty() ? QStringLiteral("someone") : r.theirs->technician,
                     r.theirs->station.isEmpty() ? QStringLiteral("another station") : r.theirs->station);
    theirs.finish();
    db.rollback();
    return r;
  }
  if (QString why; !db_->CountChange(why))
    return fail(why);
  if (!db.commit())
    return fail(db_->Why(db.lastError()));
  // The caller's row is brought up to what was stored, version 4 to 5 in the example above, so its
  // next save is made over the right version.
  row.version += 1;
  row.written = QDateTime::fromMSecsSinceEpoch(now);
  row.technician = who.technician;
  row.station = who.station;
  r.status = SaveResult::Status::Saved;
  return r;
}

} // namespace kelvo
