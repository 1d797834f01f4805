// The five data files of a board: their names, record sizes and byte layouts,
// and the loader. Records are little-endian, fixed-size, without header.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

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

// Why one of the five files did not load.
struct FileProblem {
  std::string file;   // its name, "Pins.pos"
  std::string reason; // in plain words, "missing"
};

// What a load found. No problems means the board was taken.
struct LoadReport {
  std::vector<FileProblem> problems;
  bool Ok() const { return problems.empty(); }
  explicit operator bool() const { return Ok(); }
  // One line per problem, "Pins.pos: missing", in the order of the files.
  std::string Text() const;
};

// Reads the five files of `folder` (which ends with the path separator). Every
// file is opened and checked first, whatever became of the ones before it, so
// the report names each file that failed. The board is taken only when all
// five pass and the base scale is a positive number: then BaseScale, slots
// 1..n of each array and the counts are written, and slots past the new counts
// keep what they held. Otherwise the board in memory stays exactly as it was.
//
// Files are opened for reading only and without blocking, and only regular
// files are read: a FIFO, a device, a socket or a folder fails at once, and so
// does a file whose size is not a whole number of records or holds more
// records than the format takes, before any of it is read.
//
// The records go from one small buffer straight into the slots. Should a read
// fail after the checks (the system's error, or a file cut short or grown
// since), the board is emptied instead: every count 0 and the marks dropped,
// with the report naming that file.
LoadReport LoadBoardFiles(BoardState &s, const std::string &folder);

// Reads up to `n` bytes of the open file `fd` into `buf`, as read(2) does: how
// many arrived, 0 at the end, or -1 with errno set.
using ReadBytes = std::function<std::ptrdiff_t(int fd, std::uint8_t *buf, std::size_t n)>;

// The same, every byte of the files read through `read`: a test makes a read
// fail partway through a load with it.
LoadReport LoadBoardFiles(BoardState &s, const std::string &folder, const ReadBytes &read);

// A board folder as the loader and the rest of the program keep it: the path
// with exactly one trailing separator ("/a/b/" for "/a/b", "/a/b//" or
// "/a/b/"; "/" stays "/"). Empty stays empty.
std::string BoardFolder(std::string path);

// A board folder as it is shown: without its trailing separator ("/a/b" for
// "/a/b/"); "/" stays "/".
std::string FolderPath(std::string folder);

// The last name of a board folder ("PSU-Rev3" for "/boards/PSU-Rev3/"), as
// bytes; "/" for the root, empty for an empty path.
std::string FolderName(const std::string &folder);

// Why `folder` cannot hold a board at all ("missing", "not a folder", or the
// system's reason), or "" when it is a folder.
std::string FolderProblem(const std::string &folder);

// Why a load failed, for a person: "Folder: <folder>" with FolderProblem in
// brackets when there is one, then one line per file that failed. Bytes as
// the file system and the report hold them.
std::string LoadFailureText(const std::string &folder, const LoadReport &report);

} // namespace kelvo
