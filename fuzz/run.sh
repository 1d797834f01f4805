#!/usr/bin/env bash
# Builds every fuzz target (fuzz/fuzz_*.cpp) through CMake with clang
# (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer) outside the source
# tree, writes their seed corpora, then runs them all at once for SECONDS each
# and prints the executions and findings of each. A target that does not build
# stops the run with a failing status.
#
# Usage: fuzz/run.sh [SECONDS] [BUILD_DIR]     (defaults: 60, /tmp/kelvo-fuzz)
#
# Everything the run makes stays in BUILD_DIR: the CMake build in build/,
# seeds/<target>, corpus/<target> (inputs found to add coverage),
# findings/<target> (crashing inputs) and <target>.log. Replay one finding:
# BUILD_DIR/build/fuzz_loader FILE
set -euo pipefail

seconds=${1:-60}
out=${2:-/tmp/kelvo-fuzz}
root=$(cd "$(dirname "$0")/.." && pwd)
[[ $seconds =~ ^[0-9]+$ ]] || { echo "SECONDS must be a whole number, not '$seconds'" >&2; exit 2; }
case "$(realpath -m "$out")/" in
"$root"/*) echo "Build outside the source tree, not in $out" >&2; exit 2 ;;
esac

cxx=$(command -v clang++-14 || command -v clang++ || true)
if [[ -z $cxx ]]; then
  echo "Needs clang with its fuzzer runtime: apt-get install clang libclang-rt-dev" >&2
  exit 1
fi

mkdir -p "$out"
out=$(realpath "$out")
# A build folder made from another checkout is made anew: CMake refuses it.
if [[ -f $out/build/CMakeCache.txt ]] &&
  ! grep -qxF "CMAKE_HOME_DIRECTORY:INTERNAL=$root/fuzz" "$out/build/CMakeCache.txt"; then
  rm -rf "$out/build"
fi
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
echo "Building in $out/build with $cxx"
cmake -S "$root/fuzz" -B "$out/build" -G Ninja -DCMAKE_CXX_COMPILER="$cxx" "${launcher[@]}" >"$out/cmake.log" 2>&1 ||
  { cat "$out/cmake.log" >&2; exit 1; }
cmake --build "$out/build" -j "$(nproc)" >"$out/build.log" 2>&1 || { tail -n 40 "$out/build.log" >&2; exit 1; }
mapfile -t targets <"$out/build/fuzz-targets.txt"

rm -rf "$out/seeds"
"$out/build/make_seeds" "$out/seeds/fuzz_loader" "$out/seeds/fuzz_search" "$out/seeds/fuzz_find" >/dev/null

# Longest inputs; a target not named takes libFuzzer's default.
declare -A max_len=([fuzz_loader]=32768 [fuzz_search]=1024 [fuzz_find]=4096)
for t in "${targets[@]}"; do
  mkdir -p "$out/corpus/$t" "$out/findings/$t" "$out/seeds/$t"
  echo "Running $t for ${seconds}s (log: $out/$t.log)"
  # -timeout: one input may not take 30 s; the largest boards take well under
  # one. Faster inputs are picked more often: a board at full capacity takes a
  # hundred times longer than a small one and teaches the fuzzer little more.
  ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=0} UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1} \
    "$out/build/$t" -max_total_time="$seconds" -print_final_stats=1 -timeout=30 -use_value_profile=1 \
    -entropic_scale_per_exec_time=1 ${max_len[$t]:+-max_len=${max_len[$t]}} -artifact_prefix="$out/findings/$t/" \
    "$out/corpus/$t" "$out/seeds/$t" >"$out/$t.log" 2>&1 &
done
status=0
for job in $(jobs -p); do wait "$job" || status=1; done

echo
for t in "${targets[@]}"; do
  execs=$(grep -ao 'stat::number_of_executed_units: *[0-9]*' "$out/$t.log" | grep -o '[0-9]*$' || true)
  findings=$(find "$out/findings/$t" -type f | sort)
  echo "$t: ${execs:-?} executions in ${seconds}s, corpus $(find "$out/corpus/$t" -type f | wc -l) inputs," \
    "$(grep -c . <<<"$findings" || true) findings"
  [[ -n $findings ]] && sed 's/^/  /' <<<"$findings"
  # A target that ran nothing did not run at all.
  [[ -n $execs && $execs -gt 0 ]] || status=1
done
if [[ $status -ne 0 ]]; then
  echo "A target stopped on a finding or did not run; see the logs in $out" >&2
fi
exit $status
