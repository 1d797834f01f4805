#!/usr/bin/env bash
# Checks what installing puts where: `cmake --install` into a scratch DESTDIR
# and the Debian package made by `cpack -G DEB` in the same Release build
# folder. Both must hold exactly the files in expected-files.txt (paths under
# the prefix), the desktop entry and the metainfo must pass their validators,
# the package must pass lintian without errors, and the icons must be the
# renderings of the SVG.
# Usage: tests/install/check.sh BUILD_DIR   (after cmake --build and cpack -G DEB)
set -uo pipefail

build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
expected=$here/expected-files.txt
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
deb=$build/kelvo_${version}_amd64.deb
app=org.kelvo.Kelvo
work=$(mktemp -d /tmp/kelvo-install-XXXXXX)
trap 'rm -rf "$work"' EXIT
passed=0
failed=0

check() { # name command...
  local name=$1
  shift
  if "$@" >"$work/out" 2>&1; then
    echo "PASS   : $name"
    passed=$((passed + 1))
  else
    echo "FAIL!  : $name"
    sed 's/^/         /' "$work/out"
    failed=$((failed + 1))
  fi
}

# The files under `root`, relative to it, one a line, sorted.
files_under() { (cd "$1" && find . -type f -o -type l) | sed 's|^\./||' | LC_ALL=C sort; }

same_list() { # label file-with-list
  diff -u --label expected --label "$1" "$expected" "$2"
}

# ---------------------------------------------------------------- cmake --install

# A prefix other than the package's: nothing may be bound to /usr.
prefix=/opt/kelvo-check
DESTDIR=$work/dest cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
  { cat "$work/install.log"; echo "cmake --install failed"; exit 1; }
inst=$work/dest$prefix
files_under "$inst" >"$work/installed.txt"
files_under "$work/dest" >"$work/everything.txt"

check "cmake --install puts exactly the expected files under the prefix" same_list installed "$work/installed.txt"
check "cmake --install writes nothing outside the prefix" \
  test "$(wc -l <"$work/everything.txt")" -eq "$(wc -l <"$work/installed.txt")"
check "the installed program is the built one, executable" \
  eval 'cmp "$build/kelvo" "$inst/bin/kelvo" && test -x "$inst/bin/kelvo"'

desktop=$inst/share/applications/$app.desktop
desktop_key() { sed -n "s/^$1=//p" "$desktop"; }
check "the desktop entry passes desktop-file-validate" desktop-file-validate "$desktop"
check "the desktop entry starts the installed program with --last" \
  eval '[[ $(desktop_key Exec) == "kelvo --last" && -x $inst/bin/kelvo ]]'
has_every_icon() {
  local name size
  name=$(desktop_key Icon)
  [[ -n $name ]] || return 1
  test -f "$inst/share/icons/hicolor/scalable/apps/$name.svg" || return 1
  for size in 16 22 24 32 48 64 128 256; do
    test -f "$inst/share/icons/hicolor/${size}x$size/apps/$name.png" || { echo "no ${size}x$size icon named $name"; return 1; }
  done
}
check "the desktop entry's icon is installed as SVG and at every size" has_every_icon

metainfo=$inst/share/metainfo/$app.metainfo.xml
check "the metainfo passes appstreamcli validate" appstreamcli validate --no-net --explain "$metainfo"
check "the metainfo launches the installed desktop entry" \
  grep -qx "  <launchable type=\"desktop-id\">$app.desktop</launchable>" "$metainfo"
check "the metainfo's newest release is this version" \
  eval '[[ $(grep -m1 -o "<release version=\"[^\"]*\"" "$metainfo") == "<release version=\"$version\"" ]]'
check "the change log's newest entry is this version" \
  eval '[[ $(zcat "$inst/share/doc/kelvo/changelog.gz" | head -n1) == "kelvo ($version) "* ]]'

man_page=$inst/share/man/man1/kelvo.1.gz
check "the manual page renders without a warning" \
  eval '! LC_ALL=C.UTF-8 MANROFFSEQ= man --warnings -E UTF-8 -l -Tutf8 -Z "$man_page" 2>&1 >/dev/null | grep .'
check "the manual page names this version" eval 'zcat "$man_page" | grep -q "^\.TH KELVO 1 .*\"kelvo $version\""'

# Every PNG is the SVG rendered at its size, pixel for pixel: a changed SVG
# needs scripts/make-icons.sh.
icons_match_svg() {
  local svg=$source_dir/data/icons/hicolor/scalable/apps/$app.svg png size diff=0
  for png in "$inst"/share/icons/hicolor/*x*/apps/$app.png; do
    size=$(basename "$(dirname "$(dirname "$png")")")
    [[ $(/usr/bin/identify -format '%wx%h' "$png") == "$size" ]] || { echo "$png is not $size"; diff=1; continue; }
    rsvg-convert -w "${size%x*}" -h "${size#*x}" "$svg" -o "$work/fresh.png"
    [[ $(/usr/bin/compare -metric AE "$png" "$work/fresh.png" null: 2>&1) == 0 ]] ||
      { echo "$size differs from the SVG: run scripts/make-icons.sh"; diff=1; }
  done
  return $diff
}
check "every PNG icon is the SVG rendered at its size" icons_match_svg

# ---------------------------------------------------------------- the package

check "cpack made $(basename "$deb")" test -f "$deb"
dpkg-deb -c "$deb" 2>/dev/null | awk '$1 !~ /^d/ {print $6}' | sed 's|^\./usr/||' | LC_ALL=C sort >"$work/packaged.txt"
check "the package holds exactly the expected files under /usr" same_list packaged "$work/packaged.txt"
field() { dpkg-deb -f "$deb" "$1"; }
check "the package's name, version and architecture" \
  eval '[[ $(field Package) == kelvo && $(field Version) == "$version" && $(field Architecture) == amd64 ]]'
check "the package has a section, a maintainer and a description" \
  eval '[[ -n $(field Section) && $(field Maintainer) == *"<"*@*">" && $(field Description | wc -l) -gt 2 ]]'
# The Qt libraries come from dpkg-shlibdeps reading the binary; the platform
# plugin and the font are listed by hand.
check "the package depends on the libraries its binary links" \
  eval 'field Depends | tr -d " " | tr , "\n" | grep -q "^libqt6widgets6(>=" && field Depends | grep -q "libc6 (>="'
check "the package depends on the X platform plugin and the font" \
  eval 'field Depends | grep -q "qt6-qpa-plugins" && field Depends | grep -q "fonts-liberation"'
check "lintian reports no error" lintian --fail-on error "$deb"

if [[ $failed -ne 0 ]]; then
  echo "Install and package checks: $failed of $((passed + failed)) failed"
  exit 1
fi
echo "Install and package checks: all $passed passed"
