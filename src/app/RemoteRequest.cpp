/*
 * Turns a request into wire bytes, reads them back on the window's side, and carries a request
 * over as the client. PiecesOf splits a request into the bytes before its text and the bytes after
 * it. EncodeRequest joins those pieces, while HandOverRequest sends them one after another from
 * where they lie. DecodeRequest works on whatever has arrived so far and says whether more is
 * needed, so the server can call it again after each read. HandOverRequest connects, checks the
 * peer's user, sends under one shared deadline and reads back a single status byte.
 */
#include "app/RemoteRequest.h"

#include <QDir>
#include <QStandardPaths>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <string_view>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "search/Find.h"

namespace kelvo {

namespace {

// The trailing newline belongs to the magic, so DecodeRequest needs every byte of it before it
// reads any length.
const QByteArray kMagic = QByteArrayLiteral("kelvo-request 1\n");

// The most each field may hold: a path, the text, a file's name and time.
constexpr std::int64_t kLongestField[3] = {std::int64_t{1} << 16, kLongestRequest, std::int64_t{1} << 12};

// Only the low 32 bits of `size` are written, most significant byte first: a size of 300 (0x12C)
// gives the bytes 0, 0, 1, 44.
void PutLength(QByteArray &out, std::size_t size) {
  const auto n = static_cast<std::uint32_t>(size);
  const char length[4] = {static_cast<char>(n >> 24), static_cast<char>(n >> 16), static_cast<char>(n >> 8),
                          static_cast<char>(n)};
  out.append(length, 4);
}

void PutField(QByteArray &out, const std::string &field) {
  PutLength(out, field.size());
  out.append(field.data(), static_cast<qsizetype>(field.size()));
}

// A request as what goes before its text, the text, and what goes after:
// sent as they stand, a report of 100 MB is not copied once more to join
// them.
struct Pieces {
  QByteArray before, after;
};
// The text's length goes into the first piece, but its bytes do not, so a caller can send or join
// them from the request itself.
Pieces PiecesOf(const RemoteRequest &request) {
  Pieces p{kMagic, {}};
  PutField(p.before, request.folder);
  PutLength(p.before, request.text.size());
  PutField(p.after, request.source);
  return p;
}

} // namespace

QByteArray EncodeRequest(const RemoteRequest &request) {
  const Pieces p = PiecesOf(request);
  return p.before + QByteArray::fromRawData(request.text.data(), static_cast<qsizetype>(request.text.size())) + p.after;
}

Decoded DecodeRequest(const QByteArray &bytes, RemoteRequest &request) {
  // A short prefix is compared with the same length of the magic, so a wrong stream is Bad at once
  // instead of NeedMore: "kelvo-x" is Bad after seven bytes.
  const qsizetype magic = std::min(bytes.size(), kMagic.size());
  if (bytes.left(magic) != kMagic.left(magic))
    return Decoded::Bad;
  if (bytes.size() < kMagic.size())
    return Decoded::NeedMore;
  std::string *fields[3] = {&request.folder, &request.text, &request.source};
  qsizetype at = kMagic.size();
  for (int f = 0; f < 3; ++f) {
    if (bytes.size() - at < 4)
      return Decoded::NeedMore;
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData() + at);
    // Built in 64 bits, so a top byte of 0x80 or more stays positive for the limit check: the
    // bytes 0, 1, 0, 0 give 65536, the most a folder may hold.
    const std::int64_t n = (std::int64_t{p[0]} << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
    // The limit is checked before any of the field's bytes are awaited, so a huge length is Bad at
    // once instead of making the server buffer up to it.
    if (n > kLongestField[f])
      return Decoded::Bad;
    at += 4;
    if (bytes.size() - at < n)
      return Decoded::NeedMore;
    fields[f]->assign(bytes.constData() + at, static_cast<std::size_t>(n));
    at += static_cast<qsizetype>(n);
  }
  // Bytes left over after the source field make the request Bad, since a connection carries only
  // one request.
  return at == bytes.size() ? Decoded::Whole : Decoded::Bad;
}

// The order matters: any row not on the board gives 3 even when other rows were found, and only
// after that does an empty row list give 4.
int ExitStatusOf(const FindResult &result) {
  if (result.counts.notOnBoard > 0)
    return kShownSomeMissing;
  if (result.rows.empty())
    return kShownNothingNamed;
  return kShownAllFound;
}

QString LinkPath() {
  QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (folder.isEmpty())
    folder = QDir::tempPath();
  return folder + QStringLiteral("/kelvo-window");
}

bool PeerIsThisUser(int fd) {
  ucred peer{};
  socklen_t size = sizeof peer;
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || size != sizeof peer)
    return false;
  return peer.uid == ::geteuid();
}

HandOver HandOverRequest(const std::string &path, const RemoteRequest &request, int timeoutMs) {
  HandOver result;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // sun_path needs room for a terminating zero, so a path of exactly its size is refused;
  // `address` was zeroed, so the copy below ends terminated.
  if (path.empty() || path.size() >= sizeof address.sun_path)
    return result;
  std::memcpy(address.sun_path, path.data(), path.size());
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0)
    return result;
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  // No socket, or one that nobody listens on any more (a window that
  // crashed): no window.
  if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0)
    return result;
  // A socket put there by someone else must not see what this user's
  // tester found, nor tell the script anything.
  if (!PeerIsThisUser(fd)) {
    result.why = QStringLiteral("the window listening there is not this user's");
    return result;
  }
  // Talked to from now on; whatever goes wrong is the open window's.
  result.outcome = HandOver::Outcome::NoAnswer;
  // Sending and waiting for the answer share one deadline. With a timeout of 0, as Serve's probe
  // passes, the first wait fails at once, after the peer check.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  auto wait = [&](short events) {
    for (;;) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0)
        return false;
      pollfd p{fd, events, 0};
      const int n = ::poll(&p, 1, static_cast<int>(left.count()));
      if (n > 0)
        return true;
      if (n < 0 && errno != EINTR)
        return false;
    }
  };
  const Pieces pieces = PiecesOf(request);
  const std::string_view parts[3] = {
      std::string_view(pieces.before.constData(), static_cast<std::size_t>(pieces.before.size())), request.text,
      std::string_view(pieces.after.constData(), static_cast<std::size_t>(pieces.after.size()))};
  for (const std::string_view bytes : parts) {
    for (std::size_t sent = 0; sent < bytes.size();) {
      if (!wait(POLLOUT)) {
        result.why = QStringLiteral("the open window did not take the request");
        return result;
      }
      // MSG_NOSIGNAL turns a closed peer into an error instead of SIGPIPE. MSG_DONTWAIT keeps a
      // full buffer from blocking past the deadline, and its EAGAIN loops back to wait.
      const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n < 0 && (errno == EINTR || errno == EAGAIN))
        continue;
      if (n <= 0) {
        result.why = QStringLiteral("the open window went away");
        return result;
      }
      sent += static_cast<std::size_t>(n);
    }
  }
  unsigned char status = 0;
  for (;;) {
    if (!wait(POLLIN)) {
      result.why = QStringLiteral("the open window did not answer");
      return result;
    }
    const ssize_t n = ::recv(fd, &status, 1, MSG_DONTWAIT);
    if (n < 0 && (errno == EINTR || errno == EAGAIN))
      continue;
    if (n != 1) {
      result.why = QStringLiteral("the open window went away without answering");
      return result;
    }
    break;
  }
  // Only here is `status` set; every earlier return keeps kShownFailed.
  result.outcome = HandOver::Outcome::Answered;
  result.status = status;
  return result;
}

} // namespace kelvo
