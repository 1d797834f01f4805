// Reading the five data files into the board.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "BoardWriter.h"
#include "board/BoardFiles.h"
#include "support/BoardSnapshot.h"
#include "support/CaseNames.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"

namespace kelvo {
namespace {

using test::BoardSnapshot;
using test::TempDir;

// Builds a two-sided board: nail 117 on the top, nail 65535 (the largest a 16-bit number holds) on
// the bottom with colour 13, `pins` pins of U12 at x = 100, 200, … all on net GND with 117, a top
// and a bottom part, and three outline points. The tests rely on PinCount coming out equal to
// `pins`.
BoardDescription SmallBoard(int pins = 3) {
  BoardDescription b;
  b.BaseScale = 12000;
  b.Nails = {MakeNail(117, 1000.5, 2000.25, "T"), MakeNail(65535, -5, 7, "B", 13)};
  for (int i = 1; i <= pins; ++i)
    b.Pins.push_back(MakePin("U12", static_cast<std::uint16_t>(i), 100.0 * i, 200, "T", "GND", 117));
  b.Parts = {MakePart("U12", 50, 150, 400, 260, "T"), MakePart("R7", 10, 20, 30, 40, "B", 16)};
  b.Outline = {MakeOutlinePoint(0, 0, "T"), MakeOutlinePoint(0, 0, "B"), MakeOutlinePoint(9000, 0, "T")};
  return b;
}

// Reads a whole file into memory, sized by file_size, and fails the test if fread returns fewer
// bytes. It is used to compare a file before and after a load and to copy a board's files byte for
// byte.
std::vector<std::uint8_t> ReadAll(const std::string &path) {
  std::vector<std::uint8_t> bytes(std::filesystem::file_size(path));
  FILE *f = std::fopen(path.c_str(), "rb");
  EXPECT_EQ(std::fread(bytes.data(), 1, bytes.size(), f), bytes.size());
  std::fclose(f);
  return bytes;
}

// Each test gets its own fresh BoardState, reached through `s`, and its own temporary folder
// `dir`, which WriteBoard fills and LoadBoardFiles reads.
class LoaderTest : public ::testing::Test {
protected:
  std::unique_ptr<BoardState> s = std::make_unique<BoardState>();
  TempDir dir;
};

// The description's arrays count from 0, the loaded board's slots from 1: b.Pins[1] is checked as
// s->Pins[2], and s->Nails[1] holds the first nail written.
TEST_F(LoaderTest, AllFiveFilesLoadEveryFieldIntoItsSlot) {
  BoardDescription b = SmallBoard();
  // With its top bit set, this probe number would read as negative if it were taken as signed;
  // slot 2 must still hold it exactly.
  b.Pins[1].Probe = 0xFFFFFFF0u;
  b.Pins[1].Net = "VERY_LONG_NET_NAME_OF_35_CHARACTERS";
  // 40000 is past 32767, so the pin number must be read as an unsigned 16-bit value.
  b.Pins[2].PinNo = 40000;
  WriteBoard(dir.Path(), b);

  ASSERT_TRUE(LoadBoardFiles(*s, dir.Folder()));
  EXPECT_EQ(s->BaseScale, 12000);
  EXPECT_EQ(s->NailCount, 2);
  EXPECT_EQ(s->PinCount, 3);
  EXPECT_EQ(s->PartCount, 2);
  EXPECT_EQ(s->OutlineCount, 3);

  EXPECT_EQ(s->Nails[1].Number, 117);
  EXPECT_EQ(s->Nails[1].X, 1000.5);
  EXPECT_EQ(s->Nails[1].Y, 2000.25);
  EXPECT_TRUE(s->Nails[1].Side == "T");
  EXPECT_EQ(s->Nails[2].Number, 65535);
  EXPECT_EQ(s->Nails[2].Color, 13);

  EXPECT_TRUE(s->Pins[2].Part == "U12");
  EXPECT_EQ(s->Pins[2].Probe, 0xFFFFFFF0u);
  EXPECT_EQ(s->Pins[2].Net.View(), "VERY_LONG_NET_NAME_OF_35_CHARACTERS");
  EXPECT_EQ(s->Pins[3].PinNo, 40000);
  EXPECT_EQ(s->Pins[3].X, 300);
  EXPECT_EQ(s->Pins[3].Color, 1);

  EXPECT_TRUE(s->Parts[2].Name == "R7");
  EXPECT_TRUE(s->Parts[2].Side == "B");
  EXPECT_EQ(s->Parts[2].X1, 10);
  EXPECT_EQ(s->Parts[2].Y1, 20);
  EXPECT_EQ(s->Parts[2].X2, 30);
  EXPECT_EQ(s->Parts[2].Y2, 40);
  EXPECT_EQ(s->Parts[2].Color, 16);

  EXPECT_TRUE(s->Outline[2].Side == "B");
  EXPECT_EQ(s->Outline[3].X, 9000);
}

// The offsets below lay out one pin record: part length at 0 with its characters after it, side
// length at 7 and side at 8, pin number at 10–11, X at 16, Y at 24, net length at 32 with 35
// characters from 33, probe at 68–71 and colour at 72. Every other byte is left at 0xEE.
TEST_F(LoaderTest, FieldsSitAtTheirByteOffsetsAndReservedBytesAreIgnored) {
  // A pin record built by hand, reserved bytes filled with junk.
  std::vector<std::uint8_t> rec(kPinRecordSize, 0xEE);
  // Only the first 3 characters count; the "XYZ" after them sits in the field's unused bytes and
  // must not show in the name.
  const std::uint8_t part[] = {3, 'U', '1', '2', 'X', 'Y', 'Z'}; // length 3: "U12"
  std::copy(std::begin(part), std::end(part), rec.begin());
  rec[7] = 1;
  rec[8] = 'B';
  // Low byte first: 0x34 then 0x12 decodes as 0x1234.
  rec[10] = 0x34;
  rec[11] = 0x12; // PinNo 0x1234
  const double x = -12.5, y = 3e6;
  std::memcpy(&rec[16], &x, 8);
  std::memcpy(&rec[24], &y, 8);
  // The length byte says 40, but the decoder keeps the length at the field's 35, so the name never
  // runs into the probe bytes at 68.
  rec[32] = 40; // longer than the field's 35 characters
  for (int i = 0; i < 35; ++i)
    rec[33 + i] = static_cast<std::uint8_t>('a' + i % 26);
  // Low byte first again: 78 56 34 92 decodes as 0x92345678, a value with its top bit set.
  rec[68] = 0x78;
  rec[69] = 0x56;
  rec[70] = 0x34;
  rec[71] = 0x92; // Probe 0x92345678
  rec[72] = 17;
  const Pin p = DecodeRecord<Pin>(rec.data());
  EXPECT_EQ(p.Part.View(), "U12");
  EXPECT_EQ(p.Side.View(), "B");
  EXPECT_EQ(p.PinNo, 0x1234);
  EXPECT_EQ(p.X, -12.5);
  EXPECT_EQ(p.Y, 3e6);
  EXPECT_EQ(p.Net.Len, 35);
  EXPECT_EQ(p.Net.View(), "abcdefghijklmnopqrstuvwxyzabcdefghi");
  EXPECT_EQ(p.Probe, 0x92345678u);
  EXPECT_EQ(p.Color, 17);

  // The encoder writes the same layout back.
  const auto again = EncodeRecord(p);
  // Only these offsets are compared. The 0xEE filler and the "XYZ" need not come back, and offset
  // 32 is left out because the hand-made record held 40 there while the decoded length is 35.
  for (int off : {0, 1, 2, 3, 7, 8, 10, 11, 68, 69, 70, 71, 72})
    EXPECT_EQ(again[static_cast<std::size_t>(off)], rec[static_cast<std::size_t>(off)]) << "offset " << off;
}

// What a failing folder does to the board: nothing. Each case spoils one file
// of an otherwise good board and names the line the report must hold.
struct FailureCase {
  const char *name;
  const char *file;
  // Receives the full path of `file` inside the test folder and damages that one file in place.
  std::function<void(const std::string &path)> spoil;
  std::string reason;
};

// resize_file both cuts a file and extends it; extending leaves a hole, so a file of 100 GB is
// made without writing it.
void CutTo(const std::string &path, std::uintmax_t bytes) { std::filesystem::resize_file(path, bytes); }

// Replaces the file with a Unix socket node. bind creates the node in the file system, and it
// stays after the descriptor is closed. The path plus its terminating zero must fit in sun_path;
// that is why size + 1 bytes are copied and why the length is asserted first.
void MakeSocket(const std::string &path) {
  std::filesystem::remove(path);
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  ASSERT_LT(path.size(), sizeof addr.sun_path);
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  EXPECT_EQ(bind(fd, reinterpret_cast<const sockaddr *>(&addr), sizeof addr), 0);
  close(fd);
}

// Swaps the file for a symbolic link, so the loader has to judge what the link points at.
void LinkTo(const std::string &path, const char *target) {
  std::filesystem::remove(path);
  std::filesystem::create_symlink(target, path);
}

void PrintTo(const FailureCase &c, std::ostream *os) { *os << c.name; }

// Deriving from LoaderTest gives each case the same fresh `s` and `dir` as the plain tests.
class LoaderFailureTest : public LoaderTest, public ::testing::WithParamInterface<FailureCase> {};

// A good five-pin board is loaded first and snapshotted. A different board (two pins, base scale
// 9000, an extra nail) is then written with one file spoiled. The failed load must leave the
// snapshot equal, so no part of the second board may reach `s`.
TEST_P(LoaderFailureTest, FailingFileLeavesTheBoardAsItWasAndSaysWhy) {
  const FailureCase &c = GetParam();
  TempDir first;
  WriteBoard(first.Path(), SmallBoard(5));
  ASSERT_TRUE(LoadBoardFiles(*s, first.Folder()));
  const BoardSnapshot before(*s);

  BoardDescription b = SmallBoard(2);
  b.BaseScale = 9000;
  b.Nails.push_back(MakeNail(3, 1, 2, "T"));
  WriteBoard(dir.Path(), b);
  c.spoil(dir.File(c.file));

  const LoadReport report = LoadBoardFiles(*s, dir.Folder());
  EXPECT_FALSE(report.Ok());
  EXPECT_EQ(report.Text(), std::string(c.file) + ": " + c.reason);
  EXPECT_EQ(BoardSnapshot(*s), before);
}

// Worked sizes: 80 + 79 = 159 pin bytes and 2 × 32 + 10 = 74 nail bytes are not whole records;
// 100,000,000,000 / 80 = 1,250,000,000 records and 203 outline records pass the capacities. The
// /proc file reports size 0 when its size is asked, so info.pos falls short of its 4 bytes.
// Nails.pos, by contrast, passes as zero records and then yields bytes when read.
INSTANTIATE_TEST_SUITE_P(
    Files, LoaderFailureTest,
    ::testing::Values(
        FailureCase{"InfoMissing", kInfoFile, [](auto &p) { std::filesystem::remove(p); }, "missing"},
        FailureCase{"InfoShort", kInfoFile, [](auto &p) { CutTo(p, 3); }, "shorter than 4 bytes (3 bytes)"},
        FailureCase{"InfoEmpty", kInfoFile, [](auto &p) { CutTo(p, 0); }, "shorter than 4 bytes (0 bytes)"},
        FailureCase{"BaseScaleZero", kInfoFile,
                    [](auto &p) {
                      // Four zero bytes: base scale 0.
                      WriteBytes(p, {0, 0, 0, 0});
                    },
                    "base scale 0 is not a positive number"},
        FailureCase{"BaseScaleNegative", kInfoFile,
                    [](auto &p) {
                      // Low byte first, FD FF FF FF is the signed 32-bit value −3.
                      WriteBytes(p, {0xFD, 0xFF, 0xFF, 0xFF});
                    },
                    "base scale -3 is not a positive number"},
        FailureCase{"PinsMissing", kPinsFile, [](auto &p) { std::filesystem::remove(p); }, "missing"},
        FailureCase{"PinsCutShort", kPinsFile, [](auto &p) { CutTo(p, kPinRecordSize + 79); },
                    "size 159 bytes is not a whole number of 80-byte records"},
        FailureCase{"NailsCutShort", kNailsFile, [](auto &p) { CutTo(p, kNailRecordSize * 2 + 10); },
                    "size 74 bytes is not a whole number of 32-byte records"},
        FailureCase{"OutlineIsAFolder", kOutlineFile,
                    [](auto &p) {
                      // The name now belongs to an empty folder, which exists but is no regular
                      // file.
                      std::filesystem::remove(p);
                      std::filesystem::create_directory(p);
                    },
                    "not a regular file"},
        FailureCase{"NailsIsAFifo", kNailsFile,
                    [](auto &p) {
                      // Opening a FIFO for reading waits for a writer, so the loader has to reject
                      // it without waiting; the test at 664 checks the waiting.
                      std::filesystem::remove(p);
                      ASSERT_EQ(mkfifo(p.c_str(), 0644), 0);
                    },
                    "not a regular file"},
        FailureCase{"InfoIsAFifo", kInfoFile,
                    [](auto &p) {
                      std::filesystem::remove(p);
                      ASSERT_EQ(mkfifo(p.c_str(), 0644), 0);
                    },
                    "not a regular file"},
        FailureCase{"PartsIsASocket", kPartsFile, MakeSocket, "not a regular file"},
        FailureCase{"PinsLinkToDevZero", kPinsFile, [](auto &p) { LinkTo(p, "/dev/zero"); }, "not a regular file"},
        FailureCase{"PartsLinkToDevUrandom", kPartsFile, [](auto &p) { LinkTo(p, "/dev/urandom"); },
                    "not a regular file"},
        FailureCase{"NailsLinkToAProcFile", kNailsFile, [](auto &p) { LinkTo(p, "/proc/self/status"); },
                    "not a regular file (it holds more than its size says)"},
        FailureCase{"InfoLinkToAProcFile", kInfoFile, [](auto &p) { LinkTo(p, "/proc/self/status"); },
                    "shorter than 4 bytes (0 bytes)"},
        FailureCase{"PinsSparseHundredGigabytes", kPinsFile, [](auto &p) { CutTo(p, 100'000'000'000ull); },
                    "holds 1250000000 records, more than the 26000 the format holds"},
        FailureCase{"OutlineOverCapacity", kOutlineFile, [](auto &p) { CutTo(p, kOutlineRecordSize * 203); },
                    "holds 203 records, more than the 200 the format holds"}),
    test::ByCaseName());

// The files are spoiled in one order (outline, nails, info), but the report names them in reading
// order and carries on past the first failure. A 5-byte nails file is not a whole number of
// 32-byte records.
TEST_F(LoaderTest, EveryFailingFileIsNamedInTheOrderOfReading) {
  BoardDescription b = SmallBoard();
  WriteBoard(dir.Path(), b);
  std::filesystem::remove(dir.File(kOutlineFile));
  std::filesystem::resize_file(dir.File(kNailsFile), 5);
  std::filesystem::remove(dir.File(kInfoFile));
  EXPECT_EQ(
      LoadBoardFiles(*s, dir.Folder()).Text(),
      "info.pos: missing\nNails.pos: size 5 bytes is not a whole number of 32-byte records\nKelvoBD.pos: missing");
}

// Root reads any file whatever its mode, so the loader runs in a child that
// has dropped to an unprivileged user.
TEST_F(LoaderTest, FileWithoutReadPermissionIsUnreadable) {
  // Every permission is added on the folder so that the child, under another user, can enter it.
  // The parts file gets no mode bits at all, while the other four get all bits added, so only
  // PinsBD.pos can fail.
  WriteBoard(dir.Path(), SmallBoard());
  std::filesystem::permissions(dir.Path(), std::filesystem::perms::all, std::filesystem::perm_options::add);
  std::filesystem::permissions(dir.File(kPartsFile), std::filesystem::perms::none);
  for (const char *f : {kInfoFile, kNailsFile, kPinsFile, kOutlineFile})
    std::filesystem::permissions(dir.File(f), std::filesystem::perms::all, std::filesystem::perm_options::add);
  EXPECT_EQ(test::LoadAsUnprivilegedUser(dir.Folder()), "PinsBD.pos: unreadable (permission denied)");
}

// If the loader waited on the FIFO, the child would hang; with a limit of 10 it is cut off, and
// the test fails instead of stalling.
TEST_F(LoaderTest, FifoNeitherBlocksTheLoadNorIsWaitedOn) {
  WriteBoard(dir.Path(), SmallBoard());
  std::filesystem::remove(dir.File(kInfoFile));
  ASSERT_EQ(mkfifo(dir.File(kInfoFile).c_str(), 0644), 0);
  // Run where a blocked open can be cut off, so that a regression fails
  // instead of hanging the suite.
  EXPECT_EQ(test::LoadInChildWithin(dir.Folder(), 10), "info.pos: not a regular file");
}

// 10 27 00 00, low byte first, is 0x2710 = 10000. The four FF bytes after it would make −1 if they
// were read as the scale.
TEST_F(LoaderTest, InfoFileLongerThanFourBytesUsesTheFirstFour) {
  WriteBoard(dir.Path(), SmallBoard());
  WriteBytes(dir.File(kInfoFile), {0x10, 0x27, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF});
  EXPECT_TRUE(LoadBoardFiles(*s, dir.Folder()));
  EXPECT_EQ(s->BaseScale, 10000);
}

// NailCount starts at 9 so that the test shows empty files set the count to 0 rather than leaving
// the old one.
TEST_F(LoaderTest, EmptyRecordFilesLoadAsZeroRecords) {
  BoardDescription b;
  b.BaseScale = 5000;
  WriteBoard(dir.Path(), b);
  s->NailCount = 9;
  EXPECT_TRUE(LoadBoardFiles(*s, dir.Folder()));
  EXPECT_EQ(s->NailCount, 0);
  EXPECT_EQ(s->PinCount, 0);
  EXPECT_EQ(s->PartCount, 0);
  EXPECT_EQ(s->OutlineCount, 0);
}

// Only the counts change. Slots 11 to 500 still hold the first board's U12 pins, including pin
// number 500 in slot 500.
TEST_F(LoaderTest, SecondLoadWithFewerRecordsLeavesOldSlotsBeyondTheCount) {
  WriteBoard(dir.Path(), SmallBoard(500));
  ASSERT_TRUE(LoadBoardFiles(*s, dir.Folder()));
  TempDir second;
  BoardDescription b = SmallBoard(10);
  for (auto &p : b.Pins)
    p.Part = "Q1";
  WriteBoard(second.Path(), b);
  ASSERT_TRUE(LoadBoardFiles(*s, second.Folder()));
  EXPECT_EQ(s->PinCount, 10);
  EXPECT_TRUE(s->Pins[10].Part == "Q1");
  EXPECT_TRUE(s->Pins[11].Part == "U12");
  EXPECT_EQ(s->Pins[500].PinNo, 500);
}

// Read-only for everybody, root included: the mode bits alone do not stop
// root, so the files are also marked immutable where the file system allows.
bool MakeUnwritable(const std::string &path) {
  std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
  if (access(path.c_str(), W_OK) != 0)
    return true;
  const int fd = open(path.c_str(), O_RDONLY);
  int flags = 0;
  const bool ok = fd >= 0 && ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 &&
                  (flags |= FS_IMMUTABLE_FL, ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0);
  if (fd >= 0)
    close(fd);
  return ok && access(path.c_str(), W_OK) != 0;
}

// Clears the immutable flag again so the temporary folder can be removed. The mode bits stay
// read-only; deleting a file needs only a writable folder.
void MakeWritable(const std::string &path) {
  const int fd = open(path.c_str(), O_RDONLY);
  int flags = 0;
  if (fd >= 0 && ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
    flags &= ~FS_IMMUTABLE_FL;
    ioctl(fd, FS_IOC_SETFLAGS, &flags);
  }
  if (fd >= 0)
    close(fd);
}

// `MakeUnwritable(...) && unwritable` calls it for every file even after one has failed. The flags
// are cleared before the skip so cleanup never meets an immutable file.
TEST_F(LoaderTest, ReadOnlyFilesLoadLikeAnyOtherAndAreNotChanged) {
  WriteBoard(dir.Path(), SmallBoard());
  const auto before = ReadAll(dir.File(kPinsFile));
  const char *files[] = {kInfoFile, kNailsFile, kPinsFile, kPartsFile, kOutlineFile};
  bool unwritable = true;
  for (const char *f : files)
    unwritable = MakeUnwritable(dir.File(f)) && unwritable;
  const bool loaded = LoadBoardFiles(*s, dir.Folder()).Ok();
  for (const char *f : files)
    MakeWritable(dir.File(f));
  if (!unwritable)
    GTEST_SKIP() << "this file system cannot make a file unwritable for root";
  EXPECT_TRUE(loaded);
  EXPECT_EQ(s->PinCount, 3);
  EXPECT_EQ(ReadAll(dir.File(kPinsFile)), before);
}

// The fresh state stays untouched: BaseScale 0 and no pins, and every one of the five files is
// reported missing in reading order.
TEST_F(LoaderTest, MissingFolderNamesEveryFileMissing) {
  const LoadReport report = LoadBoardFiles(*s, dir.Folder() + "nowhere/");
  EXPECT_EQ(report.Text(),
            "info.pos: missing\nNails.pos: missing\nPins.pos: missing\nPinsBD.pos: missing\nKelvoBD.pos: missing");
  EXPECT_EQ(s->BaseScale, 0);
  EXPECT_EQ(s->PinCount, 0);
}

// One way to write a board folder for every place that keeps or shows one.
struct FolderCase {
  const char *name;
  const char *path;
  const char *folder; // BoardFolder
  const char *shown;  // FolderPath
  const char *last;   // FolderName
};
void PrintTo(const FolderCase &c, std::ostream *os) { *os << c.name; }

class BoardFolderNames : public ::testing::TestWithParam<FolderCase> {};

// Each path is checked in its three forms, and feeding BoardFolder its own result must return it
// unchanged. Root stays "/" in every form, and the empty path stays empty.
TEST_P(BoardFolderNames, HaveOneTrailingSeparatorWhateverTheyCameWith) {
  const FolderCase &c = GetParam();
  EXPECT_EQ(BoardFolder(c.path), c.folder);
  EXPECT_EQ(FolderPath(c.path), c.shown);
  EXPECT_EQ(FolderName(c.path), c.last);
  EXPECT_EQ(BoardFolder(BoardFolder(c.path)), c.folder); // normalising twice changes nothing
}

INSTANTIATE_TEST_SUITE_P(Table, BoardFolderNames,
                         ::testing::Values(FolderCase{"NoSeparator", "/a/b", "/a/b/", "/a/b", "b"},
                                           FolderCase{"OneSeparator", "/a/b/", "/a/b/", "/a/b", "b"},
                                           FolderCase{"SeveralSeparators", "/a/b///", "/a/b/", "/a/b", "b"},
                                           FolderCase{"Root", "/", "/", "/", "/"},
                                           FolderCase{"RootTwice", "//", "/", "/", "/"},
                                           FolderCase{"Relative", "rel", "rel/", "rel", "rel"},
                                           FolderCase{"EightBitName", "/x/PSU Rev3\xff", "/x/PSU Rev3\xff/",
                                                      "/x/PSU Rev3\xff", "PSU Rev3\xff"},
                                           FolderCase{"Empty", "", "", "", ""}),
                         test::ByCaseName());

// The header line adds " (missing)" or " (not a folder)" when the folder itself is the problem,
// and nothing when it exists. In the last case "Folder: " is 8 characters and "/ (not a folder)"
// is 16, hence the prefix of file.size() + 24.
TEST_F(LoaderTest, FailureTextNamesTheFolderWhyAndEachFile) {
  const std::string missing = dir.Folder() + "nowhere/";
  EXPECT_EQ(LoadFailureText(missing, LoadBoardFiles(*s, missing)),
            "Folder: " + missing +
                " (missing)\ninfo.pos: missing\nNails.pos: missing\nPins.pos: missing\nPinsBD.pos: missing\n"
                "KelvoBD.pos: missing");
  WriteBoard(dir.Path(), SmallBoard());
  std::filesystem::remove(dir.File(kPartsFile));
  EXPECT_EQ(LoadFailureText(dir.Folder(), LoadBoardFiles(*s, dir.Folder())),
            "Folder: " + dir.Folder() + "\nPinsBD.pos: missing");
  const std::string file = dir.File(kPinsFile);
  EXPECT_EQ(LoadFailureText(file + "/", LoadBoardFiles(*s, file + "/")).substr(0, file.size() + 24),
            "Folder: " + file + "/ (not a folder)");
}

// Exactly kOutlineCapacity records load, where 203 failed above; the limit is inclusive.
TEST_F(LoaderTest, FileExactlyAtCapacityLoads) {
  BoardDescription b = SmallBoard();
  b.Outline.clear();
  for (std::size_t i = 0; i < kOutlineCapacity; ++i)
    b.Outline.push_back(MakeOutlinePoint(static_cast<double>(i), 0, "T"));
  WriteBoard(dir.Path(), b);
  EXPECT_TRUE(LoadBoardFiles(*s, dir.Folder()));
  EXPECT_EQ(s->OutlineCount, kOutlineCapacity);
}

// The name holds a space and a non-ASCII letter in its UTF-8 bytes, and it is passed with a
// trailing separator.
TEST_F(LoaderTest, FolderNameWithSpacesAndNonAsciiLoads) {
  const std::string folder = dir.File("board Ä -x");
  WriteBoard(folder, SmallBoard());
  EXPECT_TRUE(LoadBoardFiles(*s, folder + "/"));
  EXPECT_EQ(s->PinCount, 3);
}

// A chain of folders whose path is longer than the system takes in one go
// (PATH_MAX), made, filled and removed a step at a time, each relative to
// the one above: no path of it is ever handed to the system whole.
class DeepFolder {
public:
  // levels_[0] is the root's descriptor, and each next level is made and opened relative to the
  // one before. A failed mkdirat stops the chain short, which Made then reports. Names are 197
  // characters for levels 0–9 and 198 from 10 on.
  DeepFolder(const std::string &root, int levels) {
    levels_.push_back(open(root.c_str(), O_DIRECTORY | O_CLOEXEC));
    for (int i = 0; i < levels; ++i) {
      const std::string name = "level" + std::to_string(i) + "-" + std::string(190, 'd');
      if (mkdirat(levels_.back(), name.c_str(), 0755) != 0)
        break;
      levels_.push_back(openat(levels_.back(), name.c_str(), O_DIRECTORY | O_CLOEXEC));
      names_.push_back(name);
    }
  }
  // The copied files go first, because a folder must be empty to be removed. Then, from the
  // deepest up, each level's descriptor is closed and its folder removed through its parent's
  // descriptor.
  ~DeepFolder() {
    for (const std::string &file : files_)
      unlinkat(levels_.back(), file.c_str(), 0);
    for (std::size_t i = names_.size(); i > 0; --i) {
      close(levels_[i]);
      unlinkat(levels_[i - 1], names_[i - 1].c_str(), AT_REMOVEDIR);
    }
    close(levels_[0]);
  }
  DeepFolder(const DeepFolder &) = delete;
  DeepFolder &operator=(const DeepFolder &) = delete;

  // True only if every level was made and the deepest one opened.
  bool Made(int levels) const { return static_cast<int>(names_.size()) == levels && levels_.back() >= 0; }
  // The deepest folder's path from the level `from` (0: the root), with the
  // separator at the end.
  std::string PathFrom(std::size_t from) const {
    std::string path;
    for (std::size_t i = from; i < names_.size(); ++i)
      path += names_[i] + "/";
    return path;
  }
  // Level 0 is the root; level k is the folder named names_[k-1].
  int LevelFd(std::size_t level) const { return levels_[level]; }
  // Copies the files of `folder` into the deepest folder.
  void CopyFilesOf(const std::string &folder) {
    for (const auto &entry : std::filesystem::directory_iterator(folder)) {
      const std::vector<std::uint8_t> bytes = ReadAll(entry.path().string());
      const std::string name = entry.path().filename().string();
      const int fd = openat(levels_.back(), name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
      EXPECT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
      close(fd);
      files_.push_back(name);
    }
  }

private:
  std::vector<int> levels_;
  std::vector<std::string> names_;
  std::vector<std::string> files_;
};

// Goes back to the working folder it found, whatever the test did to it.
class WorkingFolderKept {
public:
  // Keeps a descriptor to the working folder it found; fchdir back to it works even when that
  // folder's path is too long to name.
  WorkingFolderKept() : fd_(open(".", O_DIRECTORY | O_CLOEXEC)) {}
  ~WorkingFolderKept() {
    EXPECT_EQ(fchdir(fd_), 0);
    close(fd_);
  }

private:
  int fd_;
};

// The folder is opened once, a step at a time where its path is too long,
// and its files are read relative to it: a board whose path passes the
// system's limit loads, named relatively or absolutely. Before, the system
// refused each file's path ("File name too long").
TEST(DeepFolder, ABoardPastThePathLimitLoadsByItsRelativeAndItsAbsolutePath) {
  TempDir root, flat;
  WriteBoard(flat.Path(), SmallBoard());
  // With each name followed by "/", the relative path is 10 × 198 + 14 × 199 = 4766 characters,
  // past the 4096 of PATH_MAX on Linux; the assertion at 902 checks this.
  constexpr int kLevels = 24; // 24 names of 200 characters and more
  DeepFolder deep(root.Path(), kLevels);
  ASSERT_TRUE(deep.Made(kLevels));
  deep.CopyFilesOf(flat.Path());
  const std::string relative = deep.PathFrom(0), absolute = root.Path() + "/" + relative;
  ASSERT_GT(relative.size(), static_cast<std::size_t>(PATH_MAX));

  // Declared after `deep`, it is destroyed first, so the working folder is restored before the
  // deep folders are removed.
  const WorkingFolderKept kept;
  ASSERT_EQ(chdir(root.Path().c_str()), 0);
  auto byRelative = std::make_unique<BoardState>();
  EXPECT_EQ(LoadBoardFiles(*byRelative, relative).Text(), "");
  EXPECT_EQ(byRelative->PinCount, 3);
  auto byAbsolute = std::make_unique<BoardState>();
  EXPECT_EQ(LoadBoardFiles(*byAbsolute, absolute).Text(), "");
  EXPECT_TRUE(byAbsolute->Pins[3].Part == "U12");
  EXPECT_EQ(FolderProblem(absolute), "");
  // From a working folder that itself lies past the limit, the rest of the
  // way down.
  ASSERT_EQ(fchdir(deep.LevelFd(kLevels - 2)), 0);
  auto fromDeep = std::make_unique<BoardState>();
  EXPECT_EQ(LoadBoardFiles(*fromDeep, deep.PathFrom(kLevels - 2)).Text(), "");
  EXPECT_EQ(fromDeep->NailCount, 2);
  // Still a folder that is not there says so, as any other.
  EXPECT_EQ(LoadBoardFiles(*fromDeep, absolute + "nowhere/").Text(),
            "info.pos: missing\nNails.pos: missing\nPins.pos: missing\nPinsBD.pos: missing\nKelvoBD.pos: missing");
  EXPECT_EQ(FolderProblem(absolute + "nowhere/"), "missing");
}

} // namespace
} // namespace kelvo
