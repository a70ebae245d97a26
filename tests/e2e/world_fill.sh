#!/usr/bin/env bash
# Fills the world around the player headless for 600 frames, with the frame clock and with a fixed step,
# and checks that the program ends well and logs nothing at error level.
set -u

voxaria="${1:?usage: world_fill.sh PATH_TO_VOXARIA}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
source "$(dirname "${BASH_SOURCE[0]}")/lib/run_voxaria.sh"

run_voxaria clock --headless --scene 1 --frames 600 --data-dir "$work/clock" && echo "ok clock"
run_voxaria fixed_step --headless --scene 1 --frames 600 --data-dir "$work/fixed_step" --dt 0.0166667 &&
  echo "ok fixed_step"

[ "$failures" -eq 0 ]
