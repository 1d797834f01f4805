#!/usr/bin/env bash
# Builds the benchmarks in Release, runs them on a full-capacity board and
# prints one table: benchmark, median, goal, met. Then the machine.
#
#   bench/run.sh [BUILD_DIR]     (default /tmp/kelvo-bench)
#
# KELVO_BENCH_REPETITIONS (default 5) sets how often each benchmark and the
# start-up run. The start-up runs the real program in its own Xvfb server.
# KELVO_BENCH_PARTS (default "bench startup export long_use peer") runs only
# the parts named ("load" runs the fresh-process load alone); KELVO_BENCH_FILTER passes a --benchmark_filter to the
# benchmarks.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-/tmp/kelvo-bench}"
reps="${KELVO_BENCH_REPETITIONS:-5}"
parts=" ${KELVO_BENCH_PARTS:-bench startup export long_use peer} "
want() { [[ "$parts" == *" $1 "* ]]; }

for tool in cmake ninja Xvfb /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "bench/run.sh needs $tool" >&2; exit 1; }
done

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKELVO_BUILD_BENCH=ON -DKELVO_BUILD_TESTS=OFF \
  >/dev/null
cmake --build "$build" --target kelvo kelvo_bench first_picture long_use make_demo_board make_peer_gerber \
  make_notes fresh_load -j2 \
  >/dev/null
kelvo="$build/kelvo"

