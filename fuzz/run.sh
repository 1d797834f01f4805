#!/usr/bin/env bash
# Builds the three fuzz targets with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) outside the source tree, writes their seed
# corpora, then runs them at once for SECONDS each and prints the executions
# and findings of each.
#
# Usage: fuzz/run.sh [SECONDS] [BUILD_DIR]     (defaults: 60, /tmp/kelvo-fuzz)
#
# Everything the run makes stays in BUILD_DIR: binaries, seeds/<target>,
# corpus/<target> (inputs found to add coverage), findings/<target> (crashing
# inputs) and <target>.log. Replay one finding: BUILD_DIR/fuzz_loader FILE
set -euo pipefail

seconds=${1:-60}
out=${2:-/tmp/kelvo-fuzz}
root=$(cd "$(dirname "$0")/.." && pwd)
[[ $seconds =~ ^[0-9]+$ ]] || { echo "SECONDS must be a whole number, not '$seconds'" >&2; exit 2; }
case "$(realpath -m "$out")/" in
"$root"/*) echo "Build outside the source tree, not in $out" >&2; exit 2 ;;
esac

cxx=$(command -v clang++-14 || command -v clang++ || true)
rt=$(ls /usr/lib/llvm-14/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a 2>/dev/null | head -n1 || true)
if [[ -z $cxx || -z $rt ]]; then
  echo "Needs clang 14 with its fuzzer runtime: apt-get install clang-14 libclang-rt-14-dev" >&2
  exit 1
fi

mkdir -p "$out"
out=$(realpath "$out")
core=("$root"/src/board/*.cpp "$root"/src/view/*.cpp "$root"/src/search/Marking.cpp)
flags=(-std=c++20 -g -O1 -fno-omit-frame-pointer -I"$root/src" -I"$root/tools" -I"$root/fuzz" -I"$root/tests")
# UBSan reports must stop the run, or libFuzzer would never record them.
fuzz_flags=(-fsanitize=fuzzer,address,undefined,float-divide-by-zero -fno-sanitize-recover=all)

echo "Building in $out with $cxx"
"$cxx" "${flags[@]}" "${fuzz_flags[@]}" -o "$out/fuzz_loader" "$root/fuzz/fuzz_loader.cpp" "${core[@]}" &
"$cxx" "${flags[@]}" "${fuzz_flags[@]}" -o "$out/fuzz_search" "$root/fuzz/fuzz_search.cpp" "$root/src/search/Marking.cpp" &
"$cxx" "${flags[@]}" "${fuzz_flags[@]}" -o "$out/fuzz_find" "$root/fuzz/fuzz_find.cpp" "${core[@]}" \
  "$root/src/search/Find.cpp" &
"$cxx" "${flags[@]}" -o "$out/make_seeds" "$root/fuzz/make_seeds.cpp" "$root/tools/BoardWriter.cpp" \
  "$root/tools/DemoBoard.cpp" "$root"/src/board/*.cpp &
for job in $(jobs -p); do wait "$job"; done

rm -rf "$out/seeds"
"$out/make_seeds" "$out/seeds/loader" "$out/seeds/search" "$out/seeds/find"

declare -A max_len=([loader]=32768 [search]=1024 [find]=4096)
for t in loader search find; do
  mkdir -p "$out/corpus/$t" "$out/findings/$t"
  echo "Running fuzz_$t for ${seconds}s (log: $out/$t.log)"
  # -timeout: one input may not take 30 s; the largest boards take well under
  # one. Faster inputs are picked more often: a board at full capacity takes a
  # hundred times longer than a small one and teaches the fuzzer little more.
  ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=0} UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1} \
    "$out/fuzz_$t" -max_total_time="$seconds" -print_final_stats=1 -timeout=30 -use_value_profile=1 \
    -entropic_scale_per_exec_time=1 \
    -max_len="${max_len[$t]}" -artifact_prefix="$out/findings/$t/" \
    "$out/corpus/$t" "$out/seeds/$t" >"$out/$t.log" 2>&1 &
done
status=0
for job in $(jobs -p); do wait "$job" || status=1; done

echo
for t in loader search find; do
  execs=$(grep -ao 'stat::number_of_executed_units: *[0-9]*' "$out/$t.log" | grep -o '[0-9]*$' || true)
  findings=$(find "$out/findings/$t" -type f | sort)
  echo "fuzz_$t: ${execs:-?} executions in ${seconds}s, corpus $(find "$out/corpus/$t" -type f | wc -l) inputs," \
    "$(grep -c . <<<"$findings" || true) findings"
  [[ -n $findings ]] && sed 's/^/  /' <<<"$findings"
done
if [[ $status -ne 0 ]]; then
  echo "A target stopped on a finding; see the logs in $out" >&2
fi
exit $status
