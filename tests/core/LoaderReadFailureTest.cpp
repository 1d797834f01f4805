// A load whose reading goes wrong after every file passed its checks: the
// files' bytes come through a reader that the test makes fail for one file.
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include <unistd.h>

#include "BoardWriter.h"
#include "board/BoardFiles.h"
#include "support/BoardSnapshot.h"
#include "support/CaseNames.h"
#include "support/TempDir.h"

namespace kelvo {
namespace {

using test::BoardSnapshot;
using test::TempDir;

// More pins than one pass of the loader's buffer takes, so that a read can
// fail with some of them already in their slots.
BoardDescription Board(std::int32_t baseScale, const char *part, int pins) {
  BoardDescription b;
  b.BaseScale = baseScale;
  b.Nails = {MakeNail(117, 1000.5, 2000.25, "T"), MakeNail(3, -5, 7, "B", 13)};
  for (int i = 1; i <= pins; ++i)
    b.Pins.push_back(MakePin(part, static_cast<std::uint16_t>(i), 10.0 * i, 200, "T", "GND", 117));
  b.Parts = {MakePart(part, 50, 150, 400, 260, "T")};
  b.Outline = {MakeOutlinePoint(0, 0, "T"), MakeOutlinePoint(9000, 0, "T")};
  return b;
}

// The file an open descriptor reads, by its last name.
std::string NameOf(int fd) {
  char target[4096];
  const ssize_t n = readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), target, sizeof target);
  const std::string path(target, n > 0 ? static_cast<std::size_t>(n) : 0);
  return path.substr(path.rfind('/') + 1);
}

// What the reader does on the n-th read (from 0) of the file it spoils; the
// other files read as they are.
using Spoiled = std::function<std::ptrdiff_t(int fd, std::uint8_t *buf, std::size_t n, int call)>;

std::ptrdiff_t IoError(int, std::uint8_t *, std::size_t, int) {
  errno = EIO;
  return -1;
}

struct ReadFailureCase {
  const char *name;
  const char *file;
  Spoiled read;
  std::string reason;
  bool boardKept; // the failure came before any slot was written
};
void PrintTo(const ReadFailureCase &c, std::ostream *os) { *os << c.name; }

class LoaderReadFailureTest : public ::testing::TestWithParam<ReadFailureCase> {
protected:
  std::unique_ptr<BoardState> s = std::make_unique<BoardState>();
  TempDir first, second;
};

TEST_P(LoaderReadFailureTest, LeavesNoCountNamingAMixOfTwoBoards) {
  const ReadFailureCase &c = GetParam();
  WriteBoard(first.Path(), Board(12000, "U12", 3000));
  ASSERT_TRUE(LoadBoardFiles(*s, first.Folder()));
  s->Marks.TracedPins = {1, 2, 3000};
  const BoardSnapshot before(*s);

  WriteBoard(second.Path(), Board(9000, "Q1", 2500));
  std::map<std::string, int> calls;
  const LoadReport report =
      LoadBoardFiles(*s, second.Folder(), [&](int fd, std::uint8_t *buf, std::size_t n) -> std::ptrdiff_t {
        const std::string name = NameOf(fd);
        const int call = calls[name]++;
        return name == c.file ? c.read(fd, buf, n, call) : ::read(fd, buf, n);
      });

  EXPECT_EQ(report.Text(), std::string(c.file) + ": " + c.reason);
  if (c.boardKept) {
    EXPECT_EQ(BoardSnapshot(*s), before);
    EXPECT_EQ(s->Marks.TracedPins.size(), 3u);
    return;
  }
  EXPECT_EQ(s->NailCount, 0);
  EXPECT_EQ(s->PinCount, 0);
  EXPECT_EQ(s->PartCount, 0);
  EXPECT_EQ(s->OutlineCount, 0);
  EXPECT_TRUE(s->Marks.Empty());
  EXPECT_EQ(s->BaseScale, 12000);

  // Emptied, not broken: the next good folder loads whole.
  ASSERT_TRUE(LoadBoardFiles(*s, second.Folder()));
  EXPECT_EQ(s->PinCount, 2500);
  EXPECT_TRUE(s->Pins[2500].Part == "Q1");
  EXPECT_EQ(s->BaseScale, 9000);
}

INSTANTIATE_TEST_SUITE_P(
    Reads, LoaderReadFailureTest,
    ::testing::Values(ReadFailureCase{"InfoReadError", kInfoFile, IoError, "unreadable (Input/output error)", true},
                      ReadFailureCase{"NailsReadError", kNailsFile, IoError, "unreadable (Input/output error)", false},
                      // The first pass of the buffer arrives, then the file ends early.
                      ReadFailureCase{"PinsCutShortAfterTheFirstPass", kPinsFile,
                                      [](int fd, std::uint8_t *buf, std::size_t n, int call) -> std::ptrdiff_t {
                                        return call == 0 ? ::read(fd, buf, n) : 0;
                                      },
                                      "cut short while it was read", false},
                      ReadFailureCase{"PartsReadErrorPastItsRecords", kPartsFile,
                                      [](int fd, std::uint8_t *buf, std::size_t n, int call) -> std::ptrdiff_t {
                                        return call == 0 ? ::read(fd, buf, n) : IoError(fd, buf, n, call);
                                      },
                                      "unreadable (Input/output error)", false},
                      // The last file read whole, then a byte more than its size said:
                      // every other array already holds the new board.
                      ReadFailureCase{"OutlineGrewWhileRead", kOutlineFile,
                                      [](int fd, std::uint8_t *buf, std::size_t n, int call) -> std::ptrdiff_t {
                                        if (call == 0)
                                          return ::read(fd, buf, n);
                                        buf[0] = 0;
                                        return 1;
                                      },
                                      "changed while it was read (it holds more than its size said)", false}),
    test::ByCaseName());

} // namespace
} // namespace kelvo
