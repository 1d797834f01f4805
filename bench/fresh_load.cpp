// The first load of a full board in a fresh process, beside the loads that
// follow it in the same process. A fresh process has no memory to reuse: what
// a load allocates afresh is faulted in page by page, which the loads after
// it, handed recycled memory, do not pay.
//
//   fresh_load [FOLDER]
//
// FOLDER holds the board; without it, the full-capacity board is written to a
// temporary folder by a child process, so that none of the writing's memory
// is left to this one. The board in memory is made before the clock starts.
// Prints "first_load_ms" (steady clock), "first_load_cpu_ms" (the process's
// CPU time, which a busy machine's waits do not swell), "first_load_faults"
// (minor page faults during the first load), "later_load_ms" (median of a few
// more loads) and "later_load_faults" (the most of any of them).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "DemoBoard.h"
#include "board/BoardFiles.h"

namespace {

long MinorFaults() {
  rusage use{};
  getrusage(RUSAGE_SELF, &use);
  return use.ru_minflt;
}

double CpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

struct Timed {
  double ms;
  double cpuMs;
  long faults;
};

Timed TimedLoad(kelvo::BoardState &s, const std::string &folder) {
  const long faults = MinorFaults();
  const double cpu = CpuMs();
  const auto t0 = std::chrono::steady_clock::now();
  const kelvo::LoadReport report = kelvo::LoadBoardFiles(s, folder);
  const auto t1 = std::chrono::steady_clock::now();
  const double cpuAfter = CpuMs();
  const long after = MinorFaults();
  if (!report.Ok()) {
    std::fprintf(stderr, "the board did not load:\n%s\n", report.Text().c_str());
    std::exit(1);
  }
  return {std::chrono::duration<double, std::milli>(t1 - t0).count(), cpuAfter - cpu, after - faults};
}

// The full board written by a child, whose memory goes with it.
bool WriteFullBoardApart(const std::string &folder) {
  const pid_t child = fork();
  if (child < 0)
    return false;
  if (child == 0) {
    try {
      kelvo::WriteBoard(folder, kelvo::MakeFullCapacityBoard());
    } catch (const std::exception &e) {
      std::fprintf(stderr, "%s\n", e.what());
      _exit(1);
    }
    _exit(0);
  }
  int status = 0;
  return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

int main(int argc, char **argv) {
  if (argc > 2) {
    std::fprintf(stderr, "usage: %s [FOLDER]\n", argv[0]);
    return 2;
  }
  std::string folder;
  std::string made;
  if (argc == 2) {
    folder = kelvo::BoardFolder(argv[1]);
  } else {
    made = (std::filesystem::temp_directory_path() / ("kelvo-fresh-load-" + std::to_string(getpid()))).string();
    if (!WriteFullBoardApart(made)) {
      std::fprintf(stderr, "could not write the board to %s\n", made.c_str());
      return 1;
    }
    folder = kelvo::BoardFolder(made);
  }

  auto s = std::make_unique<kelvo::BoardState>();
  const Timed first = TimedLoad(*s, folder);
  std::vector<double> later;
  long laterFaults = 0;
  for (int i = 0; i < 7; ++i) {
    const Timed t = TimedLoad(*s, folder);
    later.push_back(t.ms);
    laterFaults = std::max(laterFaults, t.faults);
  }
  std::sort(later.begin(), later.end());
  if (!made.empty())
    std::filesystem::remove_all(made);

  std::printf("first_load_ms %.3f\nfirst_load_cpu_ms %.3f\nfirst_load_faults %ld\nlater_load_ms %.3f\n"
              "later_load_faults %ld\n",
              first.ms, first.cpuMs, first.faults, later[later.size() / 2], laterFaults);
  std::printf("pins %u\n", static_cast<unsigned>(s->PinCount));
  return 0;
}
