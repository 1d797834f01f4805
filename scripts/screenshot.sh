#!/usr/bin/env bash
# Makes docs/screenshot.png: the viewer on the demo board in a virtual X
# server with a window manager, at 1920 x 1080.
# Usage: scripts/screenshot.sh [path/to/kelvo] [output.png]
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${1:-build/release/kelvo}
out=${2:-docs/screenshot.png}

display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $app $wm $xvfb 2>/dev/null || true' EXIT
app=; wm=
for _ in $(seq 50); do DISPLAY=$display xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
DISPLAY=$display openbox >/dev/null 2>&1 &
wm=$!
sleep 0.5
DISPLAY=$display "$bin" >/dev/null 2>&1 &
app=$!
DISPLAY=$display xdotool search --sync --onlyvisible --name 'Kelvo V1' >/dev/null
# Wait until the status bar says the board was drawn: the window's title bar
# alone is not enough, the start-up work runs after the first activation.
for _ in $(seq 100); do
  DISPLAY=$display import -window root "$out" 2>/dev/null
  red=$(/usr/bin/convert "$out" -fill black +opaque '#ff0000' -format '%[fx:mean>0]' info: 2>/dev/null || echo 0)
  [[ "$red" == 1 ]] && break
  sleep 0.1
done
echo "wrote $out"
