#!/usr/bin/env bash
# Installs what is missing, checks the formatting, builds, and runs every
# test: the unit and widget tests, the end-to-end tests in a virtual X server,
# and all three again under AddressSanitizer and UBSan, and every fuzz target
# for a few seconds; then builds the Debian package and checks it and what `cmake --install` installs.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh test
jobs=$(nproc)

# Formatting first: a file that drifted from .clang-format fails the run.
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror

cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVO_E2E=ON \
  -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
cmake --build build/test -j "$jobs"
ctest --test-dir build/test --output-on-failure -j "$jobs"

# The end-to-end tests too: the sanitizers watch the real program while it is
# driven, and a report ends it with a failing status that the tests check.
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKELVO_SANITIZE=ON -DKELVO_E2E=ON >/dev/null
cmake --build build/asan -j "$jobs"
# Leaks are checked too, but for what system libraries keep until exit.
ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0" \
  UBSAN_OPTIONS=print_stacktrace=1 ctest --test-dir build/asan --output-on-failure -j "$jobs"

# Every fuzz target built with clang through CMake and run briefly: one that
# no longer builds or runs fails here, not months later.
# A folder of this run's own: a build folder left by another checkout would
# hold that checkout's CMake cache.
fuzz_dir=$(mktemp -d "${TMPDIR:-/tmp}/kelvo-fuzz-test.XXXXXX")
fuzz/run.sh 10 "$fuzz_dir"
rm -rf "$fuzz_dir"

# The package, from the same Release build that scripts/run.sh makes: free of
# warnings, then packed and checked.
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKELVO_BUILD_TESTS=OFF \
  -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
cmake --build build/release -j "$jobs"
(cd build/release && cpack -G DEB)
tests/install/check.sh build/release
