#!/usr/bin/env bash
# Makes the README's pictures of the viewer on the demo board, in a virtual X
# server with a window manager at 1920 x 1080:
#   docs/screenshot.png  the board as it starts
#   docs/find.png        a tester's log pasted into the find panel, shown
#   docs/two-sides.png   the two-side view (Ctrl+B), fitted, the log's
#                        items still ringed
#   docs/page.png        the printed page of the log's items (kelvo --report
#                        --export page.pdf), at 100 dots an inch
# Usage: scripts/screenshot.sh [path/to/kelvo] [output folder]
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${1:-build/release/kelvo}
out=${2:-docs}

work=$(mktemp -d)
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
app=
wm=
trap 'kill $app $wm $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
openbox >/dev/null 2>&1 &
wm=$!
sleep 0.5
# Settings of its own: no folder remembered from elsewhere.
XDG_CONFIG_HOME=$work "$bin" >/dev/null 2>&1 &
app=$!
win=$(xdotool search --sync --onlyvisible --name 'Kelvo V1\.1\.4\.1 - Fixture Viewer$' | head -n1)

shot() { import -window root "$1" 2>/dev/null; }
# Waits until the picture settles: two shots a moment apart that are alike.
settle() {
  for _ in $(seq 50); do
    shot "$work/a.png"
    sleep 0.2
    shot "$work/b.png"
    cmp -s "$work/a.png" "$work/b.png" && return 0
  done
}
key() { xdotool windowactivate --sync "$win" >/dev/null 2>&1; xdotool key --clearmodifiers "$@"; }

# The start-up work runs after the first activation: wait until the board's
# red outline shows.
for _ in $(seq 100); do
  shot "$out/screenshot.png"
  red=$(/usr/bin/convert "$out/screenshot.png" -fill black +opaque '#ff0000' -format '%[fx:mean>0]' info: 2>/dev/null ||
    echo 0)
  [[ "$red" == 1 ]] && break
  sleep 0.1
done
echo "wrote $out/screenshot.png"

# A tester's log as its printout has it, pasted onto the board: the panel
# docks beside it; Ctrl+Enter shows what it names.
log='STEP 0001  U76   pin 12 open        FAIL
STEP 0002  R45   measured 1.2k (10k +/-5%)  FAIL
STEP 0003  N40 short to GND  probe #163  FAIL
STEP 0004  R999  open  FAIL'
printf '%s\n' "$log" | xclip -selection clipboard
key ctrl+v
sleep 1
key ctrl+Return
settle
shot "$out/find.png"
echo "wrote $out/find.png"

# Both sides, fitted; the panel still open, so what the log names stays
# ringed on both.
key ctrl+b Home
settle
shot "$out/two-sides.png"
echo "wrote $out/two-sides.png"

# The page a ticket gets: the log's items marked and fitted, as a PDF.
printf '%s\n' "$log" | XDG_CONFIG_HOME=$work "$bin" "$(dirname "$bin")" --report - --export "$work/page.pdf" \
  >/dev/null || [[ $? -eq 3 ]]
pdftoppm -png -r 100 -singlefile "$work/page.pdf" "$out/page"
echo "wrote $out/page.png"
