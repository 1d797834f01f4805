#!/usr/bin/env bash
# Tries the README on a bare Debian 12 the way a newcomer would, away from the
# development machine: makes a minimal root file system with debootstrap, puts
# a fresh clone of this repository's HEAD into it and, entered with chroot as
# root, without a display and without a login session, runs scripts/run.sh,
# then the command it prints, then scripts/test.sh. The package that run
# built then goes into a second bare root with `apt-get install ./kelvo_*.deb`,
# where `kelvo --version` must run and the menu entry must start the program.
# Each step's time is printed; every output goes to a log in the work folder.
# Needs root and Debian's package archive; the two roots take about 4 GB.
# Usage: scripts/check-clean-debian.sh [WORK_DIR]   (default /var/tmp/kelvo-clean-debian, emptied first)
set -euo pipefail
cd "$(dirname "$0")/.."

[[ $(id -u) -eq 0 ]] || { echo "debootstrap and chroot need root" >&2; exit 1; }
work=${1:-/var/tmp/kelvo-clean-debian}
repo=$PWD
rev=$(git rev-parse HEAD)

need=()
for tool in debootstrap git; do command -v "$tool" >/dev/null || need+=("$tool"); done
if [[ ${#need[@]} -gt 0 ]]; then
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
fi

# The mirror this machine's apt uses for bookworm, unless one is given.
mirror=${KELVO_DEBIAN_MIRROR:-$(apt-cache policy | awk '$3 == "bookworm/main" && $4 == "amd64" {print $2; exit}')}
[[ -n $mirror ]] || { echo "no bookworm mirror in apt's sources; set KELVO_DEBIAN_MIRROR" >&2; exit 1; }

mounts=()
cleanup() {
  local root pid i
  # Whatever still runs inside the roots (an X server of a failed test) goes first.
  for root in "$work/dev" "$work/user"; do
    for pid in $(ls /proc | grep -E '^[0-9]+$'); do
      [[ $(readlink "/proc/$pid/root" 2>/dev/null) == "$root" ]] && kill -9 "$pid" 2>/dev/null
    done
  done
  for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do
    umount -R "${mounts[i]}" 2>/dev/null || umount -R -l "${mounts[i]}" 2>/dev/null || true
  done
}
trap cleanup EXIT

enter() { # root: mounts what programs inside expect
  local root=$1
  mount -t proc proc "$root/proc" && mounts+=("$root/proc")
  mount -t sysfs sysfs "$root/sys" && mounts+=("$root/sys")
  mount --rbind /dev "$root/dev" && mount --make-rslave "$root/dev" && mounts+=("$root/dev")
  cp /etc/resolv.conf "$root/etc/resolv.conf"
}

# A root's shell as a newcomer gets it: root, no DISPLAY, no XDG_RUNTIME_DIR.
in_root() { # root command
  chroot "$1" /usr/bin/env -i HOME=/root USER=root LOGNAME=root SHELL=/bin/bash TERM=dumb \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin bash -c "$2"
}

passed=0
failed=0
check() { # name command...
  local name=$1
  shift
  if "$@"; then
    echo "PASS   : $name"
    passed=$((passed + 1))
  else
    echo "FAIL!  : $name"
    failed=$((failed + 1))
  fi
}

step_start=0
step() { # title
  step_start=$SECONDS
  echo
  echo "== $1"
}
took() { echo "   took $((SECONDS - step_start)) s"; }

rm -rf "$work"
mkdir -p "$work"
echo "Work folder: $work; commit $(git log -1 --format='%h %s' "$rev")"

step "debootstrap --variant=minbase bookworm ($mirror)"
debootstrap --variant=minbase bookworm "$work/base" "$mirror" >"$work/debootstrap.log" 2>&1 ||
  { tail -n 20 "$work/debootstrap.log"; exit 1; }
took
cp -a "$work/base" "$work/dev"
cp -a "$work/base" "$work/user"

# The newcomer's clone: what a `git clone` of the repository gives.
git clone -q --no-hardlinks "$repo" "$work/dev/root/kelvo"
git -C "$work/dev/root/kelvo" checkout -q --detach "$rev"
enter "$work/dev"

step "scripts/run.sh (no display)"
status=0
in_root "$work/dev" 'cd /root/kelvo && scripts/run.sh' >"$work/run.log" 2>&1 || status=$?
took
sed 's/^/   | /' "$work/run.log" | grep -v '^   | \[[0-9]*/[0-9]*\]' | tail -n 15
printed=$(sed -n 's/^  \(xvfb-run .*\)$/\1/p' "$work/run.log")
check "run.sh builds, then says there is no display and what to run (status 1)" \
  eval '[[ $status -eq 1 && -n $printed && -x $work/dev/root/kelvo/build/release/kelvo ]]'

step "the printed command: $printed"
# It runs until it is ended: still running after 15 s is a start that worked.
status=0
in_root "$work/dev" "cd /root && timeout 15 $printed" >"$work/printed.log" 2>&1 || status=$?
took
sed 's/^/   | /' "$work/printed.log"
check "the printed command starts the viewer and keeps it running (ended by timeout)" test "$status" -eq 124
check "the viewer prints nothing while it starts" test ! -s "$work/printed.log"

step "scripts/test.sh"
status=0
in_root "$work/dev" 'cd /root/kelvo && scripts/test.sh' >"$work/test.log" 2>&1 || status=$?
took
grep -E '^(Updating|Installing|  new packages|[0-9]+% tests passed|.*tests failed out of|Install and package checks|FAIL|        *[0-9]+ - )' \
  "$work/test.log" | sed 's/^/   | /'
check "test.sh passes" test "$status" -eq 0

deb=$(ls "$work/dev/root/kelvo/build/release/"kelvo_*_amd64.deb 2>/dev/null | head -n1 || true)
if [[ -z $deb ]]; then
  check "test.sh made the package" false
else
  cp "$deb" "$work/user/root/"
  enter "$work/user"
  name=$(basename "$deb")

  step "apt-get install ./$name (a second bare root)"
  status=0
  in_root "$work/user" "cd /root && apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y ./$name" \
    >"$work/install.log" 2>&1 || status=$?
  took
  grep -E 'newly installed|^Need to get|^After this operation' "$work/install.log" | sed 's/^/   | /'
  check "apt-get installs the package and what it needs" test "$status" -eq 0

  step "kelvo --version"
  status=0
  in_root "$work/user" 'kelvo --version' >"$work/version.log" 2>&1 || status=$?
  sed 's/^/   | /' "$work/version.log"
  version=$(sed 's/^kelvo_\(.*\)_amd64\.deb$/\1/' <<<"$name")
  check "kelvo --version runs (status 0) and names the version" \
    eval '[[ $status -eq 0 ]] && grep -qF "$version" "$work/version.log"'

  step "the menu entry, started as a desktop starts it"
  # gio reads the installed desktop entry and runs its Exec line; xdotool then
  # looks for the window. These tools come after the checks above.
  in_root "$work/user" 'DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends xvfb xauth xdotool x11-utils libglib2.0-bin >/dev/null 2>&1'
  status=0
  in_root "$work/user" '
    grep -x "Exec=kelvo --last" /usr/share/applications/org.kelvo.Kelvo.desktop || exit 3
    # A display of its own: the X server picks a number no other server uses.
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>/tmp/displayfd >/dev/null 2>&1 &
    xvfb=$!
    for _ in $(seq 50); do [ -s /tmp/displayfd ] && break; sleep 0.1; done
    export DISPLAY=:$(head -n1 /tmp/displayfd)
    gio launch /usr/share/applications/org.kelvo.Kelvo.desktop || exit 4
    found=
    for _ in $(seq 100); do
      found=$(xdotool search --onlyvisible --name "Kelvo V1\.1\.4\.1 - Fixture Viewer$" 2>/dev/null | head -n1) && [ -n "$found" ] && break
      sleep 0.1
    done
    [ -n "$found" ] || { kill "$xvfb"; exit 5; }
    # The process that owns the window on this display: the one the entry started.
    pid=$(xdotool getwindowpid "$found")
    tr "\0" " " <"/proc/$pid/cmdline" && echo
    # A dock ties the window to its menu entry by the window class.
    class=$(sed -n "s/^StartupWMClass=//p" /usr/share/applications/org.kelvo.Kelvo.desktop)
    xprop -id "$found" WM_CLASS
    xprop -id "$found" WM_CLASS | grep -q "\"$class\"\$" || status=6
    kill "$pid" "$xvfb"
    exit "${status:-0}"' >"$work/menu.log" 2>&1 || status=$?
  took
  sed 's/^/   | /' "$work/menu.log"
  check "the menu entry starts kelvo --last and its window shows, of the entry's window class" \
    eval '[[ $status -eq 0 ]] && grep -Eq "^(/usr/bin/)?kelvo --last ?$" "$work/menu.log"'
fi

echo
echo "Logs: $work/*.log"
if [[ $failed -ne 0 ]]; then
  echo "Clean Debian 12 check: $failed of $((passed + failed)) failed"
  exit 1
fi
echo "Clean Debian 12 check: all $passed passed"
