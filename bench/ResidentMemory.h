// The resident memory of this process, as the kernel counts it: now, and at
// its peak since the peak was last reset.
#pragma once

#include <fstream>
#include <string>

namespace kelvo::bench {

namespace detail {

// A "Name:   123 kB" line of /proc/self/status in kB, or -1 where there is none.
inline long StatusKb(const char *name) {
  std::ifstream status("/proc/self/status");
  const std::string prefix = std::string(name) + ":";
  for (std::string line; std::getline(status, line);)
    if (line.rfind(prefix, 0) == 0)
      return std::stol(line.substr(prefix.size()));
  return -1;
}

} // namespace detail

// VmRSS: resident now.
inline long ResidentKb() { return detail::StatusKb("VmRSS"); }

// VmHWM: the most that was resident since the start or the last ResetPeak().
inline long PeakResidentKb() { return detail::StatusKb("VmHWM"); }

// Starts the peak afresh from what is resident now; false where the kernel
// does not offer it.
inline bool ResetPeak() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
  clear.flush();
  return static_cast<bool>(clear);
}

} // namespace kelvo::bench
