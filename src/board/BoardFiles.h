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

template <typename Record> inline constexpr std::size_t kRecordSize = 0;
template <> inline constexpr std::size_t kRecordSize<Nail> = kNailRecordSize;
template <> inline constexpr std::size_t kRecordSize<Pin> = kPinRecordSize;
template <> inline constexpr std::size_t kRecordSize<PartBox> = kPartRecordSize;
template <> inline constexpr std::size_t kRecordSize<OutlinePoint> = kOutlineRecordSize;

template <typename Record> using RecordBytes = std::array<std::uint8_t, kRecordSize<Record>>;

// Field by field from the bytes of one record (Nail, Pin, PartBox or
// OutlinePoint); reserved bytes are ignored and a length byte above a field's
// capacity is cut to the capacity.
template <typename Record> Record DecodeRecord(const std::uint8_t *rec);

// The inverse, with reserved bytes zero. The board writer and tests use it.
template <typename Record> RecordBytes<Record> EncodeRecord(const Record &r);

// Reads the five files of `folder` (which ends with the path separator) into
// the board. Returns true when every file was read completely. A file that
// fails (missing, unreadable, cut short, or holding more records than its array
// takes) leaves its count as it was and the loader goes on with the next file;
// the slots it filled before failing keep the new records. Nothing is cleared
// beforehand, and the files are opened for reading only.
bool LoadBoardFiles(BoardState &s, const std::string &folder);

} // namespace kelvo
