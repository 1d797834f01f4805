#!/usr/bin/env bash
# Installs what is missing, builds a release binary and starts the viewer on
# the demo board written next to it.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh run
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKELVO_BUILD_TESTS=OFF >/dev/null
cmake --build build/release --target kelvo

if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  # Without a display the viewer cannot open its window: bring a virtual one,
  # so the command below works as printed.
  scripts/install-deps.sh display
  echo "No display found (DISPLAY is not set). The viewer is built; to start it in a virtual" >&2
  echo "X display (nothing shows on this screen; Ctrl+C ends it), run:" >&2
  printf '  xvfb-run -a %q\n' "$PWD/build/release/kelvo" >&2
  exit 1
fi
exec build/release/kelvo
