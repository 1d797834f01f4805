// Runs a fuzz target's entry point over stored inputs, as an ordinary test:
// the seed corpus and every input that ever failed. An input that fails again
// stops the run through the target's own checks (or a sanitizer).
//
// Usage: REPLAY PATH...   (each PATH a file, or a folder of files)
// A file ending in ".hex" holds the input as hexadecimal digits (white space
// ignored); any other file is the input itself.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size);

namespace fs = std::filesystem;

namespace {

std::vector<std::uint8_t> ReadInput(const fs::path &path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (path.extension() != ".hex")
    return bytes;
  std::vector<std::uint8_t> decoded;
  int high = -1;
  for (std::uint8_t c : bytes) {
    int v = c >= '0' && c <= '9'   ? c - '0'
            : c >= 'a' && c <= 'f' ? c - 'a' + 10
            : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                   : -1;
    if (v < 0)
      continue;
    if (high < 0) {
      high = v;
    } else {
      decoded.push_back(static_cast<std::uint8_t>(high << 4 | v));
      high = -1;
    }
  }
  return decoded;
}

} // namespace

int main(int argc, char **argv) {
  std::vector<fs::path> inputs;
  for (int i = 1; i < argc; ++i) {
    const fs::path p = argv[i];
    if (fs::is_directory(p)) {
      for (const auto &e : fs::directory_iterator(p))
        if (e.is_regular_file())
          inputs.push_back(e.path());
    } else if (fs::is_regular_file(p)) {
      inputs.push_back(p);
    } else {
      std::fprintf(stderr, "no such input: %s\n", argv[i]);
      return 2;
    }
  }
  std::sort(inputs.begin(), inputs.end());
  for (const fs::path &p : inputs) {
    const std::vector<std::uint8_t> bytes = ReadInput(p);
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
  }
  std::printf("%zu inputs replayed\n", inputs.size());
  return inputs.empty() ? 1 : 0;
}
