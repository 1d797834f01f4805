// Writes a board into a folder: the demo board, with --full the board at the
// format's capacity, with --e2e the small board of the end-to-end tests.
#include <cstdio>
#include <cstring>
#include <exception>

#include "DemoBoard.h"

int main(int argc, char **argv) {
  const char *kind = argc == 3 ? argv[2] : "";
  if (argc < 2 || argc > 3 || (argc == 3 && std::strcmp(kind, "--full") != 0 && std::strcmp(kind, "--e2e") != 0)) {
    std::fprintf(stderr, "usage: %s FOLDER [--full | --e2e]\n", argv[0]);
    return 2;
  }
  try {
    const kelvo::BoardDescription board = std::strcmp(kind, "--full") == 0  ? kelvo::MakeFullCapacityBoard()
                                          : std::strcmp(kind, "--e2e") == 0 ? kelvo::MakeEndToEndBoard()
                                                                            : kelvo::MakeDemoBoard();
    kelvo::WriteBoard(argv[1], board);
  } catch (const std::exception &e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
