#!/usr/bin/env bash
# Starts the world scene headless and checks that the world starts without an error, both for a second
# of frames and for a run of 3000 fixed 20 ms frames (60 seconds of game time).
set -u

voxaria="${1:?usage: world_start.sh PATH_TO_VOXARIA}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

failures=0

run() {
  local name="$1"
  shift
  local log="$work/$name.log"
  "$voxaria" --headless --scene 1 --data-dir "$work/data-$name" "$@" 2>"$log"
  local status=$?
  if [ "$status" -ne 0 ]; then
    echo "FAIL $name: voxaria exited with $status"
    cat "$log"
    failures=$((failures + 1))
    return
  fi
  if grep -q '^error:' "$log"; then
    echo "FAIL $name: errors were logged"
    grep '^error:' "$log"
    failures=$((failures + 1))
    return
  fi
  echo "ok $name"
}

run one_second --frames 60
run sixty_seconds --frames 3000 --dt 0.02

[ "$failures" -eq 0 ]
