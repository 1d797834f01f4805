#include "board/BoardFiles.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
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

// Reads up to `n` bytes, going on after interrupted or partial reads; returns
// how many arrived, or -1 with errno set.
ssize_t ReadFully(int fd, std::uint8_t *buf, std::size_t n) {
  std::size_t got = 0;
  while (got < n) {
    const ssize_t r = ::read(fd, buf + got, n - got);
    if (r < 0) {
      if (errno == EINTR)
        continue;
      return -1;
    }
    if (r == 0)
      break;
    got += static_cast<std::size_t>(r);
  }
  return static_cast<ssize_t>(got);
}

// The bytes of one data file, or the reason it cannot be had. The file is
// opened without blocking (a FIFO would otherwise wait for a writer forever)
// and checked through the opened descriptor, so nothing can swap the file
// between the check and the read. `recordSize` and `capacity` bound the size
// before anything is read; a capacity of 0 means "only the first record".
bool ReadDataFile(const OpenedFolder &folder, const char *name, std::size_t recordSize, std::size_t capacity,
                  std::vector<std::uint8_t> &bytes, std::string &problem) {
  if (folder.fd.get() < 0) {
    problem = OpenProblem(folder.error);
    return false;
  }
  const int fd = ::openat(folder.fd.get(), name, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    problem = OpenProblem(errno);
    return false;
  }
  Fd file(fd);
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
  std::size_t wanted = 0;
  if (capacity == 0) {
    if (size < recordSize) {
      problem = "shorter than " + std::to_string(recordSize) + " bytes (" + std::to_string(size) + " bytes)";
      return false;
    }
    wanted = recordSize;
  } else {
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
    wanted = static_cast<std::size_t>(size);
  }
  bytes.resize(wanted);
  const ssize_t got = ReadFully(fd, bytes.data(), wanted);
  if (got < 0) {
    problem = OpenProblem(errno);
    return false;
  }
  if (static_cast<std::size_t>(got) != wanted) {
    problem = "cut short while it was read";
    return false;
  }
  // A record file must end where its size says. Files of /proc and the like
  // call themselves regular with a size of 0 and still deliver bytes.
  if (capacity != 0) {
    std::uint8_t extra = 0;
    if (ReadFully(fd, &extra, 1) != 0) {
      problem = "not a regular file (it holds more than its size says)";
      return false;
    }
  }
  return true;
}

template <typename Record>
bool ReadRecords(const OpenedFolder &folder, const char *name, std::size_t capacity, std::vector<Record> &records,
                 std::string &problem) {
  std::vector<std::uint8_t> bytes;
  if (!ReadDataFile(folder, name, kRecordSize<Record>, capacity, bytes, problem))
    return false;
  const std::size_t n = bytes.size() / kRecordSize<Record>;
  records.clear();
  records.reserve(n);
  for (std::size_t k = 0; k < n; ++k)
    records.push_back(DecodeRecord<Record>(bytes.data() + k * kRecordSize<Record>));
  return true;
}

// Slots 1..n take the records; slots past n keep what they held.
template <typename Record, std::size_t Cap>
void Take(const std::vector<Record> &records, SlotArray<Record, Cap> &slots, std::uint16_t &count) {
  for (std::size_t k = 0; k < records.size(); ++k)
    slots[k + 1] = records[k];
  count = static_cast<std::uint16_t>(records.size());
}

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
  LoadReport report;
  auto fail = [&report](const char *file, std::string reason) { report.problems.push_back({file, std::move(reason)}); };
  std::string problem;
  // Opened once: the five files are read from the folder that was found,
  // whatever becomes of its path meanwhile and however long that path is.
  const OpenedFolder dir(folder);

  std::int32_t baseScale = 0;
  std::vector<std::uint8_t> info;
  if (ReadDataFile(dir, kInfoFile, kInfoRecordSize, 0, info, problem)) {
    std::uint32_t bits = 0;
    Get(info.data(), bits);
    baseScale = static_cast<std::int32_t>(bits);
    // No picture can be drawn at a scale of zero or below.
    if (baseScale <= 0)
      fail(kInfoFile, "base scale " + std::to_string(baseScale) + " is not a positive number");
  } else {
    fail(kInfoFile, problem);
  }

  std::vector<Nail> nails;
  std::vector<Pin> pins;
  std::vector<PartBox> parts;
  std::vector<OutlinePoint> outline;
  if (!ReadRecords(dir, kNailsFile, kNailCapacity, nails, problem))
    fail(kNailsFile, problem);
  if (!ReadRecords(dir, kPinsFile, kPinCapacity, pins, problem))
    fail(kPinsFile, problem);
  if (!ReadRecords(dir, kPartsFile, kPartCapacity, parts, problem))
    fail(kPartsFile, problem);
  if (!ReadRecords(dir, kOutlineFile, kOutlineCapacity, outline, problem))
    fail(kOutlineFile, problem);
  if (!report.Ok())
    return report;

  s.BaseScale = baseScale;
  s.Marks = {}; // they named slots of the board that goes
  Take(nails, s.Nails, s.NailCount);
  Take(pins, s.Pins, s.PinCount);
  Take(parts, s.Parts, s.PartCount);
  Take(outline, s.Outline, s.OutlineCount);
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
