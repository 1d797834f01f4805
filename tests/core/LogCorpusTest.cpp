// A corpus of testers' logs of many styles, each beside the rows a
// technician means by it (kind, item, state, and the unit's serial where it
// names one), read against one small board.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "BoardWriter.h"
#include "search/Find.h"
#include "search/ReportText.h"
#include "support/BoardInMemory.h"

namespace kelvo {
namespace {

namespace fs = std::filesystem;

// R5, R6, R16, R18, R31 and R33 (no R32), C8, C9, C12, Q2, TP5, J1 (4
// pins), U4 (12 pins), U5 (16 pins). Nets GND, VCC3V3 (U5.16), CLK (U4.3,
// U5.3). Nails 1, 2, 3, 5, 77, 78 and 163: a counter ("Short #1", "Open
// #2", "photo #3") read as a probe would find one.
std::unique_ptr<BoardState> CorpusBoard() {
  BoardDescription b;
  std::int32_t x = 100;
  auto part = [&](const char *name, int pins, const char *side) {
    for (int p = 1; p <= pins; ++p) {
      const char *net = p == 1 ? "GND" : "N$1";
      b.Pins.push_back(MakePin(name, static_cast<std::uint16_t>(p), x + 10 * p, 100, side, net, 0));
    }
    b.Parts.push_back(MakePart(name, x, 90, x + 10 * pins + 10, 110, side));
    x += 200;
  };
  for (const char *r : {"R5", "R6", "R16", "R18", "R31", "R33", "C8", "C9", "C12"})
    part(r, 2, "T");
  part("Q2", 3, "B");
  part("TP5", 1, "B");
  part("J1", 4, "T");
  part("U4", 12, "T");
  part("U5", 16, "B");
  for (Pin &p : b.Pins) {
    const std::string name = p.Part.Str() + "." + std::to_string(p.PinNo);
    if (name == "U5.16")
      p.Net = "VCC3V3";
    if (name == "U4.3" || name == "U5.3")
      p.Net = "CLK";
  }
  std::int32_t at = 100;
  for (std::uint16_t n : {1, 2, 3, 5, 77, 78, 163})
    b.Nails.push_back(MakeNail(n, at += 50, 500, "T"));
  return test::StateOf(b, 1024);
}

std::string Bytes(const fs::path &path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// "kind item state" a row, "serial X" first where there is one.
std::vector<std::string> Read(const FindIndex &index, const std::string &bytes) {
  const ReportText text = ReportTextOf(bytes);
  const FindResult r = index.Find(text.text);
  std::vector<std::string> lines;
  if (r.serial)
    lines.push_back("serial " + *r.serial);
  for (const FindRow &row : r.rows)
    lines.push_back(std::string(KindName(row.kind)) + " " + row.item + " " + StateName(row.state));
  return lines;
}

std::vector<std::string> Expected(const fs::path &path) {
  std::istringstream in(Bytes(path));
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);)
    if (!line.empty() && line[0] != '#')
      lines.push_back(line);
  return lines;
}

std::vector<fs::path> Logs() {
  std::vector<fs::path> logs;
  for (const fs::directory_entry &e : fs::directory_iterator(KELVO_LOG_CORPUS))
    if (e.path().extension() != ".rows")
      logs.push_back(e.path());
  std::sort(logs.begin(), logs.end());
  return logs;
}

class LogCorpus : public ::testing::TestWithParam<fs::path> {};

TEST_P(LogCorpus, GivesTheRowsATechnicianMeans) {
  auto s = CorpusBoard();
  const FindIndex index(*s);
  fs::path rows = GetParam();
  rows.replace_extension(".rows");
  ASSERT_TRUE(fs::exists(rows)) << rows;
  EXPECT_EQ(Read(index, Bytes(GetParam())), Expected(rows));
}

INSTANTIATE_TEST_SUITE_P(Logs, LogCorpus, ::testing::ValuesIn(Logs()), [](const auto &info) {
  std::string name = info.param.stem().string();
  std::replace(name.begin(), name.end(), '-', '_');
  return name;
});

TEST(LogCorpus, HoldsTwelveStylesAtLeast) { EXPECT_GE(Logs().size(), 12u); }

} // namespace
} // namespace kelvo
