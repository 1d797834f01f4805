// Reading the five data files into the board.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "BoardWriter.h"
#include "board/BoardFiles.h"
#include "support/TempDir.h"

namespace kelvo {
namespace {

using test::TempDir;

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

std::vector<std::uint8_t> ReadAll(const std::string &path) {
  std::vector<std::uint8_t> bytes(std::filesystem::file_size(path));
  FILE *f = std::fopen(path.c_str(), "rb");
  EXPECT_EQ(std::fread(bytes.data(), 1, bytes.size(), f), bytes.size());
  std::fclose(f);
  return bytes;
}

class LoaderTest : public ::testing::Test {
protected:
  std::unique_ptr<BoardState> s = std::make_unique<BoardState>();
  TempDir dir;
};

TEST_F(LoaderTest, AllFiveFilesLoadEveryFieldIntoItsSlot) {
  BoardDescription b = SmallBoard();
  b.Pins[1].Probe = 0xFFFFFFF0u;
  b.Pins[1].Net = "VERY_LONG_NET_NAME_OF_35_CHARACTERS";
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

TEST_F(LoaderTest, FieldsSitAtTheirByteOffsetsAndReservedBytesAreIgnored) {
  // A pin record built by hand, reserved bytes filled with junk.
  std::vector<std::uint8_t> rec(kPinRecordSize, 0xEE);
  const std::uint8_t part[] = {3, 'U', '1', '2', 'X', 'Y', 'Z'}; // length 3: "U12"
  std::copy(std::begin(part), std::end(part), rec.begin());
  rec[7] = 1;
  rec[8] = 'B';
  rec[10] = 0x34;
  rec[11] = 0x12; // PinNo 0x1234
  const double x = -12.5, y = 3e6;
  std::memcpy(&rec[16], &x, 8);
  std::memcpy(&rec[24], &y, 8);
  rec[32] = 40; // longer than the field's 35 characters
  for (int i = 0; i < 35; ++i)
    rec[33 + i] = static_cast<std::uint8_t>('a' + i % 26);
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
  for (int off : {0, 1, 2, 3, 7, 8, 10, 11, 68, 69, 70, 71, 72})
    EXPECT_EQ(again[static_cast<std::size_t>(off)], rec[static_cast<std::size_t>(off)]) << "offset " << off;
}

// A file that fails leaves its count alone, and the others still load.
struct FailureCase {
  const char *name;
  const char *file;
  bool remove; // otherwise cut the file to `keepBytes`
  std::size_t keepBytes;
};

class LoaderFailureTest : public LoaderTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(LoaderFailureTest, FailingFileKeepsItsCountAndTheOthersLoad) {
  const FailureCase &c = GetParam();
  // A first board whose counts the failing file must keep.
  TempDir first;
  WriteBoard(first.Path(), SmallBoard(5));
  ASSERT_TRUE(LoadBoardFiles(*s, first.Folder()));
  s->BaseScale = 777;

  BoardDescription b = SmallBoard(2);
  b.BaseScale = 9000;
  b.Nails.push_back(MakeNail(3, 1, 2, "T"));
  WriteBoard(dir.Path(), b);
  if (c.remove) {
    std::filesystem::remove(dir.File(c.file));
  } else {
    std::filesystem::resize_file(dir.File(c.file), c.keepBytes);
  }

  EXPECT_FALSE(LoadBoardFiles(*s, dir.Folder()));
  const std::string f = c.file;
  EXPECT_EQ(s->BaseScale, f == kInfoFile ? 777 : 9000);
  EXPECT_EQ(s->NailCount, f == kNailsFile ? 2 : 3);
  EXPECT_EQ(s->PinCount, f == kPinsFile ? 5 : 2);
  EXPECT_EQ(s->PartCount, 2);
  EXPECT_EQ(s->OutlineCount, 3);
}

INSTANTIATE_TEST_SUITE_P(Files, LoaderFailureTest,
                         ::testing::Values(FailureCase{"InfoMissing", kInfoFile, true, 0},
                                           FailureCase{"InfoShort", kInfoFile, false, 3},
                                           FailureCase{"InfoEmpty", kInfoFile, false, 0},
                                           FailureCase{"PinsMissing", kPinsFile, true, 0},
                                           FailureCase{"PinsCutShort", kPinsFile, false, kPinRecordSize + 79},
                                           FailureCase{"NailsCutShort", kNailsFile, false, kNailRecordSize * 2 + 10}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(LoaderTest, CutShortFileKeepsTheWholeRecordsReadBeforeTheCut) {
  BoardDescription old = SmallBoard();
  for (int i = 0; i < 8; ++i)
    old.Nails.push_back(MakeNail(static_cast<std::uint16_t>(500 + i), 0, 0, "T"));
  WriteBoard(dir.Path(), old);
  ASSERT_TRUE(LoadBoardFiles(*s, dir.Folder()));
  ASSERT_EQ(s->NailCount, 10);

  TempDir second;
  BoardDescription b = SmallBoard();
  b.Nails.clear();
  for (int i = 1; i <= 6; ++i)
    b.Nails.push_back(MakeNail(static_cast<std::uint16_t>(i), 0, 0, "T"));
  WriteBoard(second.Path(), b);
  std::filesystem::resize_file(second.File(kNailsFile), kNailRecordSize * 5 + 10);

  EXPECT_FALSE(LoadBoardFiles(*s, second.Folder()));
  EXPECT_EQ(s->NailCount, 10);
  for (int i = 1; i <= 5; ++i)
    EXPECT_EQ(s->Nails[static_cast<std::size_t>(i)].Number, i);
  EXPECT_EQ(s->Nails[6].Number, 503) << "slot 6 must not be touched by the incomplete record";
}

TEST_F(LoaderTest, InfoFileLongerThanFourBytesUsesTheFirstFour) {
  WriteBoard(dir.Path(), SmallBoard());
  WriteBytes(dir.File(kInfoFile), {0x10, 0x27, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF});
  EXPECT_TRUE(LoadBoardFiles(*s, dir.Folder()));
  EXPECT_EQ(s->BaseScale, 10000);
}

TEST_F(LoaderTest, NegativeBaseScaleIsTakenAsStored) {
  BoardDescription b = SmallBoard();
  b.BaseScale = -3;
  WriteBoard(dir.Path(), b);
  EXPECT_TRUE(LoadBoardFiles(*s, dir.Folder()));
  EXPECT_EQ(s->BaseScale, -3);
}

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

TEST_F(LoaderTest, ReadOnlyFilesLoadLikeAnyOtherAndAreNotChanged) {
  WriteBoard(dir.Path(), SmallBoard());
  const auto before = ReadAll(dir.File(kPinsFile));
  const char *files[] = {kInfoFile, kNailsFile, kPinsFile, kPartsFile, kOutlineFile};
  bool unwritable = true;
  for (const char *f : files)
    unwritable = MakeUnwritable(dir.File(f)) && unwritable;
  const bool loaded = LoadBoardFiles(*s, dir.Folder());
  for (const char *f : files)
    MakeWritable(dir.File(f));
  if (!unwritable)
    GTEST_SKIP() << "this file system cannot make a file unwritable for root";
  EXPECT_TRUE(loaded);
  EXPECT_EQ(s->PinCount, 3);
  EXPECT_EQ(ReadAll(dir.File(kPinsFile)), before);
}

TEST_F(LoaderTest, MissingFolderFailsWithoutTouchingTheBoard) {
  EXPECT_FALSE(LoadBoardFiles(*s, dir.Folder() + "nowhere/"));
  EXPECT_EQ(s->BaseScale, 0);
  EXPECT_EQ(s->PinCount, 0);
}

TEST_F(LoaderTest, FolderNamedLikeADataFileFails) {
  WriteBoard(dir.Path(), SmallBoard());
  std::filesystem::remove(dir.File(kOutlineFile));
  std::filesystem::create_directory(dir.File(kOutlineFile));
  EXPECT_FALSE(LoadBoardFiles(*s, dir.Folder()));
  EXPECT_EQ(s->OutlineCount, 0);
  EXPECT_EQ(s->PinCount, 3);
}

TEST_F(LoaderTest, FileOverCapacityFailsWithoutWritingPastTheArray) {
  BoardDescription b = SmallBoard();
  b.Outline.clear();
  for (std::size_t i = 0; i < kOutlineCapacity + 3; ++i)
    b.Outline.push_back(MakeOutlinePoint(static_cast<double>(i), 0, "T"));
  WriteBoard(dir.Path(), b);
  s->OutlineCount = 4;
  EXPECT_FALSE(LoadBoardFiles(*s, dir.Folder()));
  EXPECT_EQ(s->OutlineCount, 4);
  EXPECT_EQ(s->Outline[kOutlineCapacity].X, static_cast<double>(kOutlineCapacity - 1));
  EXPECT_EQ(s->PinCount, 3);
}

TEST_F(LoaderTest, FileExactlyAtCapacityLoads) {
  BoardDescription b = SmallBoard();
  b.Outline.clear();
  for (std::size_t i = 0; i < kOutlineCapacity; ++i)
    b.Outline.push_back(MakeOutlinePoint(static_cast<double>(i), 0, "T"));
  WriteBoard(dir.Path(), b);
  EXPECT_TRUE(LoadBoardFiles(*s, dir.Folder()));
  EXPECT_EQ(s->OutlineCount, kOutlineCapacity);
}

TEST_F(LoaderTest, FolderNameWithSpacesAndNonAsciiLoads) {
  const std::string folder = dir.File("board Ä -x");
  WriteBoard(folder, SmallBoard());
  EXPECT_TRUE(LoadBoardFiles(*s, folder + "/"));
  EXPECT_EQ(s->PinCount, 3);
}

} // namespace
} // namespace kelvo