work="$(mktemp -d)"
# What the program remembers between runs (the last folder, the recent boards,
# the view's choices) goes to a folder of the run's own, not the user's.
export XDG_CONFIG_HOME="$work/config"
xvfb_pid=""
cleanup() {
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
# The programs measured here remember what they load: in folders of the run's
# own, never the user's settings.
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"

# --- benchmarks: one line per aggregate, the median is what counts
: >"$work/bench.txt"
if want bench; then
  "$build/bench/kelvo_bench" --benchmark_repetitions="$reps" --benchmark_report_aggregates_only=true \
    --benchmark_filter="${KELVO_BENCH_FILTER:-.}" --benchmark_color=false >"$work/bench.txt" 2>"$work/bench.err" ||
    { cat "$work/bench.err" >&2; exit 1; }
fi

# --- start-up: the program beside a full board, in a screen of its own: a
# 1920 x 1080 one, a 3840 x 2160 one at device pixel ratio 1, and the same
# at ratio 2 (QT_SCALE_FACTOR=2: the window 1920 x 1080 logical pixels, its
# picture 3840 x 2160 device pixels)
mkdir "$work/program"
cp "$kelvo" "$work/program/"
"$build/make_demo_board" "$work/program" --full
# start_xvfb WIDTHxHEIGHT: a fresh server in xvfb_pid, its display in display
start_xvfb() {
  [[ -n "$xvfb_pid" ]] && { kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; }
  rm -f "$work/display"
  exec 3>"$work/display"
  Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  exec 3>&-
  for _ in $(seq 100); do
    [[ -s "$work/display" ]] && break
    sleep 0.05
  done
  [[ -s "$work/display" ]] || { echo "Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
  display=":$(head -n1 "$work/display")"
}
# startup_once OUT [VAR=VALUE...]: one start-up, added to OUT
startup_once() {
  local out=$1
  shift
  env DISPLAY="$display" QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work" "$@" \
    "$build/bench/first_picture" "$work/program/kelvo" 20000 >>"$out" 2>>"$work/startup.err" ||
    { cat "$work/startup.err" >&2; exit 1; }
}
# startup OUT [VAR=VALUE...]: the start-up, reps times, into OUT
startup() {
  local out=$1
  shift
  : >"$out"
  for _ in $(seq "$reps"); do
    startup_once "$out" "$@"
  done
}
: >"$work/startup.txt"
: >"$work/startup_notes.txt"
: >"$work/startup4k.txt"
: >"$work/startup4k2.txt"
if want startup; then
  start_xvfb 1920x1080
  # With records of 50,000 notes on the board's pins (a data folder of their
  # own), alternated with the start without, so that both see the same machine.
  "$build/bench/make_notes" "$work/program" "$work/notes-data/kelvo/notes.sqlite" 50000
  for _ in $(seq "$reps"); do
    startup_once "$work/startup.txt"
    startup_once "$work/startup_notes.txt" XDG_DATA_HOME="$work/notes-data"
  done
  start_xvfb 3840x2160
  startup "$work/startup4k.txt"
  startup "$work/startup4k2.txt" QT_SCALE_FACTOR=2
  # The programs were killed: the socket a window listens on stays behind,
  # and must not pass for the socket of the next window started.
  rm -f "$work/kelvo-window"
fi

# --- headless export: the program started with --export and no display, to
# its end with the file written
: >"$work/export.txt"
: >"$work/report.txt"
export_peak_kb=""
want export && for _ in $(seq "$reps"); do
  rm -f "$work/export.png"
  t0=$(date +%s%N)
  env -u DISPLAY XDG_RUNTIME_DIR="$work" "$kelvo" --export "$work/export.png" "$work/program" \
    >/dev/null 2>>"$work/export.err" || { cat "$work/export.err" >&2; exit 1; }
  t1=$(date +%s%N)
  [[ -s "$work/export.png" ]] || { echo "--export wrote no picture" >&2; exit 1; }
  echo $(((t1 - t0) / 1000000)) >>"$work/export.txt"
done

# --- the headless export of what a tester's log of 10,000 lines names:
# process start to the PNG written and each row printed
awk 'BEGIN { for (i = 1; i <= 10000; ++i)
  printf "STEP %05d  U%d.%d  measured %d.%02dK  limit 10K +/-5%%  %s\n", i, i % 400 + 1, i % 40 + 1, i % 97, i % 100,
    i % 3 ? "PASS" : "FAIL" }' >"$work/log.txt"
want export && for _ in $(seq "$reps"); do
  rm -f "$work/report.png"
  t0=$(date +%s%N)
  status=0
  env -u DISPLAY XDG_RUNTIME_DIR="$work" "$kelvo" --report "$work/log.txt" --export "$work/report.png" \
    "$work/program" >"$work/report.out" 2>>"$work/export.err" || status=$?
  t1=$(date +%s%N)
  # 3: written, with some rows not on the board
  [[ ($status -eq 0 || $status -eq 3) && -s "$work/report.png" ]] ||
    { echo "--report wrote no picture (status $status)" >&2; cat "$work/export.err" >&2; exit 1; }
  echo $(((t1 - t0) / 1000000)) >>"$work/report.txt"
done

# --- a tester's log of 10,000 lines handed to the window open: the second
# process's start to its exit with the rows' status
# (it needs the start-up part's screen)
: >"$work/handover.txt"
if [[ -n "${display:-}" ]] && want export; then
  env DISPLAY="$display" QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work" "$build/kelvo" "$work/program" >/dev/null 2>&1 &
  window_pid=$!
  for _ in $(seq 200); do
    [[ -S "$work/kelvo-window" ]] && break
    sleep 0.05
  done
  for _ in $(seq "$reps"); do
    t0=$(date +%s%N)
    status=0
    env -u DISPLAY XDG_RUNTIME_DIR="$work" "$build/kelvo" "$work/program" --report "$work/log.txt" \
      2>>"$work/export.err" || status=$?
    t1=$(date +%s%N)
    [[ $status -eq 0 || $status -eq 3 ]] || { echo "the hand-over ended with $status" >&2; cat "$work/export.err" >&2; exit 1; }
    echo $(((t1 - t0) / 1000000)) >>"$work/handover.txt"
  done
  kill "$window_pid" 2>/dev/null || true
  wait "$window_pid" 2>/dev/null || true
fi

# --- the headless export at its largest, both sides: its peak resident
# memory (one picture of 16384 x 16384 is 1 GiB; at most two are alive)
if want export; then
  env -u DISPLAY XDG_RUNTIME_DIR="$work" /usr/bin/time -o "$work/export_peak.txt" -f "%M" "$kelvo" --export \
    "$work/big.png" --size 16384x16384 --side both "$work/program" >/dev/null 2>>"$work/export.err" ||
    { cat "$work/export.err" >&2; exit 1; }
  export_peak_kb=$(tail -n1 "$work/export_peak.txt")
  rm -f "$work/big.png"
fi

# --- the headless export of a tester's log of 100 MB (the same lines, more
# of them): its peak resident memory and its time, start to picture written
report_peak_kb=""
report_big_s=""
if want export; then
  awk 'BEGIN { for (i = 1; n < 100000000; ++i) {
    line = sprintf("STEP %05d  U%d.%d  measured %d.%02dK  limit 10K +/-5%%  %s\n", i, i % 400 + 1, i % 40 + 1, i % 97,
      i % 100, i % 3 ? "PASS" : "FAIL")
    if (n + length(line) > 100000000) break
    printf "%s", line; n += length(line) } }' >"$work/big.log"
  status=0
  env -u DISPLAY XDG_RUNTIME_DIR="$work" /usr/bin/time -o "$work/report_peak.txt" -f "%M %e" "$kelvo" --report \
    "$work/big.log" --export "$work/big.png" "$work/program" >/dev/null 2>>"$work/export.err" || status=$?
  [[ ($status -eq 0 || $status -eq 3) && -s "$work/big.png" ]] ||
    { echo "--report of 100 MB wrote no picture (status $status)" >&2; cat "$work/export.err" >&2; exit 1; }
  read -r report_peak_kb report_big_s < <(tail -n1 "$work/report_peak.txt")
  rm -f "$work/big.log" "$work/big.png"
