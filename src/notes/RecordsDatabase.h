// The database that holds the records (design notes, unit records): a SQLite
// file on this station, opened, journaled and brought up to this program's
// schema; the stores on top of it only read and write rows.
//
// A file the account may only read is still read with its write-ahead
// journal: a note saved just before the program died lives only there. When
// the journal cannot be used in place (a folder that cannot be written holds
// no shared-memory index), the file and its journal are read from a private
// copy, so nothing saved is hidden and nothing beside the file is changed.
#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <memory>

class QTemporaryDir;

namespace kelvo {

enum class RecordsBackend { SQLite, PostgreSQL };

class RecordsDatabase {
public:
  static constexpr int kSchemaVersion = 3;

  // Opens (creating it and its folder when missing) the SQLite file at
  // `path` and brings its schema up to date. A file that is not a database
  // is moved aside and a new one started; `note` then says where it went.
  // Null, with `why` in plain words, when records cannot be kept there.
  static std::unique_ptr<RecordsDatabase> OpenFile(const QString &path, QString &why, QString *note = nullptr);
  ~RecordsDatabase();
  RecordsDatabase(const RecordsDatabase &) = delete;
  RecordsDatabase &operator=(const RecordsDatabase &) = delete;

  QSqlDatabase Db() const { return QSqlDatabase::database(connection_, false); }
  RecordsBackend Backend() const { return backend_; }
  // True when nothing can be saved: shown, never written.
  bool ReadOnly() const { return readOnly_; }
  // Where the records are, for messages: the file's path.
  QString Where() const { return where_; }

  // A SQLite file brought up to `version` of the schema and no further: how
  // an older program left it. For tests of the migrations.
  static bool CreateFileAtVersion(const QString &path, int version, QString &why);

private:
  RecordsDatabase(RecordsBackend backend, QString where, QString connection, bool readOnly);

  RecordsBackend backend_;
  QString where_;
  QString connection_;
  bool readOnly_;
  std::unique_ptr<QTemporaryDir> copy_; // the private copy a read-only file with a journal is read from
};

// A database error in plain words: what it means for the user first ("the
// disk is full", "held by another program (locked)"), the driver's text after.
QString PlainWhy(const QSqlError &error);

// A fresh connection name for Qt SQL.
QString NewConnectionName();

} // namespace kelvo
