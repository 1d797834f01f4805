/*
 * Reads one board's notes: the board is named by its digest, then the records location is parsed,
 * opened and checked, and each failure returns early with its reason.
 */
#include "notes/NotesReading.h"

#include <memory>

#include "notes/RecordsDatabase.h"

namespace kelvo {

NotesRead ReadNotes(const QString &location, const std::string &folder, const QString &board) {
  NotesRead read;
  QString why;
  read.board = board.isEmpty() ? BoardDigest(folder, why) : board;
  if (read.board.isEmpty())
    return read;
  const std::optional<RecordsLocation> where = ParseRecordsLocation(location, why);
  std::shared_ptr<RecordsDatabase> db = where ? RecordsDatabase::Open(location, why) : nullptr;
  if (!db) {
    read.why = why;
    // Only a PostgreSQL location that fails to open counts as unreachable.
    read.unreachable = where && where->backend == RecordsBackend::PostgreSQL;
    return read;
  }
  // A change count of zero also fails, as no answer.
  if (!db->Usable(why) || !(read.count = db->ChangeCount(why))) {
    read.why = why.isEmpty() ? QStringLiteral("no answer") : why;
    read.unreachable = true;
    return read;
  }
  read.notes = NotesStore(db).Notes(read.board, why);
  if (!read.notes)
    read.why = why;
  return read;
}

} // namespace kelvo