fi

# --- long use: rounds of 20,000 random commands on the real window; the
# growth after the first two (warm-up) rounds is what counts
: >"$work/long_use.txt"
if want long_use; then
  "$build/bench/long_use" "${KELVO_LONG_USE_ROUNDS:-10}" "${KELVO_LONG_USE_COMMANDS:-20000}" \
    >"$work/long_use.txt" 2>/dev/null || { echo "long_use failed" >&2; exit 1; }
fi
growth_kb=$(awk '$1 == "growth_after_warmup_kb" { print $2 }' "$work/long_use.txt")
rise_kb=$(awk '$1 == "largest_round_rise_kb" { print $2 }' "$work/long_use.txt")
slowest_ms=$(awk '$1 == "slowest_event_ms" { print $2 }' "$work/long_use.txt")
slowest_what=$(awk '$1 == "slowest_event_ms" { $1 = ""; $2 = ""; sub(/^ +/, ""); print }' "$work/long_use.txt")

# --- the peer yardstick: kelvo --export against gerbv on the same side (peer.sh)
: >"$work/peer.txt"
if want peer; then
  KELVO_PEER_PAIRS="${KELVO_PEER_PAIRS:-11}" "$root/bench/peer.sh" "$build" >"$work/peer.txt" 2>"$work/peer.err" ||
    { cat "$work/peer.err" >&2; exit 1; }
fi

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
start_ms() { awk '$1 == "first_picture_ms" { print $2 }' "$1" | median; }
rss_mb() { awk '$1 == "resident_kb" { print $2 / 1024 }' "$1" | median; }
export_ms=$(median <"$work/export.txt")
[[ -s "$work/export.txt" ]] || export_ms=""
report_ms=$(median <"$work/report.txt")
handover_ms=""
[[ -s "$work/handover.txt" ]] && handover_ms=$(median <"$work/handover.txt")
start_or_empty() { [[ -s "$1" ]] && start_ms "$1" || true; }

