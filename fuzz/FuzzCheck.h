// A check that stops a fuzz run: libFuzzer records the abort as a finding.
#pragma once

#include <cstdio>
#include <cstdlib>

// Evaluates the condition once and, if it is false, prints the condition's source text with its
// file and line to stderr before aborting; the do-while(0) wrapper makes the macro one statement,
// so it behaves correctly after an unbraced if or else.
#define FUZZ_CHECK(cond)                                                                                               \
  do {                                                                                                                 \
    if (!(cond)) {                                                                                                     \
      std::fprintf(stderr, "check failed: %s (%s:%d)\n", #cond, __FILE__, __LINE__);                                   \
      std::abort();                                                                                                    \
    }                                                                                                                  \
  } while (0)
