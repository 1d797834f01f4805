// The five data files of a board: their names, record sizes and byte layouts,
// and the loader. Records are little-endian, fixed-size, without header.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "board/BoardState.h"

namespace kelvo {

inline constexpr const char *kInfoFile = "info.pos";
inline constexpr const char *kNailsFile = "Nails.pos";
inline constexpr const char *kPinsFile = "Pins.pos";
inline constexpr const char *kPartsFile = "PinsBD.pos";
inline constexpr const char *kOutlineFile = "KelvoBD.pos";

inline constexpr std::size_t kInfoRecordSize = 4;
inline constexpr std::size_t kNailRecordSize = 32;
inline constexpr std::size_t kPinRecordSize = 80;
inline constexpr std::size_t kPartRecordSize = 56;
inline constexpr std::size_t kOutlineRecordSize = 24;

// Field by field from the bytes of one record; reserved bytes are ignored and a
// length byte above a field's capacity is cut to the capacity.
TNail DecodeNail(const std::uint8_t *rec);
TPin DecodePin(const std::uint8_t *rec);
TPartBox DecodePart(const std::uint8_t *rec);
TOutlinePoint DecodeOutlinePoint(const std::uint8_t *rec);

// The inverse, with reserved bytes zero. The board writer and tests use them.
std::array<std::uint8_t, kNailRecordSize> EncodeNail(const TNail &n);
std::array<std::uint8_t, kPinRecordSize> EncodePin(const TPin &p);
std::array<std::uint8_t, kPartRecordSize> EncodePart(const TPartBox &b);
std::array<std::uint8_t, kOutlineRecordSize> EncodeOutlinePoint(const TOutlinePoint &o);

// Reads the five files of `folder` (which ends with the path separator) into
// the board. Returns true when every file was read completely. A file that
// fails (missing, unreadable, cut short, or holding more records than its array
// takes) leaves its count as it was and the loader goes on with the next file;
// the slots it filled before failing keep the new records. Nothing is cleared
// beforehand, and the files are opened for reading only.
bool LoadBoardFiles(BoardState &s, const std::string &folder);

} // namespace kelvo
