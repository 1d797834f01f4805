// A fresh temporary folder, removed with everything in it when destroyed.
#pragma once

#include <string>

namespace kelvo::test {

class TempDir {
public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir &) = delete;
  TempDir &operator=(const TempDir &) = delete;

  // The folder's path, without a trailing separator.
  const std::string &Path() const { return path_; }
  // The folder's path ending with the separator, as the loader takes it.
  std::string Folder() const { return path_ + "/"; }
  // A path inside the folder.
  std::string File(const std::string &name) const { return path_ + "/" + name; }

private:
  std::string path_;
};

} // namespace kelvo::test
