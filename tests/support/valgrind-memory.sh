#!/bin/sh
# Runs a test under valgrind and fails when anything reads, writes or frees
# memory that is no longer (or never was) the program's. It catches what the
# sanitizers cannot: Qt's own code walking memory that ours freed.
#   valgrind-memory.sh TEST [ARGUMENTS...]
log=$(mktemp) || exit 2
valgrind --log-file="$log" --num-callers=30 "$@"
status=$?
if grep -qE 'Invalid (read|write|free)|Mismatched free|Source and destination overlap' "$log"; then
  cat "$log" >&2
  rm -f "$log"
  exit 1
fi
rm -f "$log"
exit "$status"
