#!/usr/bin/env bash
# Starts without --scene: the splash comes first and goes on to the world, offline after five seconds and
# online, with no video ever loaded (VOXARIA_ADS=never), at the time limit (five seconds and ten more).
set -u

voxaria="${1:?usage: splash.sh PATH_TO_VOXARIA}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
source "$(dirname "${BASH_SOURCE[0]}")/lib/run_voxaria.sh"

# expect NAME PATTERN: the run's log holds a line matching PATTERN.
expect() { grep -q "$2" "$work/$1.log" || fail "$1: no line \"$2\""; }

if VOXARIA_INTERNET=unreachable run_voxaria offline --headless --frames 400 --dt 0.02 --data-dir "$work/offline"; then
  expect offline '^info: No Internet Connection$'
  expect offline 'stands on the ground'  # the world was reached
fi
if VOXARIA_INTERNET=reachable VOXARIA_ADS=never run_voxaria time_limit --headless --frames 900 --dt 0.02 --data-dir "$work/limit"; then
  expect time_limit 'No opening video after 10 s: on to the world'
  expect time_limit 'stands on the ground'
fi
if VOXARIA_INTERNET=reachable VOXARIA_ADS=never run_voxaria too_early --headless --frames 700 --dt 0.02 --data-dir "$work/early"; then
  ! grep -q 'stands on the ground' "$work/too_early.log" || fail "too_early: the world came before the time limit"
fi

[ "$failures" -eq 0 ]
