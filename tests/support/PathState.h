// What stands at a path, told apart well enough that a test can say it did
// not change at all: a file's permissions and bytes, a link's target, a
// device's numbers, or the kind of anything else. Links are not followed.
#pragma once

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace kelvo::test {

inline std::string DescribePath(const std::string &path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0)
    return "nothing";
  if (S_ISREG(st.st_mode)) {
    char mode[8];
    std::snprintf(mode, sizeof mode, "%03o", static_cast<unsigned>(st.st_mode & 0777));
    std::ifstream in(path, std::ios::binary);
    if (!in)
      return std::string("file ") + mode + " unreadable";
    std::string hex;
    for (auto it = std::istreambuf_iterator<char>(in); it != std::istreambuf_iterator<char>(); ++it) {
      static constexpr char kDigits[] = "0123456789abcdef";
      const auto byte = static_cast<unsigned char>(*it);
      hex += kDigits[byte >> 4];
      hex += kDigits[byte & 15];
    }
    return std::string("file ") + mode + " " + hex;
  }
  if (S_ISLNK(st.st_mode)) {
    std::string target(4096, '\0');
    const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
    target.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return "link to " + target;
  }
  if (S_ISDIR(st.st_mode))
    return "folder";
  if (S_ISFIFO(st.st_mode))
    return "fifo";
  if (S_ISSOCK(st.st_mode))
    return "socket";
  if (S_ISCHR(st.st_mode))
    return "character device " + std::to_string(major(st.st_rdev)) + "," + std::to_string(minor(st.st_rdev));
  return "other";
}

} // namespace kelvo::test
