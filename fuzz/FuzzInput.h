// The byte layout of one loader fuzz input, shared by the target that reads it
// and the seed maker that writes it. All integers are little-endian.
//
//   15 bytes   five file headers, in load order (info, nails, pins, boxes,
//              outline): u16 length of the file's part, u8 mode
//   48 bytes   twelve int32 view parameters (ViewParams, in field order)
//   ...        the five parts, back to back; a length past the end of the
//              input takes what is left
//   ...        the rest: a script of extra commands (see fuzz_loader.cpp)
//
// A mode of kModeMissing leaves the file out. kModeGrowFirst.. tile the part's
// bytes into a file of about the array's capacity in records (one under, at,
// one over, one over plus half a record), so that a small input can still
// reach a count over capacity. Any other mode writes the part as it is.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace kelvo::fuzz {

inline constexpr int kFileCount = 5;
inline constexpr std::size_t kFileHeaderSize = 3;
inline constexpr std::size_t kViewParamCount = 12;
inline constexpr std::size_t kHeaderSize = kFileCount * kFileHeaderSize + kViewParamCount * 4;

inline constexpr std::uint8_t kModeAsIs = 0x00;
inline constexpr std::uint8_t kModeMissing = 0xF0;
inline constexpr std::uint8_t kModeGrowFirst = 0xC0; // capacity - 1 records
inline constexpr std::uint8_t kModeGrowLast = 0xC3;  // capacity + 1 records and half a record

// What the fixed pass after the load is driven by.
struct ViewParams {
  std::int32_t OuterWidth = 1920; // main window's outer size
  std::int32_t OuterHeight = 1080;
  std::int32_t PickX = 0;
  std::int32_t PickY = 0;
  std::int32_t PressX = 0; // zoom box: press, one move, release
  std::int32_t PressY = 0;
  std::int32_t MoveX = 0;
  std::int32_t MoveY = 0;
  std::int32_t ReleaseX = 0;
  std::int32_t ReleaseY = 0;
  std::int32_t CentreX = 0; // shift-click recentre
  std::int32_t CentreY = 0;
};

struct FilePart {
  std::vector<std::uint8_t> Bytes;
  std::uint8_t Mode = kModeAsIs;
};

struct LoaderInput {
  std::array<FilePart, kFileCount> Files;
  ViewParams View;
  std::vector<std::uint8_t> Script;
};

inline void PutLE(std::vector<std::uint8_t> &out, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i)
    out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

inline std::uint32_t GetLE(const std::uint8_t *p, int bytes) {
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i)
    v = (v << 8) | p[i];
  return v;
}

inline std::vector<std::uint8_t> Encode(const LoaderInput &in) {
  std::vector<std::uint8_t> out;
  for (const FilePart &f : in.Files) {
    PutLE(out, static_cast<std::uint32_t>(f.Bytes.size() > 0xFFFF ? 0xFFFF : f.Bytes.size()), 2);
    out.push_back(f.Mode);
  }
  const ViewParams &v = in.View;
  for (std::int32_t p : {v.OuterWidth, v.OuterHeight, v.PickX, v.PickY, v.PressX, v.PressY, v.MoveX, v.MoveY,
                         v.ReleaseX, v.ReleaseY, v.CentreX, v.CentreY})
    PutLE(out, static_cast<std::uint32_t>(p), 4);
  for (const FilePart &f : in.Files)
    out.insert(out.end(), f.Bytes.begin(),
               f.Bytes.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(f.Bytes.size(), 0xFFFF)));
  out.insert(out.end(), in.Script.begin(), in.Script.end());
  return out;
}

// Any bytes decode: a short input gives empty parts and zero parameters.
inline LoaderInput Decode(const std::uint8_t *data, std::size_t size) {
  std::array<std::uint8_t, kHeaderSize> header{};
  if (size > 0)
    std::memcpy(header.data(), data, std::min(size, kHeaderSize));
  LoaderInput in;
  std::size_t pos = std::min(size, kHeaderSize);
  for (int i = 0; i < kFileCount; ++i) {
    const std::uint8_t *h = header.data() + i * kFileHeaderSize;
    const std::size_t len = std::min<std::size_t>(GetLE(h, 2), size - pos);
    in.Files[i].Mode = h[2];
    in.Files[i].Bytes.assign(data + pos, data + pos + len);
    pos += len;
  }
  std::int32_t p[kViewParamCount];
  for (std::size_t i = 0; i < kViewParamCount; ++i)
    p[i] = static_cast<std::int32_t>(GetLE(header.data() + kFileCount * kFileHeaderSize + 4 * i, 4));
  in.View = {p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8], p[9], p[10], p[11]};
  in.Script.assign(data + pos, data + size);
  return in;
}

} // namespace kelvo::fuzz
