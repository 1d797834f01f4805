#include "board/BoardFiles.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include <sys/stat.h>

namespace kelvo {
namespace {

std::uint16_t GetU16(const std::uint8_t *p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

std::uint32_t GetU32(const std::uint8_t *p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

double GetF64(const std::uint8_t *p) {
  std::uint64_t bits = 0;
  for (int i = 7; i >= 0; --i)
    bits = (bits << 8) | p[i];
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

template <std::size_t N> ShortStr<N> GetStr(const std::uint8_t *p) {
  ShortStr<N> s;
  s.Len = p[0] > N ? static_cast<std::uint8_t>(N) : p[0];
  std::memcpy(s.Ch, p + 1, s.Len);
  return s;
}

void PutU16(std::uint8_t *p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}

void PutU32(std::uint8_t *p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i)
    p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

void PutF64(std::uint8_t *p, double d) {
  std::uint64_t bits;
  std::memcpy(&bits, &d, sizeof bits);
  for (int i = 0; i < 8; ++i)
    p[i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

template <std::size_t N> void PutStr(std::uint8_t *p, const ShortStr<N> &s) {
  p[0] = s.Len;
  std::memcpy(p + 1, s.Ch, s.Len);
}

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
  s.BaseScale = static_cast<std::int32_t>(GetU32(rec));
  return CloseFile(f);
}

// Reads one record file front to back into slots 1.. of `slots`; the count is
// written only when the file was read to its end.
template <std::size_t RecSize, typename Array, typename Decode>
bool LoadRecords(const std::string &path, Array &slots, std::uint16_t &count, Decode decode) {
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
    slots[slot] = decode(rec);
    ++slot;
  }
  if (!CloseFile(f))
    return false;
  count = static_cast<std::uint16_t>(slot - 1);
  return true;
}

} // namespace

TNail DecodeNail(const std::uint8_t *r) {
  TNail n;
  n.Number = GetU16(r + 0);
  n.X = GetF64(r + 8);
  n.Y = GetF64(r + 16);
  n.Side = GetStr<1>(r + 24);
  n.Color = r[26];
  return n;
}

TPin DecodePin(const std::uint8_t *r) {
  TPin p;
  p.Part = GetStr<6>(r + 0);
  p.Side = GetStr<1>(r + 7);
  p.PinNo = GetU16(r + 10);
  p.X = GetF64(r + 16);
  p.Y = GetF64(r + 24);
  p.Net = GetStr<35>(r + 32);
  p.Probe = GetU32(r + 68);
  p.Color = r[72];
  return p;
}

TPartBox DecodePart(const std::uint8_t *r) {
  TPartBox b;
  b.Name = GetStr<6>(r + 0);
  b.Side = GetStr<1>(r + 7);
  b.X1 = GetF64(r + 16);
  b.Y1 = GetF64(r + 24);
  b.X2 = GetF64(r + 32);
  b.Y2 = GetF64(r + 40);
  b.Color = r[48];
  return b;
}

TOutlinePoint DecodeOutlinePoint(const std::uint8_t *r) {
  TOutlinePoint o;
  o.Side = GetStr<1>(r + 0);
  o.X = GetF64(r + 8);
  o.Y = GetF64(r + 16);
  return o;
}

std::array<std::uint8_t, kNailRecordSize> EncodeNail(const TNail &n) {
  std::array<std::uint8_t, kNailRecordSize> r{};
  PutU16(r.data() + 0, n.Number);
  PutF64(r.data() + 8, n.X);
  PutF64(r.data() + 16, n.Y);
  PutStr(r.data() + 24, n.Side);
  r[26] = n.Color;
  return r;
}

std::array<std::uint8_t, kPinRecordSize> EncodePin(const TPin &p) {
  std::array<std::uint8_t, kPinRecordSize> r{};
  PutStr(r.data() + 0, p.Part);
  PutStr(r.data() + 7, p.Side);
  PutU16(r.data() + 10, p.PinNo);
  PutF64(r.data() + 16, p.X);
  PutF64(r.data() + 24, p.Y);
  PutStr(r.data() + 32, p.Net);
  PutU32(r.data() + 68, p.Probe);
  r[72] = p.Color;
  return r;
}

std::array<std::uint8_t, kPartRecordSize> EncodePart(const TPartBox &b) {
  std::array<std::uint8_t, kPartRecordSize> r{};
  PutStr(r.data() + 0, b.Name);
  PutStr(r.data() + 7, b.Side);
  PutF64(r.data() + 16, b.X1);
  PutF64(r.data() + 24, b.Y1);
  PutF64(r.data() + 32, b.X2);
  PutF64(r.data() + 40, b.Y2);
  r[48] = b.Color;
  return r;
}

std::array<std::uint8_t, kOutlineRecordSize> EncodeOutlinePoint(const TOutlinePoint &o) {
  std::array<std::uint8_t, kOutlineRecordSize> r{};
  PutStr(r.data() + 0, o.Side);
  PutF64(r.data() + 8, o.X);
  PutF64(r.data() + 16, o.Y);
  return r;
}

bool LoadBoardFiles(BoardState &s, const std::string &folder) {
  bool result = true;
  result &= LoadInfo(s, folder + kInfoFile);
  result &= LoadRecords<kNailRecordSize>(folder + kNailsFile, s.Nails, s.NailCount, DecodeNail);
  result &= LoadRecords<kPinRecordSize>(folder + kPinsFile, s.Pins, s.PinCount, DecodePin);
  result &= LoadRecords<kPartRecordSize>(folder + kPartsFile, s.Parts, s.PartCount, DecodePart);
  result &= LoadRecords<kOutlineRecordSize>(folder + kOutlineFile, s.Outline, s.OutlineCount, DecodeOutlinePoint);
  return result;
}

} // namespace kelvo
