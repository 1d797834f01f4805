#!/usr/bin/env bash
# Installs what is missing, builds a release binary and starts the viewer on
# the demo board written next to it.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh run
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKELVO_BUILD_TESTS=OFF >/dev/null
cmake --build build/release --target kelvo

if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  echo "No display found (DISPLAY is not set): run it under a virtual one with: xvfb-run -a build/release/kelvo" >&2
  exit 1
fi
exec build/release/kelvo
