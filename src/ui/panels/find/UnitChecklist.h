// The unit on the bench as a checklist: its failures (the found rows of the
// logs pasted for it), each with a state and a note kept in the records, the
// progress, and which rows the latest log found first. A unit is the board
// design (its content digest, as the notes use) and a serial number.
//
// The records come from the notes' own connection (one database for design
// notes and units), asked for at first use; the board's identity likewise.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "notes/UnitRecords.h"
#include "search/Find.h"

namespace kelvo {

class RecordsDatabase;

class UnitChecklist : public QObject {
  Q_OBJECT

public:
  using DatabaseOf = std::function<std::shared_ptr<RecordsDatabase>()>;
  using BoardOf = std::function<QString()>;
  UnitChecklist(DatabaseOf database, BoardOf board, QObject *parent = nullptr);

  // The unit's serial; empty while none is set.
  const QString &Serial() const { return serial_; }
  // Sets the unit and reads its record (none yet for a unit never seen);
  // an empty serial sets none. False, with why, when the records fail.
  bool SetUnit(const QString &serial, QString &why);
  // A log's found rows added to the unit's record as its next test.
  bool AddTest(const FindResult &result, const QString &log, QString &why);
  // The record as read last; null for none.
  const UnitRecord *Record() const { return record_ ? &*record_ : nullptr; }

  // The record's row for a found row (by kind and the board's name); null
  // when the unit has none.
  const UnitRow *RowFor(const FindRow &row) const;
  // A row's new state and note saved over the version read. On Conflict
  // the record keeps their row.
  RowResult SetRow(const FindRow &row, RowState state, const QString &note);
  // Rows, and those no longer open.
  int Total() const;
  int Done() const;

  // The item of a found row as the records key it.
  static UnitItem ItemOf(const FindRow &row);

signals:
  void Changed();

private:
  UnitRecords *Records(QString &why);

  DatabaseOf database_;
  BoardOf board_;
  std::unique_ptr<UnitRecords> records_;
  std::shared_ptr<RecordsDatabase> db_;
  QString serial_;
  std::optional<UnitRecord> record_;
};

} // namespace kelvo
