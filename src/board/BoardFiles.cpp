#include "board/BoardFiles.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>
#include <tuple>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelvo {
namespace {

// Field codecs by type: little-endian integers and doubles, short strings as a
// length byte and their capacity in characters.
void Get(const std::uint8_t *p, std::uint8_t &v) { v = p[0]; }
void Get(const std::uint8_t *p, std::uint16_t &v) { v = static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

void Get(const std::uint8_t *p, std::uint32_t &v) {
  v = static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
      (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

void Get(const std::uint8_t *p, double &d) {
  std::uint64_t bits = 0;
  for (int i = 7; i >= 0; --i)
    bits = (bits << 8) | p[i];
  std::memcpy(&d, &bits, sizeof d);
}

// A length byte above the capacity is cut to the capacity.
template <std::size_t N> void Get(const std::uint8_t *p, ShortStr<N> &s) {
  s.Len = p[0] > N ? static_cast<std::uint8_t>(N) : p[0];
  std::memcpy(s.Ch, p + 1, s.Len);
}

void Put(std::uint8_t *p, std::uint8_t v) { p[0] = v; }

void Put(std::uint8_t *p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}

void Put(std::uint8_t *p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i)
    p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

void Put(std::uint8_t *p, double d) {
  std::uint64_t bits;
  std::memcpy(&bits, &d, sizeof bits);
  for (int i = 0; i < 8; ++i)
    p[i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

template <std::size_t N> void Put(std::uint8_t *p, const ShortStr<N> &s) {
  p[0] = s.Len;
  std::memcpy(p + 1, s.Ch, s.Len);
}

// One field of a record: its byte offset and the member it fills. Bytes that
// no field names are reserved.
template <typename Record, typename T> struct Field {
  std::size_t offset;
  T Record::*member;
};

template <typename Record> struct Fields;

template <> struct Fields<Nail> {
  static constexpr auto kTable = std::make_tuple(
      Field<Nail, std::uint16_t>{0, &Nail::Number}, Field<Nail, double>{8, &Nail::X}, Field<Nail, double>{16, &Nail::Y},
      Field<Nail, SideStr>{24, &Nail::Side}, Field<Nail, std::uint8_t>{26, &Nail::Color});
};

template <> struct Fields<Pin> {
  static constexpr auto kTable =
      std::make_tuple(Field<Pin, NameStr>{0, &Pin::Part}, Field<Pin, SideStr>{7, &Pin::Side},
                      Field<Pin, std::uint16_t>{10, &Pin::PinNo}, Field<Pin, double>{16, &Pin::X},
                      Field<Pin, double>{24, &Pin::Y}, Field<Pin, NetStr>{32, &Pin::Net},
                      Field<Pin, std::uint32_t>{68, &Pin::Probe}, Field<Pin, std::uint8_t>{72, &Pin::Color});
};

template <> struct Fields<PartBox> {
  static constexpr auto kTable =
      std::make_tuple(Field<PartBox, NameStr>{0, &PartBox::Name}, Field<PartBox, SideStr>{7, &PartBox::Side},
                      Field<PartBox, double>{16, &PartBox::X1}, Field<PartBox, double>{24, &PartBox::Y1},
                      Field<PartBox, double>{32, &PartBox::X2}, Field<PartBox, double>{40, &PartBox::Y2},
                      Field<PartBox, std::uint8_t>{48, &PartBox::Color});
};

template <> struct Fields<OutlinePoint> {
  static constexpr auto kTable = std::make_tuple(Field<OutlinePoint, SideStr>{0, &OutlinePoint::Side},
                                                 Field<OutlinePoint, double>{8, &OutlinePoint::X},
                                                 Field<OutlinePoint, double>{16, &OutlinePoint::Y});
};

} // namespace

template <typename Record> Record DecodeRecord(const std::uint8_t *rec) {
  Record r;
  std::apply([&](const auto &...f) { (Get(rec + f.offset, r.*(f.member)), ...); }, Fields<Record>::kTable);
  return r;
}

template <typename Record> RecordBytes<Record> EncodeRecord(const Record &r) {
  RecordBytes<Record> bytes{};
  std::apply([&](const auto &...f) { (Put(bytes.data() + f.offset, r.*(f.member)), ...); }, Fields<Record>::kTable);
  return bytes;
}

template Nail DecodeRecord<Nail>(const std::uint8_t *);
template Pin DecodeRecord<Pin>(const std::uint8_t *);
template PartBox DecodeRecord<PartBox>(const std::uint8_t *);
template OutlinePoint DecodeRecord<OutlinePoint>(const std::uint8_t *);
template RecordBytes<Nail> EncodeRecord<Nail>(const Nail &);
template RecordBytes<Pin> EncodeRecord<Pin>(const Pin &);
template RecordBytes<PartBox> EncodeRecord<PartBox>(const PartBox &);
template RecordBytes<OutlinePoint> EncodeRecord<OutlinePoint>(const OutlinePoint &);

namespace {

// An open file descriptor, closed when it goes.
class Fd {
public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0)
      ::close(fd_);
  }
  Fd(const Fd &) = delete;
  Fd &operator=(const Fd &) = delete;
  int get() const { return fd_; }
  void reset(int fd) {
    if (fd_ >= 0)
      ::close(fd_);
    fd_ = fd;
  }
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

private:
  int fd_;
};

std::string OpenProblem(int err) {
  switch (err) {
  case ENOENT:
  case ENOTDIR:
    return "missing";
  case EACCES:
  case EPERM:
    return "unreadable (permission denied)";
  case ENXIO: // a socket, or a device without its driver
  case ENODEV:
    return "not a regular file";
  default:
    return std::string("unreadable (") + std::strerror(err) + ")";
  }
}

// Opens `folder` to look names up in it (O_PATH: searching it is all that is
// asked, not reading its list), however long its path: a path past the
// system's limit is walked a few names at a time, each step opened relative
// to the one before. -1 with errno set when it cannot be had. An empty path
// is the working folder.
int OpenFolder(const std::string &folder) {
  constexpr int kFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;
  if (folder.size() < PATH_MAX)
    return ::open(folder.empty() ? "." : folder.c_str(), kFlags);
  Fd at(::open(folder.front() == '/' ? "/" : ".", kFlags));
  if (at.get() < 0)
    return -1;
  std::size_t pos = 0;
  for (;;) {
    while (pos < folder.size() && folder[pos] == '/')
      ++pos;
    if (pos == folder.size())
      break;
    // Whole names from `pos` on, as many as stay under the limit.
    std::size_t end = std::min(folder.find('/', pos), folder.size());
    while (end < folder.size()) {
      const std::size_t next = std::min(folder.find('/', end + 1), folder.size());
      if (next - pos >= PATH_MAX)
        break;
      end = next;
    }
    const int fd = ::openat(at.get(), folder.substr(pos, end - pos).c_str(), kFlags);
    if (fd < 0)
      return -1;
    at.reset(fd);
    pos = end;
  }
  return at.release();
}

// A board folder opened once; its five files are opened relative to it.
struct OpenedFolder {
  explicit OpenedFolder(const std::string &path) : fd(OpenFolder(path)), error(fd.get() < 0 ? errno : 0) {}
  Fd fd;
  int error;
};

// Reads up to `n` bytes through `read`, going on after interrupted or partial
// reads; returns how many arrived, or -1 with errno set.
std::ptrdiff_t ReadFully(const ReadBytes &read, int fd, std::uint8_t *buf, std::size_t n) {
  std::size_t got = 0;
  while (got < n) {
    const std::ptrdiff_t r = read(fd, buf + got, n - got);
    if (r < 0) {
      if (errno == EINTR)
        continue;
      return -1;
    }
    if (r == 0)
      break;
    got += static_cast<std::size_t>(r);
  }
  return static_cast<std::ptrdiff_t>(got);
}

// Exactly `n` bytes, or the reason they cannot be had.
bool ReadExactly(const ReadBytes &read, int fd, std::uint8_t *buf, std::size_t n, std::string &problem) {
  const std::ptrdiff_t got = ReadFully(read, fd, buf, n);
  if (got < 0) {
    problem = OpenProblem(errno);
    return false;
  }
  if (static_cast<std::size_t>(got) != n) {
    problem = "cut short while it was read";
    return false;
  }
  return true;
}

// A data file opened and checked, its bytes not read yet.
struct CheckedFile {
  Fd fd{-1};
  std::size_t bytes = 0; // how many to read
};

// Opens one data file and checks it, or says why it cannot be had. The file is
// opened without blocking (a FIFO would otherwise wait for a writer forever)
// and checked through the opened descriptor, so nothing can swap the file
// between the check and the read. `recordSize` and `capacity` bound the size
// before anything is read; a capacity of 0 means "only the first record".
bool OpenChecked(const OpenedFolder &folder, const char *name, std::size_t recordSize, std::size_t capacity,
                 CheckedFile &file, std::string &problem) {
  if (folder.fd.get() < 0) {
    problem = OpenProblem(folder.error);
    return false;
  }
  const int fd = ::openat(folder.fd.get(), name, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    problem = OpenProblem(errno);
    return false;
  }
  file.fd.reset(fd);
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    problem = OpenProblem(errno);
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    problem = "not a regular file";
    return false;
  }
  const auto size = static_cast<std::uint64_t>(st.st_size);
  if (capacity == 0) {
    if (size < recordSize) {
      problem = "shorter than " + std::to_string(recordSize) + " bytes (" + std::to_string(size) + " bytes)";
      return false;
    }
    file.bytes = recordSize;
    return true;
  }
  if (size % recordSize != 0) {
    problem = "size " + std::to_string(size) + " bytes is not a whole number of " + std::to_string(recordSize) +
              "-byte records";
    return false;
  }
  if (size / recordSize > capacity) {
    problem = "holds " + std::to_string(size / recordSize) + " records, more than the " + std::to_string(capacity) +
              " the format holds";
    return false;
  }
  // A record file must end where its size says. Files of /proc and the like
  // call themselves regular with a size of 0 and still deliver bytes: one
  // byte asked for past the end, without moving the read position, tells.
  std::uint8_t extra = 0;
  ssize_t more = 0;
  do
    more = ::pread(fd, &extra, 1, static_cast<off_t>(size));
  while (more < 0 && errno == EINTR);
  if (more < 0) {
    problem = OpenProblem(errno);
    return false;
  }
  if (more > 0) {
    problem = "not a regular file (it holds more than its size says)";
    return false;
  }
  file.bytes = static_cast<std::size_t>(size);
  return true;
}

// The records of a checked file, read through `buffer` a few hundred at a time
// and decoded straight into slots 1..n, then the count; slots past n keep what
// they held. False with the reason when a read fails or the file is no longer
// what was checked: then some slots may already hold new records.
template <typename Record, std::size_t Cap>
bool TakeRecords(const CheckedFile &file, const ReadBytes &read, std::uint8_t *buffer, std::size_t bufferSize,
                 SlotArray<Record, Cap> &slots, std::uint16_t &count, std::string &problem) {
  constexpr std::size_t kSize = kRecordSize<Record>;
  const std::size_t chunk = bufferSize / kSize * kSize;
  std::size_t slot = 1;
  for (std::size_t left = file.bytes; left > 0;) {
    const std::size_t n = std::min(left, chunk);
    if (!ReadExactly(read, file.fd.get(), buffer, n, problem))
      return false;
    for (std::size_t at = 0; at < n; at += kSize)
      slots[slot++] = DecodeRecord<Record>(buffer + at);
    left -= n;
  }
  std::uint8_t extra = 0;
  const std::ptrdiff_t more = ReadFully(read, file.fd.get(), &extra, 1);
  if (more != 0) {
    problem = more < 0 ? OpenProblem(errno) : "changed while it was read (it holds more than its size said)";
    return false;
  }
  count = static_cast<std::uint16_t>(file.bytes / kSize);
  return true;
}

// The one buffer a load reads through: below the size for which the allocator
// maps memory of its own from the system (and hands it back when freed), so
// it comes from the heap and a later load gets the same pages again. A whole
// copy of each file (2 MB of pins) was fresh pages to fault in on every load.
constexpr std::size_t kReadBufferSize = 64 * 1024;

} // namespace

std::string LoadReport::Text() const {
  std::string text;
  for (const FileProblem &p : problems) {
    if (!text.empty())
      text += '\n';
    text += p.file + ": " + p.reason;
  }
  return text;
}

LoadReport LoadBoardFiles(BoardState &s, const std::string &folder) {
  return LoadBoardFiles(s, folder,
                        [](int fd, std::uint8_t *buf, std::size_t n) -> std::ptrdiff_t { return ::read(fd, buf, n); });
}

LoadReport LoadBoardFiles(BoardState &s, const std::string &folder, const ReadBytes &read) {
  LoadReport report;
  auto fail = [&report](const char *file, std::string reason) { report.problems.push_back({file, std::move(reason)}); };
  std::string problem;
  // Opened once: the five files are read from the folder that was found,
  // whatever becomes of its path meanwhile and however long that path is.
  const OpenedFolder dir(folder);

  std::int32_t baseScale = 0;
  CheckedFile info;
  std::uint8_t infoBytes[kInfoRecordSize] = {};
  if (OpenChecked(dir, kInfoFile, kInfoRecordSize, 0, info, problem) &&
      ReadExactly(read, info.fd.get(), infoBytes, kInfoRecordSize, problem)) {
    std::uint32_t bits = 0;
    Get(infoBytes, bits);
    baseScale = static_cast<std::int32_t>(bits);
    // No picture can be drawn at a scale of zero or below.
    if (baseScale <= 0)
      fail(kInfoFile, "base scale " + std::to_string(baseScale) + " is not a positive number");
  } else {
    fail(kInfoFile, problem);
  }

  // Every file is checked before any slot is written, so that a folder that
  // fails leaves the board as it was.
  CheckedFile nails, pins, parts, outline;
  if (!OpenChecked(dir, kNailsFile, kNailRecordSize, kNailCapacity, nails, problem))
    fail(kNailsFile, problem);
  if (!OpenChecked(dir, kPinsFile, kPinRecordSize, kPinCapacity, pins, problem))
    fail(kPinsFile, problem);
  if (!OpenChecked(dir, kPartsFile, kPartRecordSize, kPartCapacity, parts, problem))
    fail(kPartsFile, problem);
  if (!OpenChecked(dir, kOutlineFile, kOutlineRecordSize, kOutlineCapacity, outline, problem))
    fail(kOutlineFile, problem);
  if (!report.Ok())
    return report;

  const auto buffer = std::make_unique_for_overwrite<std::uint8_t[]>(kReadBufferSize);
  s.Marks = {}; // they named slots of the board that goes
  const char *failed = nullptr;
  auto take = [&](const char *name, const CheckedFile &file, auto &slots, std::uint16_t &count) {
    if (failed == nullptr && !TakeRecords(file, read, buffer.get(), kReadBufferSize, slots, count, problem))
      failed = name;
  };
  take(kNailsFile, nails, s.Nails, s.NailCount);
  take(kPinsFile, pins, s.Pins, s.PinCount);
  take(kPartsFile, parts, s.Parts, s.PartCount);
  take(kOutlineFile, outline, s.Outline, s.OutlineCount);
  if (failed == nullptr) {
    s.BaseScale = baseScale;
    return report;
  }
  // A read failed, or a file changed, after its check: some slots already hold
  // the new board's records. The old board cannot be had back without keeping
  // a whole copy of it (the memory this reading avoids), and the counts must
  // not name a mix of two boards (nor half of the old one, which would look
  // like a board and is not), so the board is emptied and the report names the
  // file: the caller says the files did not load and shows no board.
  s.NailCount = s.PinCount = s.PartCount = s.OutlineCount = 0;
  fail(failed, problem);
  return report;
}

std::string BoardFolder(std::string path) {
  if (path.empty())
    return path;
  while (path.size() > 1 && path.back() == '/')
    path.pop_back();
  if (path.back() != '/')
    path += '/';
  return path;
}

std::string FolderPath(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/')
    folder.pop_back();
  return folder;
}

std::string FolderName(const std::string &folder) {
  const std::string path = FolderPath(folder);
  if (path == "/")
    return path;
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string FolderProblem(const std::string &path) {
  const std::string folder = FolderPath(path);
  if (Fd dir(OpenFolder(folder)); dir.get() >= 0)
    return "";
  if (errno != ENOTDIR)
    return errno == ENOENT ? "missing" : std::strerror(errno);
  // Something is there, or a name on the way is not a folder.
  struct stat st {};
  if (folder.size() < PATH_MAX && ::stat(folder.c_str(), &st) == 0)
    return "not a folder";
  return "missing";
}

std::string LoadFailureText(const std::string &folder, const LoadReport &report) {
  const std::string problem = FolderProblem(folder);
  return "Folder: " + folder + (problem.empty() ? "" : " (" + problem + ")") + "\n" + report.Text();
}

} // namespace kelvo
