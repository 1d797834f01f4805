#!/usr/bin/env bash
# Renders the program's icon from its SVG into the PNG sizes of the hicolor
# theme, under data/icons/hicolor. Run it after changing the SVG; the test
# command fails while a PNG differs from a fresh rendering.
# Usage: scripts/make-icons.sh [output folder]   (the default: data/icons/hicolor)
set -euo pipefail
cd "$(dirname "$0")/.."

out=${1:-data/icons/hicolor}
svg=data/icons/hicolor/scalable/apps/org.kelvo.Kelvo.svg
command -v rsvg-convert >/dev/null || scripts/install-deps.sh test
for size in 16 22 24 32 48 64 128 256; do
  mkdir -p "$out/${size}x$size/apps"
  rsvg-convert -w "$size" -h "$size" "$svg" -o "$out/${size}x$size/apps/org.kelvo.Kelvo.png"
done
