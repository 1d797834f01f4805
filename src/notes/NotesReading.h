// A board's notes read away from the window: in the calling thread, through a
// connection of its own to the records (a Qt SQL connection serves only the
// thread that made it), closed again before it returns.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "notes/NotesStore.h"

namespace kelvo {

// What one read brought back.
struct NotesRead {
  // The identity of the board (its files' digest); empty when its files
  // cannot be read, and then nothing else was read.
  QString board;
  // The records' change count taken before the notes were read: a change
  // that comes in between is read at the next poll.
  std::optional<std::int64_t> count;
  std::optional<std::vector<Note>> notes; // newest first; none when the read failed
  QString why;                            // why the read failed
  // The records could not be reached (a server gone): what was read before
  // stays on show.
  bool unreachable = false;
};

// The notes of the board in `folder` kept at `location` (see
// RecordsDatabase::Open). `board` is the board's identity when it is known
// already; otherwise it is worked out from the folder's files here.
NotesRead ReadNotes(const QString &location, const std::string &folder, const QString &board);

} // namespace kelvo
