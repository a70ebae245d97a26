#!/usr/bin/env bash
# Fills the world around the player headless for 600 frames, with the frame clock and with a fixed step,
# and checks that the program ends well and logs nothing at error level.
set -u

voxaria="${1:?usage: world_fill.sh PATH_TO_VOXARIA}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

failures=0

run() {
  local name="$1"
  shift
  local log="$work/$name.log"
  "$voxaria" --headless --scene 1 --frames 600 --data-dir "$work/data-$name" "$@" 2>"$log"
  local status=$?
  if [ "$status" -ne 0 ]; then
    echo "FAIL $name: voxaria exited with $status"
    tail -n 20 "$log"
    failures=$((failures + 1))
    return
  fi
  if grep -q '^error:' "$log"; then
    echo "FAIL $name: errors were logged"
    grep '^error:' "$log" | sort | uniq -c | head -n 20
    failures=$((failures + 1))
    return
  fi
  echo "ok $name"
}

run clock
run fixed_step --dt 0.0166667

[ "$failures" -eq 0 ]
