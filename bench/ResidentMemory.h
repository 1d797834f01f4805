// The resident memory of this process, as the kernel counts it.
#pragma once

#include <fstream>
#include <string>

namespace kelvo::bench {

// VmRSS from /proc/self/status in kB, or -1 where there is none.
inline long ResidentKb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0)
      return std::stol(line.substr(6));
  return -1;
}

} // namespace kelvo::bench
