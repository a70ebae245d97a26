#!/usr/bin/env bash
# Starts the world scene headless and checks that the world starts without an error, both for a second
# of frames and for a run of 3000 fixed 20 ms frames (60 seconds of game time).
set -u

voxaria="${1:?usage: world_start.sh PATH_TO_VOXARIA}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
source "$(dirname "${BASH_SOURCE[0]}")/lib/run_voxaria.sh"

run_voxaria one_second --headless --scene 1 --data-dir "$work/one_second" --frames 60 && echo "ok one_second"
run_voxaria sixty_seconds --headless --scene 1 --data-dir "$work/sixty_seconds" --frames 3000 --dt 0.02 &&
  echo "ok sixty_seconds"

[ "$failures" -eq 0 ]
