#include "board/BoardFiles.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <tuple>
#include <type_traits>

#include <sys/stat.h>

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

struct FileCloser {
  void operator()(std::FILE *f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// Opens a data file for reading only: the viewer never needs write access, so
// read-only files and media load like any other.
FilePtr OpenForReading(const std::string &path) { return FilePtr(std::fopen(path.c_str(), "rb")); }

bool CloseFile(FilePtr &f) { return std::fclose(f.release()) == 0; }

// Only a regular file has a size to read against; a folder that happens to
// carry a data file's name fails like a missing file.
bool FileSize(std::FILE *f, long &size) {
  struct stat st {};
  if (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode))
    return false;
  size = static_cast<long>(st.st_size);
  return true;
}

bool LoadInfo(BoardState &s, const std::string &path) {
  FilePtr f = OpenForReading(path);
  if (!f)
    return false;
  long size = 0;
  if (!FileSize(f.get(), size))
    return false;
  std::uint8_t rec[kInfoRecordSize];
  if (std::fread(rec, 1, sizeof rec, f.get()) != sizeof rec)
    return false;
  std::uint32_t bits = 0;
  Get(rec, bits);
  s.BaseScale = static_cast<std::int32_t>(bits);
  return CloseFile(f);
}

// Reads one record file front to back into slots 1.. of `slots`; the count is
// written only when the file was read to its end.
template <typename Array> bool LoadRecords(const std::string &path, Array &slots, std::uint16_t &count) {
  using Record = std::remove_reference_t<decltype(slots[1])>;
  constexpr std::size_t RecSize = kRecordSize<Record>;
  FilePtr f = OpenForReading(path);
  if (!f)
    return false;
  long size = 0;
  if (!FileSize(f.get(), size))
    return false;
  std::size_t slot = 1;
  std::uint8_t rec[RecSize];
  // The read position is counted here rather than asked of the stream: every
  // successful read advances it by exactly one record.
  for (long pos = 0;; pos += static_cast<long>(RecSize)) {
    if (pos >= size)
      break;
    // More records than the array holds: refuse the file rather than write
    // past the capacity or wrap the 16-bit count.
    if (slot > Array::Capacity)
      return false;
    if (std::fread(rec, 1, RecSize, f.get()) != RecSize)
      return false;
    slots[slot] = DecodeRecord<Record>(rec);
    ++slot;
  }
  if (!CloseFile(f))
    return false;
  count = static_cast<std::uint16_t>(slot - 1);
  return true;
}

} // namespace

bool LoadBoardFiles(BoardState &s, const std::string &folder) {
  bool result = true;
  result &= LoadInfo(s, folder + kInfoFile);
  result &= LoadRecords(folder + kNailsFile, s.Nails, s.NailCount);
  result &= LoadRecords(folder + kPinsFile, s.Pins, s.PinCount);
  result &= LoadRecords(folder + kPartsFile, s.Parts, s.PartCount);
  result &= LoadRecords(folder + kOutlineFile, s.Outline, s.OutlineCount);
  return result;
}

} // namespace kelvo