awk -v start_ms="$(start_or_empty "$work/startup.txt")" -v rss_mb="$(rss_mb "$work/startup.txt")" \
  -v notes_ms="$(start_or_empty "$work/startup_notes.txt")" \
  -v start4k_ms="$(start_ms "$work/startup4k.txt")" -v rss4k_mb="$(rss_mb "$work/startup4k.txt")" \
  -v start4k2_ms="$(start_ms "$work/startup4k2.txt")" -v rss4k2_mb="$(rss_mb "$work/startup4k2.txt")" \
  -v growth_kb="$growth_kb" -v rise_kb="$rise_kb" -v slowest_ms="$slowest_ms" -v slowest_what="$slowest_what" \
  -v export_ms="$export_ms" -v export_peak_kb="$export_peak_kb" -v report_ms="$report_ms" -v handover_ms="$handover_ms" \
  -v report_peak_kb="$report_peak_kb" -v report_big_s="$report_big_s" '
  function ms(v, unit) { return unit == "ns" ? v / 1e6 : unit == "us" ? v / 1e3 : unit == "s" ? v * 1e3 : v }
  function row(name, value, goal, met) { printf "| %s | %s | %s | %s |\n", name, value, goal, met == "" ? "-" : met ? "yes" : "NO" }
  function upto(name, value, limit, unit) {
    row(name, sprintf("%.3g %s", value, unit), sprintf("< %g %s", limit, unit), value < limit)
  }
  # BM_Name[/option]_median   <real> <unit>   <cpu> <unit>   <iterations> [counter=value ...]
  $1 ~ /_median$/ {
    name = $1
    sub(/_median$/, "", name)
    sub(/\/iterations:.*/, "", name) # an argument (/0, /1) stays: it names a case
    t[name] = ms($2, $3)
    order[++n] = name
    for (i = 7; i <= NF; ++i)
      if ($i ~ /^(resident|index|peak|pdf|heap)_MB=/) { split($i, kv, "="); mb[name] = kv[2] }
  }
  END {
    print "| benchmark | median | goal | met? |"
    print "|---|---|---|---|"
    for (i = 1; i <= n; ++i) {
      b = order[i]
      if (b ~ /^BM_RawFloor/)
        continue # its rows come with the pass it is the floor of
      if (b ~ /^BM_DrawBoard(3840x2160|1920x1080Ratio2)?$/) {
        size = substr(b, length("BM_DrawBoard") + 1)
        upto("drawing pass (" b ")", t[b], 16, "ms")
        ratio = t[b] / t["BM_ReferencePass" size]
        row("drawing pass / reference pass" (size == "" ? "" : " at " size), sprintf("1/%.1f", 1 / ratio),
            "at most 1/7", ratio <= 1 / 7)
        floor = "BM_RawFloor" (size == "" ? "1920x1080" : size)
        if (floor in t) {
          ratio = t[b] / t[floor]
          row("drawing pass / raw floor at " (size == "" ? "1920x1080" : size), sprintf("%.2f", ratio), "<= 2.0",
              ratio <= 2.0)
          row("raw floor: clear, then each item from its sprite, no painter (" floor ")", sprintf("%.3g ms", t[floor]),
              "yardstick", "")
        }
      } else if (b ~ /^BM_DrawBoardFirstPass/) {
        row("first drawing pass of a fresh surface (" b ")", sprintf("%.3g ms", t[b]), "within start-up", "")
      } else if (b ~ /^BM_ReferencePass/) {
        row("reference pass, shapes straight to QPainter (" b ")", sprintf("%.3g ms", t[b]), "yardstick", "")
      } else if (b == "BM_Load") {
        upto("load (BM_Load)", t[b], 10, "ms")
      } else if (b == "BM_PickCrowdedSpot") {
        upto("pick at a crowded spot (BM_PickCrowdedSpot)", t[b], 2, "ms")
      } else if (b == "BM_HoverCrowdedSpot") {
        upto("hover look-up at a crowded spot (BM_HoverCrowdedSpot)", t[b], 1, "ms")
      } else if (b == "BM_TwoSidesPickBottomPane") {
        upto("pick in the bottom pane of the two-side view (BM_TwoSidesPickBottomPane)", t[b], 2, "ms")
      } else if (b ~ /^BM_TwoSides(Pan|WheelNotch)/) {
        upto("two-side view, both panes redrawn (" b ")", t[b], 16, "ms")
      } else if (b == "BM_ExportPng") {
        upto("picture as shown saved to PNG (BM_ExportPng)", t[b], 300, "ms")
      } else if (b ~ /^BM_EncodePng/) {
        row("PNG encoding alone of the full board picture (" b ")", sprintf("%.3g ms", t[b]), "yardstick", "")
      } else if (b == "BM_ExportPdf") {
        upto("vector PDF page of a full board, 10,000 found pins (BM_ExportPdf)", t[b], 1000, "ms")
        upto("size of that PDF (BM_ExportPdf)", mb[b], 20, "MB")
      } else if (b == "BM_ListsOpen") {
        upto("lists panel opened on a full board (BM_ListsOpen)", t[b], 50, "ms")
      } else if (b == "BM_FixtureCheck/0") {
        upto("fixture check of a full board (BM_FixtureCheck/0)", t[b], 50, "ms")
      } else if (b == "BM_FixtureCheck/1") {
        upto("fixture check of a full board, every probe on two nets (BM_FixtureCheck/1)", t[b], 50, "ms")
      } else if (b == "BM_FixtureTabOpen/0") {
        upto("Fixture tab opened on a full board: check and rows (BM_FixtureTabOpen/0)", t[b], 50, "ms")
      } else if (b == "BM_FixtureTabOpen/1") {
        upto("Fixture tab opened on a full board, every probe on two nets (BM_FixtureTabOpen/1)", t[b], 50, "ms")
      } else if (b == "BM_ListsFilterKeystroke") {
        upto("one filter keystroke on the parts and nets lists (BM_ListsFilterKeystroke)", t[b], 16, "ms")
      } else if (b == "BM_ListsMemory") {
        upto("heap added by the models and indexes of the lists (BM_ListsMemory)", mb[b], 10, "MB")
      } else if (b == "BM_DrawBoardWithNames/0") {
        upto("full redraw with names on, at the fit view (BM_DrawBoardWithNames/0)", t[b], 16, "ms")
      } else if (b == "BM_DrawBoardWithNames/1") {
        upto("full redraw with names on, close up (BM_DrawBoardWithNames/1)", t[b], 16, "ms")
      } else if (b == "BM_NotesLoad") {
        upto("10,000 notes of a board loaded and flagged (BM_NotesLoad)", t[b], 100, "ms")
      } else if (b == "BM_DrawBoardWithNoteFlags") {
        upto("full redraw with 10,000 note flags (BM_DrawBoardWithNoteFlags)", t[b], 16, "ms")
      } else if (b == "BM_NoteSave") {
        upto("one note saved, on disk (BM_NoteSave)", t[b], 20, "ms")
      } else if (b == "BM_WheelNotch" || b == "BM_MiddleDragMove" || b == "BM_Fit") {
        upto("navigation with redraw (" b ")", t[b], 16, "ms")
      } else if (b == "BM_FindPastedReport") {
        upto("tester log of 10,000 lines matched, a colour a row, fitted, drawn (BM_FindPastedReport)", t[b], 100, "ms")
      } else if (b == "BM_ReadCsvLog/10000") {
        upto("CSV log of 10,000 lines read, a colour and a number a row, fitted, drawn (" b ")", t[b], 100, "ms")
      } else if (b == "BM_ReadCsvLog/100000") {
        upto("CSV log of 100,000 lines read, a colour and a number a row, fitted, drawn (" b ")", t[b], 1000, "ms")
      } else if (b == "BM_FindEntryTypeOneMoreCharacterTinted") {
        upto("one more character typed into an entry of 10,000 lines, rows and tints taken (" b ")", t[b], 16, "ms")
      } else if (b ~ /^BM_FollowedLogToRings/) {
        upto("a followed folder: a log of 10,000 lines from its last write to its rows ringed, settling included (" b ")", t[b], 1000, "ms")
      } else if (b == "BM_GoToRow") {
        upto("a found row activated: side, centre, zoom, pick, redraw (BM_GoToRow)", t[b], 16, "ms")
      } else if (b == "BM_EdgeArrowsTenThousandFound") {
        upto("edge arrows toward 10,000 found items, worked out and painted (" b ")", t[b], 1, "ms")
      } else if (b == "BM_FindHundredMegabytesOfOneLetterWords") {
        upto("resident peak while a paste of 100 MB of one-letter words is matched (" b ")", mb[b], 500, "MB")
      } else if (b == "BM_FindWindowOneLinePaste") {
        upto("one line of 2 MB pasted into the find panel, taken and painted (" b ")", t[b], 100, "ms")
      } else if (b == "BM_FindIndexMemory") {
        upto("memory of the find look-ups of a full board (BM_FindIndexMemory)", mb[b], 10, "MB")
      } else if (b == "BM_FindTypeOneMoreCharacter" || b == "BM_NetTraceLargestNet") {
        upto("find and trace with redraw (" b ")", t[b], 16, "ms")
      } else if (b ~ /Search/) {
        upto("search (" b ")", t[b], 50, "ms")
      } else if (b == "BM_ResidentMemory") {
        upto("resident memory of the benchmark process, board drawn (BM_ResidentMemory)", mb[b], 80, "MB")
      } else {
        upto("view command with redraw (" b ")", t[b], 16, "ms")
      }
    }
    if (start_ms != "") {
    upto("program start to first picture of a full board (first_picture)", start_ms, 500, "ms")
    upto("resident memory of the program, full board shown (first_picture)", rss_mb, 80, "MB")
    row("program start to first picture, 50,000 notes (ms)", sprintf("%.0f", notes_ms), "< 500", notes_ms < 500)
    row("first picture with 50,000 notes / without", sprintf("%.2f", notes_ms / start_ms), "<= 1.10",
        notes_ms / start_ms <= 1.10)
    upto("program start to first picture, 3840 x 2160 screen (first_picture)", start4k_ms, 500, "ms")
    upto("resident memory of the program, full board shown at 3840 x 2160 (first_picture)", rss4k_mb, 150, "MB")
    upto("program start to first picture, 3840 x 2160 screen at ratio 2 (first_picture)", start4k2_ms, 500, "ms")
    upto("resident memory of the program, full board shown at 3840 x 2160, ratio 2 (first_picture)", rss4k2_mb, 150, "MB")
    }
    if (export_ms != "") {
    upto("kelvo --export of a full board, process start to picture written", export_ms, 1000, "ms")
    upto("kelvo --report of a 10,000-line log --export PNG, process start to picture written", report_ms, 1500, "ms")
    if (handover_ms != "") # only with the screen of the start-up part
      upto("kelvo BOARD --report of a 10,000-line log handed to the window open, start to exit", handover_ms, 200, "ms")
    upto("peak memory of kelvo --export --size 16384x16384 --side both (1 GiB a picture)", export_peak_kb / 1048576, 2.5, "GiB")
    }
    if (report_peak_kb != "") {
      # MB of 1,000,000 bytes, as the 100 MB of the log
      report_peak_mb = report_peak_kb * 1024 / 1e6
      row("peak memory of kelvo --report of a 100 MB log --export PNG (MB)", sprintf("%.0f", report_peak_mb), "<= 150",
          report_peak_mb <= 150)
      row("kelvo --report of a 100 MB log --export PNG, process start to picture written (s)",
          sprintf("%.1f", report_big_s), "<= 5", report_big_s <= 5)
    }
    if (growth_kb != "") {
      row("long use: growth after warm-up (KiB)", growth_kb, "<= 256", growth_kb <= 256)
      row("long use: largest round-to-round rise (KiB)", rise_kb, "<= 256", rise_kb <= 256)
      row("long use: slowest event (ms), " slowest_what, sprintf("%.0f", slowest_ms), "<= 1000", slowest_ms <= 1000)
    }
  }' "$work/bench.txt"
