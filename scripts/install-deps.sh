#!/usr/bin/env bash
# Installs the Debian packages the project needs, only those that are missing,
# and says first how much it will download; apt's progress shows as one line
# instead of every line dpkg prints.
# Usage: scripts/install-deps.sh [run|package|test|display]
#   run      what building and starting the viewer needs (the default)
#   package  that, plus what `cpack -G DEB` needs
#   test     all that, plus what the tests and the package checks need (a
#            PostgreSQL server among them, for the records tests)
#   display  a virtual X display (xvfb-run) for a machine without one
set -euo pipefail

run=(cmake ninja-build g++ qt6-base-dev qt6-svg-dev libqt6sql6-sqlite libqt6sql6-psql libgl-dev zlib1g-dev fonts-liberation)
package=(dpkg-dev file) # dpkg-shlibdeps, and what CPack tells binaries with
display=(xvfb xauth)
case "${1:-run}" in
  run) packages=("${run[@]}") ;;
  package) packages=("${run[@]}" "${package[@]}") ;;
  display) packages=("${display[@]}") ;;
  test)
    packages=("${run[@]}" "${package[@]}" "${display[@]}" git clang-format libgtest-dev libgmock-dev
      libbenchmark-dev xdotool x11-utils xclip imagemagick openbox poppler-utils lintian desktop-file-utils appstream
      librsvg2-bin time postgresql clang libclang-rt-dev valgrind)
    ;;
  *)
    echo "usage: $0 [run|package|test|display]" >&2
    exit 2
    ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed$'; then
    missing+=("$p")
  fi
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

sudo=()
if [[ $(id -u) -ne 0 ]]; then
  command -v sudo >/dev/null || { echo "Installing ${missing[*]} needs root (or sudo)." >&2; exit 1; }
  sudo=(sudo)
fi
export LC_ALL=C

echo "Updating the package lists..."
"${sudo[@]}" apt-get update -qq

# What apt would do, without doing it: the count and the sizes for the summary.
plan=$("${sudo[@]}" apt-get install --no-install-recommends --print-uris -y "${missing[@]}")
new=$(sed -n 's/.* \([0-9]*\) newly installed.*/\1/p' <<<"$plan")
download=$(sed -n 's/^Need to get \(.*\) of archives\.$/\1/p' <<<"$plan")
disk=$(sed -n 's/^After this operation, \(.*\) of additional disk space will be used\.$/\1/p' <<<"$plan")
echo "Installing ${missing[*]}"
echo "  new packages, with what they depend on: ${new:-?}; to download: ${download:-nothing}; disk space: ${disk:-none}"

# One line of progress: rewritten in place on a terminal, a line every quarter
# in a log. apt writes its progress to descriptor 3, everything else to $log.
show_progress() {
  local kind pct msg phase step shown=
  while IFS=: read -r kind _ pct msg; do
    case $kind in
      dlstatus) phase=Downloading ;;
      pmstatus) phase=Installing ;;
      *) continue ;;
    esac
    pct=${pct%%.*}
    if [[ -t 1 ]]; then
      printf '\r\033[K  %s %3d%%  %s' "$phase" "$pct" "$msg"
    else
      step="$phase $((pct / 25))"
      [[ $step == "$shown" ]] && continue
      shown=$step
      echo "  $phase $pct%"
    fi
  done
  if [[ -t 1 ]]; then printf '\r\033[K'; fi
}

log=$(mktemp "${TMPDIR:-/tmp}/kelvo-apt-XXXXXX.log")
status=0
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive bash -c \
  'apt-get install -y --no-install-recommends -o Dpkg::Use-Pty=0 -o APT::Status-Fd=3 "$@" 3>&1 >>"$0" 2>&1' \
  "$log" "${missing[@]}" | show_progress || status=$?
if [[ $status -ne 0 ]]; then
  echo "apt-get install failed; its last lines (the whole log is $log):" >&2
  tail -n 25 "$log" >&2
  exit 1
fi
rm -f "$log"
echo "  Installed."
