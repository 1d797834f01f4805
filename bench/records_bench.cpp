// Unit records at a repair shop's size: 100,000 units of one design with
// 1,000,000 rows, on a SQLite file and, when KELVO_BENCH_PG_DIR names the
// socket folder of a server (tests/support/pg-server.sh start DIR), on
// PostgreSQL: a unit's record opened, one row's state saved, the Units
// tab's filter (in the store, and in memory as the tab runs it).
#include <benchmark/benchmark.h>

#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "notes/RecordsDatabase.h"
#include "notes/UnitRecords.h"
#include "ui/panels/units/UnitsTab.h"

namespace kelvo {
namespace {

// Builds, once per backend, a shop of 100,000 units with ten rows each, filled by the database's
// own SQL in one transaction, then times four things on it: opening a unit's record, saving one
// row's state, the store's serial filter and the Units tab's in-memory filter. Shop hands every
// benchmark of a backend the same FullShop, and Skip must run first in each, since it turns a
// missing server or a failed open into a skipped run. SerialOf rebuilds the serials the fill
// wrote, so any unit can be named.
constexpr int kUnits = 100000;
constexpr int kRowsPerUnit = 10;

struct FullShop {
  QTemporaryDir dir;
  std::shared_ptr<RecordsDatabase> db;
  std::unique_ptr<UnitRecords> units;

