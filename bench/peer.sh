#!/usr/bin/env bash
# The peer yardstick: the full board's top side drawn at 1920 x 1080 by
# `kelvo --export` and, from the same items written as RS-274X, by gerbv
# (Debian's package, installed with apt-get if missing), alternated pair by
# pair. Prints two rows of bench/run.sh's table, medians of the per-pair
# ratios: CPU time (user + sys) and peak resident memory.
#
#   bench/peer.sh BUILD_DIR     (kelvo and make_peer_gerber built there)
#
# KELVO_PEER_PAIRS (default 11) sets the number of pairs.
set -euo pipefail
build="${1:?usage: bench/peer.sh BUILD_DIR}"
pairs="${KELVO_PEER_PAIRS:-11}"

if ! command -v gerbv >/dev/null; then
  DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends gerbv >/dev/null ||
    { echo "peer.sh: gerbv is missing and apt-get could not install it" >&2; exit 1; }
fi
kelvo="$build/kelvo"
for tool in "$kelvo" "$build/make_demo_board" "$build/bench/make_peer_gerber" /usr/bin/time; do
  [[ -x "$tool" ]] || { echo "peer.sh needs $tool" >&2; exit 1; }
done

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work"
"$build/make_demo_board" "$work/board" --full
"$build/bench/make_peer_gerber" "$work/top.gbr"

# children_cpu_ms: the user + sys time of every child this shell has waited
# for, in milliseconds (bash's `times`, second line; run in this shell, not
# in a command substitution's subshell, which has waited for none)
children_cpu_ms() {
  times >"$work/times"
  awk 'NR == 2 {
    split($1, u, /[ms]/); split($2, s, /[ms]/)
    printf "%.3f\n", (u[1] * 60 + u[2] + s[1] * 60 + s[2]) * 1000 }' "$work/times"
}
# measure OUT CMD...: one run; appends "cpu_ms peak_kb" to OUT
measure() {
  local out=$1
  shift
  children_cpu_ms >"$work/before"
  env -u DISPLAY /usr/bin/time -o "$work/peak" -f "%M" "$@" >/dev/null 2>>"$work/err" ||
    { echo "peer.sh: $* failed" >&2; cat "$work/err" >&2; exit 1; }
  children_cpu_ms >"$work/after"
  echo "$(paste "$work/after" "$work/before" | awk '{ print $1 - $2 }') $(tail -n1 "$work/peak")" >>"$out"
}

: >"$work/kelvo.txt"
: >"$work/gerbv.txt"
for _ in $(seq "$pairs"); do
  rm -f "$work/x.png" "$work/y.png"
  measure "$work/kelvo.txt" "$kelvo" "$work/board" --export "$work/x.png" --size 1920x1080 --side T
  measure "$work/gerbv.txt" gerbv --export=png --window=1920x1080 --output="$work/y.png" "$work/top.gbr"
  [[ -s "$work/x.png" && -s "$work/y.png" ]] || { echo "peer.sh: a picture was not written" >&2; exit 1; }
done

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
# The ratios of each pair, so that a busy moment touches both sides of one.
# A run of no measurable CPU time would make a ratio of nothing: refused.
awk '$1 <= 0 { exit 1 }' "$work/kelvo.txt" "$work/gerbv.txt" || { echo "peer.sh: a run took no CPU time" >&2; exit 1; }
cpu_ratio=$(paste -d' ' "$work/kelvo.txt" "$work/gerbv.txt" | awk '{ print $1 / $3 }' | median)
mem_ratio=$(paste -d' ' "$work/kelvo.txt" "$work/gerbv.txt" | awk '{ print $2 / $4 }' | median)
kelvo_cpu=$(awk '{ print $1 }' "$work/kelvo.txt" | median)
gerbv_cpu=$(awk '{ print $1 }' "$work/gerbv.txt" | median)
kelvo_kb=$(awk '{ print $2 }' "$work/kelvo.txt" | median)
gerbv_kb=$(awk '{ print $2 }' "$work/gerbv.txt" | median)
awk -v c="$cpu_ratio" -v m="$mem_ratio" -v kc="$kelvo_cpu" -v gc="$gerbv_cpu" -v kk="$kelvo_kb" -v gk="$gerbv_kb" \
  -v n="$pairs" 'BEGIN {
  printf "| headless export / gerbv (CPU) | %.2f | <= 0.5 | %s |\n", c, c <= 0.5 ? "yes" : "NO"
  printf "| peak memory / gerbv | %.2f | <= 1.0 | %s |\n", m, m <= 1.0 ? "yes" : "NO"
  printf "\nPeer: medians of %d pairs: kelvo --export %.0f ms CPU, %.1f MiB peak; gerbv %.0f ms CPU, %.1f MiB peak.\n",
    n, kc, kk / 1024, gc, gk / 1024 > "/dev/stderr"
}'
