#!/usr/bin/env bash
# Replays the fuzz targets over their seed corpus (written afresh by the seed
# maker) and over fuzz/regressions/<target>, every input that ever failed.
# Usage: replay.sh MAKE_SEEDS LOADER_REPLAY SEARCH_REPLAY FIND_REPLAY
set -euo pipefail
make_seeds=$1 loader=$2 search=$3 find=$4
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d /tmp/kelvo-replay-XXXXXX)
trap 'rm -rf "$work"' EXIT
"$make_seeds" "$work/loader" "$work/search" "$work/find" >/dev/null
regressions() { [[ -d $here/regressions/$1 ]] && echo "$here/regressions/$1"; true; }
# The loader target keeps its five files in a folder of its own under TMPDIR.
TMPDIR=$work "$loader" "$work/loader" $(regressions loader)
"$search" "$work/search" $(regressions search)
"$find" "$work/find" $(regressions find)