  // units stays null whenever an Open fails, and that null is what Skip reads; the temporary
  // folder holds the SQLite file.
  explicit FullShop(bool server) {
    QString why, location = dir.filePath(QStringLiteral("records.sqlite"));
    if (server) {
      location =
          QStringLiteral("postgresql:///kelvo?host=%1&user=kelvo").arg(qEnvironmentVariable("KELVO_BENCH_PG_DIR"));
      // A first connection drops and remakes the public schema, so rows from an earlier run cannot
      // add to the counts; the second Open below then works on the emptied schema.
      auto reset = RecordsDatabase::Open(location, why);
      if (!reset)
        return;
      QSqlDatabase raw = reset->Db();
      QSqlQuery q(raw);
      // Keeps the server's notices about what the cascading drop removes out of the output.
      q.exec(QStringLiteral("SET client_min_messages = warning"));
      q.exec(QStringLiteral("DROP SCHEMA public CASCADE"));
      q.exec(QStringLiteral("CREATE SCHEMA public"));
    }
    db = RecordsDatabase::Open(location, why);
    if (!db)
      return;
    QSqlDatabase raw = db->Db();
    QSqlQuery q(raw);
    // Filled by the database itself: the setup is not what is measured.
    const QStringList fill =
        server
            ? QStringList{QStringLiteral("INSERT INTO units(board, serial, first_seen, last_seen, station, "
                                         "technician, tests, version) SELECT 'bench', 'SN' || lpad(i::text, 7, "
                                         "'0'), i, i, 'bench-1', 'ana', 1, 1 FROM generate_series(1, %1) i"),
                          QStringLiteral(
                              "INSERT INTO unit_tests(unit, number, taken, station, technician, log) "
                              "SELECT i, 1, i, 'bench-1', 'ana', 'log'::bytea FROM generate_series(1, %1) i"),
                          QStringLiteral("INSERT INTO unit_rows(unit, item_kind, item_name, state, note, technician, "
                                         "station, written, version, first_test, last_test) SELECT i / %2 + 1, 1, "
                                         "convert_to('R' || (i % %2), 'UTF8'), 0, ''::bytea, 'ana', 'bench-1', i, "
                                         "1, 1, 1 FROM generate_series(0, %1 * %2 - 1) i"),
                          QStringLiteral("ANALYZE")}
            : QStringList{
                  QStringLiteral(
                      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE "
                      "i < %1) INSERT INTO units(board, serial, first_seen, last_seen, station, "
                      "technician, tests, version) SELECT 'bench', 'SN' || substr('0000000' || i, -7, 7), i, i, "
                      "'bench-1', 'ana', 1, 1 FROM n"),
                  QStringLiteral("INSERT INTO unit_tests(unit, number, taken, station, technician, log) "
                                 "SELECT id, 1, id, 'bench-1', 'ana', 'log' FROM units"),
                  QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE "
                                 "i < %1 * %2 - 1) INSERT INTO unit_rows(unit, item_kind, item_name, "
                                 "state, note, technician, station, written, version, first_test, "
                                 "last_test) SELECT i / %2 + 1, 1, CAST('R' || (i % %2) AS BLOB), 0, '', "
                                 "'ana', 'bench-1', i, 1, 1, 1 FROM n"),
                  QStringLiteral("ANALYZE")};
    // One transaction for all four statements; the closing ANALYZE gives the planner statistics on
    // the filled tables.
    raw.transaction();
    for (const QString &sql : fill)
      if (!q.exec(sql.arg(kUnits).arg(kRowsPerUnit))) {
        std::fprintf(stderr, "fill: %s\n", qPrintable(q.lastError().text()));
        // A failed fill ends the whole run rather than timing a half-filled shop.
        std::abort();
      }
    raw.commit();
    units = std::make_unique<UnitRecords>(db);
  }
};

// Each backend's shop is made at its first use and kept for the process, so the fill is paid once
// per backend, not once per benchmark.
FullShop &Shop(bool server) {
  static std::unique_ptr<FullShop> file, pg;
  std::unique_ptr<FullShop> &shop = server ? pg : file;
  if (!shop)
    shop = std::make_unique<FullShop>(server);
  return *shop;
}

bool Skip(benchmark::State &st, bool server) {
  // Checked before Shop, so without the variable no connection to a server is tried.
  if (server && qEnvironmentVariableIsEmpty("KELVO_BENCH_PG_DIR")) {
    st.SkipWithError("no server: set KELVO_BENCH_PG_DIR");
    return true;
  }
  if (!Shop(server).units) {
    st.SkipWithError("the records could not be made");
    return true;
  }
  return false;
}

// SN and seven zero-padded digits, as the fill writes them: 42 gives SN0000042.
QString SerialOf(int k) { return QStringLiteral("SN%1").arg(k, 7, 10, QLatin1Char('0')); }

// A unit's record, of a unit picked across the whole range.
void BM_UnitRecordOpen(benchmark::State &st) {
  const bool server = st.range(0) != 0;
  if (Skip(st, server))
    return;
  int k = 0;
  for (auto _ : st) {
    // 7919 shares no factor with 100,000, so k visits every unit once before repeating, far apart
    // each step: 7919, 15838 and so on; the serial is k + 1 because the fill numbered units from
    // 1.
    k = (k + 7919) % kUnits;
    QString why;
    const std::optional<UnitRecord> r = Shop(server).units->Record(QStringLiteral("bench"), SerialOf(k + 1), why);
    // Every unit was given kRowsPerUnit rows, so any other count means a wrong read.
    if (!r || r->rows.size() != kRowsPerUnit)
      st.SkipWithError("the record was not read");
  }
}
BENCHMARK(BM_UnitRecordOpen)->Arg(0)->Arg(1)->ArgName("server")->Unit(benchmark::kMillisecond);

// One row's state saved, on disk (or committed on the server) when it returns.
void BM_RowStateSave(benchmark::State &st) {
  const bool server = st.range(0) != 0;
  if (Skip(st, server))
    return;
  QString why;
  std::optional<UnitRecord> r = Shop(server).units->Record(QStringLiteral("bench"), SerialOf(4242), why);
  if (!r) {
    st.SkipWithError("no record");
    return;
  }
  // Unit 4242 has ten rows from the fill, so index 3 exists.
  UnitRow row = r->rows[3];
  const Station here{QStringLiteral("bench-1"), QStringLiteral("ana")};
  for (auto _ : st) {
    // Switching between two states makes each save a real change of the row.
    row.state = row.state == RowState::Checked ? RowState::Repaired : RowState::Checked;
    if (!Shop(server).units->SetRow(row, here).Saved())
      st.SkipWithError("the row was not saved");
  }
}
BENCHMARK(BM_RowStateSave)->Arg(0)->Arg(1)->ArgName("server")->Unit(benchmark::kMillisecond);

// The Units tab's filter: the first 200 units whose serial holds what is typed.
void BM_UnitsFilter(benchmark::State &st) {
  const bool server = st.range(0) != 0;
  if (Skip(st, server))
    return;
  for (auto _ : st) {
    QString why;
    // SN0042000 to SN0042999 alone are 1,000 serials holding 0042, so the limit of 200 is always
    // reached.
    if (!Shop(server).units->Units(QStringLiteral("bench"), QStringLiteral("0042"), 200, why))
      st.SkipWithError("the units were not listed");
  }
}
BENCHMARK(BM_UnitsFilter)->Arg(0)->Arg(1)->ArgName("server")->Unit(benchmark::kMillisecond);

// The Units tab's filter as it runs: the whole list in memory (read once,
// off the window thread), one keystroke narrowing 100,000 units.
void BM_UnitsTabKeystroke(benchmark::State &st) {
  // Serials run downward, SN0100000 first and SN0000001 last; only serial and station are set.
  std::vector<Unit> all(kUnits);
  for (int k = 0; k < kUnits; ++k) {
    all[static_cast<std::size_t>(k)].serial = SerialOf(kUnits - k);
    all[static_cast<std::size_t>(k)].station = QStringLiteral("bench-1");
  }
  UnitsModel model;
  model.Set(std::move(all));
  const QStringList typed = {QStringLiteral("0"), QStringLiteral("00"), QStringLiteral("004"), QStringLiteral("0042"),
                             QStringLiteral("sn00421")};
  std::size_t i = 0;
  for (auto _ : st) {
    // Each string extends the one before, as keystrokes narrow the list, until the cycle wraps
    // back to a single 0.
    model.SetFilter(typed[static_cast<qsizetype>(i++ % static_cast<std::size_t>(typed.size()))]);
    benchmark::DoNotOptimize(model.rowCount());
  }
}
BENCHMARK(BM_UnitsTabKeystroke)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kelvo