cat "$work/peer.txt"

# --- the first load of a full board in a fresh process (fresh_load), in reps
# processes of their own: the median of their first loads, and of the CPU time
# and page faults those loads took. Runs with the benchmarks, or alone as the
# part "load".
if want bench || want load; then
  "$build/make_demo_board" "$work/load_board" --full
  : >"$work/fresh_load.txt"
  for _ in $(seq "$reps"); do
    "$build/bench/fresh_load" "$work/load_board" >>"$work/fresh_load.txt" || { echo "fresh_load failed" >&2; exit 1; }
  done
  awk 'function median(a, n,   i, j, t) {
         for (i = 2; i <= n; ++i) for (j = i; j > 1 && a[j - 1] > a[j]; --j) { t = a[j]; a[j] = a[j - 1]; a[j - 1] = t }
         return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
       }
       $1 == "first_load_ms" { ms[++n] = $2 }
       $1 == "first_load_cpu_ms" { cpu[++k] = $2 }
       $1 == "first_load_faults" { faults[++m] = $2 }
       END {
         v = median(ms, n)
         printf "| board load at full capacity in a fresh process (ms) | %.2f | <= 2 | %s |\n", v, v <= 2 ? "yes" : "NO"
         printf "| CPU time of that load (ms) | %.2f | yardstick | - |\n", median(cpu, k)
         printf "| page faults of that load | %d | yardstick | - |\n", median(faults, m)
       }' "$work/fresh_load.txt"
fi

echo
cpu="$(awk -F': ' '/^model name/ { print $2; exit }' /proc/cpuinfo)"
qt="$(qtpaths6 --qt-version 2>/dev/null || pkg-config --modversion Qt6Core 2>/dev/null || true)"
echo "Machine: $(nproc) cores, ${cpu:-unknown CPU}, Qt ${qt:-unknown}, $(uname -sr)."
echo "Medians of $reps runs; times are wall-clock; load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)."
