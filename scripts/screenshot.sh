#!/usr/bin/env bash
# Makes the README's pictures of the viewer on the demo board, in a virtual X
# server with a window manager at 1920 x 1080:
#   docs/screenshot.png  the board as it starts
#   docs/find.png        a failure report pasted into the find window, shown
#   docs/two-sides.png   the two-side view (Ctrl+B), fitted, the report's
#                        items still ringed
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

# A failure report as a tester's printout has it, pasted onto the board.
printf 'FAIL  U76   pin 12 open\nFAIL  R45   measured 1.2k (10k +/-5%%)\nSHORT N40 to GND  probe #163\n' |
  xclip -selection clipboard
key ctrl+v
find_win=$(xdotool search --sync --onlyvisible --name '^Find$' | head -n1)
sleep 0.5
xdotool windowactivate --sync "$find_win" key --clearmodifiers ctrl+Return
settle
shot "$out/find.png"
echo "wrote $out/find.png"

# Both sides, fitted; the find window out of the way but still open, so what
# the report names stays ringed on both.
xdotool windowunmap --sync "$find_win"
key ctrl+b Home
settle
shot "$out/two-sides.png"
echo "wrote $out/two-sides.png"
