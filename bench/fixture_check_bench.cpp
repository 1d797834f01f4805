// The fixture check of a board at the format's capacity, as a load runs it:
// the board as it is (wired as a fixture is), and the same board with every
// probe wired to a second net, where every probe is a finding to word.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "DemoBoard.h"
#include "board/BoardFiles.h"
#include "search/FixtureCheck.h"
#include "view/Mapping.h"

namespace kelvo {
namespace {

struct CheckedBoard {
  std::string folder;
  std::unique_ptr<BoardState> s = std::make_unique<BoardState>();

  CheckedBoard() {
    folder =
        (std::filesystem::temp_directory_path() / ("kelvo-bench-check-" + std::to_string(getpid()))).string() + "/";
    WriteBoard(folder, MakeFullCapacityBoard());
    SetDefaultPalette(*s);
    if (!LoadBoardFiles(*s, folder))
      std::abort();
  }
  ~CheckedBoard() { std::filesystem::remove_all(folder); }
};

CheckedBoard &Checked() {
  static CheckedBoard b;
  return b;
}

// 0: the board as loaded; 1: the pins of the second half of the probes'
// wiring moved to nets of their own, so that all 13,000 probes are on two.
void BM_FixtureCheck(benchmark::State &st) {
  auto s = std::make_unique<BoardState>(*Checked().s);
  if (st.range(0) == 1)
    for (std::uint32_t i = kNailCapacity + 1; i <= s->PinCount; ++i)
      s->Pins[i].Net = "OTHER" + std::to_string(i % 9000);
  std::size_t findings = 0;
  for (auto _ : st) {
    const CheckResult r = CheckFixture(*s);
    findings = r.findings.size();
    benchmark::DoNotOptimize(r.findings.data());
  }
  st.counters["findings"] = static_cast<double>(findings);
}
BENCHMARK(BM_FixtureCheck)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kelvo
