// Writes a board into a folder: the demo board, or with --full the board at
// the format's capacity.
#include <cstdio>
#include <cstring>
#include <exception>

#include "DemoBoard.h"

int main(int argc, char **argv) {
  if (argc < 2 || argc > 3 || (argc == 3 && std::strcmp(argv[2], "--full") != 0)) {
    std::fprintf(stderr, "usage: %s FOLDER [--full]\n", argv[0]);
    return 2;
  }
  try {
    const bool full = argc == 3;
    kelvo::WriteBoard(argv[1], full ? kelvo::MakeFullCapacityBoard() : kelvo::MakeDemoBoard());
  } catch (const std::exception &e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
