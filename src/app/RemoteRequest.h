// What a second start hands to the window already open for the user
// (`kelvo BOARD --report LOG` from a tester's script), on the wire between
// the two, and the client's side of that wire.
//
// The second process reads the report itself (it has the caller's standard
// input and file permissions) and sends the text; the window matches it,
// shows it, and answers with the exit status that the rows give, so that the
// script learns what a headless run would have told it.
//
// The wire is a stream socket: a request is a fixed magic line, then three
// fields, each a 4-byte big-endian length and its bytes (the board folder,
// the text, the source to show); the answer is one byte, the exit status.
// A peer that is not this very user is never talked to, on either side.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <string>

namespace kelvo {

struct FindResult;

struct RemoteRequest {
  std::string folder; // the board folder, absolute, as bytes; empty for the board shown
  std::string text;   // what to find, 8-bit (one byte a character), as the finder reads it
  std::string source; // what the panel says it came from (UTF-8)
};

// The most a request may carry: the report limit and some room.
inline constexpr std::int64_t kLongestRequest = (std::int64_t{128} << 20) + (std::int64_t{1} << 20);

QByteArray EncodeRequest(const RemoteRequest &request);
enum class Decoded { NeedMore, Whole, Bad };
// Reads a request from the start of `bytes`; Bad for anything that is not
// one (a wrong magic line, a field longer than allowed).
Decoded DecodeRequest(const QByteArray &bytes, RemoteRequest &request);

// The exit statuses of a request handed over, as a headless run gives them.
inline constexpr int kShownAllFound = 0;     // every row on the board
inline constexpr int kShownFailed = 1;       // the board did not load, or the window did not answer
inline constexpr int kShownMisuse = 2;       // a report that cannot be read
inline constexpr int kShownSomeMissing = 3;  // some rows are not on the board
inline constexpr int kShownNothingNamed = 4; // a text that named nothing

// The status `result` gives: some not on the board, else nothing named at
// all, else all found.
int ExitStatusOf(const FindResult &result);

// Where this user's window listens: a socket in the user's runtime folder.
QString LinkPath();

// Whether the peer of the connected Unix socket `fd` runs as this user.
bool PeerIsThisUser(int fd);

// The client's side: hands `request` to the window listening at `path` and
// waits up to `timeoutMs` for its answer.
struct HandOver {
  enum class Outcome {
    NoWindow, // nobody listens there, or somebody who is not this user: open a window
    Answered, // the window showed it; `status` is its answer
    NoAnswer  // the window took it but did not answer in time, or went away
  };
  Outcome outcome = Outcome::NoWindow;
  int status = kShownFailed;
  QString why; // for NoWindow (when refused) and NoAnswer
};
HandOver HandOverRequest(const std::string &path, const RemoteRequest &request, int timeoutMs);

} // namespace kelvo
