// Repair records per unit: a board design (the content digest the notes use)
// and a serial number. Each test's log of a unit adds the rows it found; each
// row carries its state (open, checked, repaired, no fault found), an
// optional note, who changed it where and when, and a version so that two
// stations never silently overwrite each other. A retest keeps the earlier
// states and marks the rows it found first.
//
// Kept in the same database as the design notes (RecordsDatabase): a SQLite
// file or a shared server. Every change is one transaction and counts up the
// database's change counter, which other stations poll.
#pragma once

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "notes/NotesStore.h"

namespace kelvo {

class RecordsDatabase;

enum class RowState : int { Open = 0, Checked = 1, Repaired = 2, NoFaultFound = 3 };

// "open", "checked", "repaired", "no fault found".
QString RowStateName(RowState state);

// What a found row is about: its kind as the find panel has it (a part, a
// pin, a nail, a net ...: the caller's own numbering) and its name as the
// files hold it (bytes).
struct UnitItem {
  int kind = 0;
  std::string name;
  bool operator==(const UnitItem &) const = default;
};

// Who makes a change, and at which station.
struct Station {
  QString station;    // the machine's name
  QString technician; // the account's user name
  static Station Here();
};

struct UnitRow {
  std::int64_t id = 0;
  UnitItem item;
  RowState state = RowState::Open;
  QString note;
  QString technician, station; // of the last change
  QDateTime written;           // of the last change
  std::int64_t version = 0;    // as last read; a change is saved only over it
  int firstTest = 0;           // the test (1 = the first log) that found it first
  int lastTest = 0;            // the latest test that found it
  bool isNew = false;          // found first by the unit's latest test, after an earlier one
};

struct UnitTest {
  int number = 0;
  QDateTime taken;
  QString station, technician;
  QString log; // the log's text as pasted or read
};

struct Unit {
  std::int64_t id = 0;
  QString board;
  QString serial;
  QDateTime firstSeen, lastSeen;
  QString station, technician; // of the latest test
  int tests = 0;               // how many logs were added
  int failures = 0;            // rows
  int done = 0;                // rows no longer open
};

struct UnitRecord {
  Unit unit;
  std::vector<UnitRow> rows;   // in the order they were found
  std::vector<UnitTest> tests; // oldest first
};

// What became of a row's change: as for a note (SaveResult), with the row
// as the other station left it on Conflict.
struct RowResult {
  SaveResult::Status status = SaveResult::Status::Failed;
  QString why;
  std::optional<UnitRow> theirs;
  bool Saved() const { return status == SaveResult::Status::Saved; }
};

class UnitRecords {
public:
  explicit UnitRecords(std::shared_ptr<RecordsDatabase> db);

  // Adds a test of the unit `serial` of `board`: its log and the rows it
  // found. A new unit is made; rows found before keep their states (and now
  // count as found by this test too); rows not found before are added open
  // and marked new. The record afterwards, or null with `why` (a serial that
  // is empty or holds a NUL or line break, a server that went away, ...).
  std::optional<UnitRecord> AddTest(const QString &board, const QString &serial, const std::vector<UnitItem> &found,
                                    const QString &log, const Station &who, QString &why);

  // The units seen on `board`, newest first, whose serial holds `filter`
  // (ignoring case of ASCII letters; all when empty); at most `limit`.
  std::optional<std::vector<Unit>> Units(const QString &board, const QString &filter, int limit, QString &why);

  // A unit's whole record; nullopt with `why` empty when there is no such unit.
  std::optional<UnitRecord> Record(const QString &board, const QString &serial, QString &why);

  // Saves the row's state and note, over the version it carries: Conflict
  // (with theirs) when another station changed it since it was read. On
  // success the row's version, time, technician and station are updated.
  RowResult SetRow(UnitRow &row, const Station &who);

private:
  std::shared_ptr<RecordsDatabase> db_;
};

} // namespace kelvo
