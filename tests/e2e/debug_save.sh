#!/usr/bin/env bash
# The debug overlay's save key in the real program: the world scene runs headless until the world around
# the player has filled, V is pressed through an input script, and the world's region files must then be
# on disk. A run of the same length without the key press writes none, so it is the key that saved.
set -u

voxaria="${1:?usage: debug_save.sh PATH_TO_VOXARIA}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# 20 ms frames: the world has filled well before frame 700, and the 60-second autosave (frame 3000) never
# comes within the run.
frames=800
printf 'frame 700 down v\nframe 701 up v\n' >"$work/press_v.txt"
: >"$work/no_keys.txt"

source "$(dirname "${BASH_SOURCE[0]}")/lib/run_voxaria.sh"

# run NAME SCRIPT: runs the world with the input script; its data goes to $work/NAME.
run() {
  run_voxaria "$1" --headless --scene 1 --data-dir "$work/$1" --frames "$frames" --dt 0.02 --input-script "$2"
}

region_files() { find "$1/Worlds/0" -maxdepth 1 -name '*,.region' 2>/dev/null | wc -l; }

if run pressed "$work/press_v.txt"; then
  if ! grep -qx 'info: Voxaria: World saved successfully. (Instant)' "$work/pressed.log"; then
    fail "pressed: the instant save did not report success"
  fi
  count="$(region_files "$work/pressed")"
  if [ "$count" -eq 0 ]; then
    fail "pressed: no region files in $work/pressed/Worlds/0"
  else
    echo "ok pressed: $count region file(s) written"
  fi
fi

if run untouched "$work/no_keys.txt"; then
  count="$(region_files "$work/untouched")"
  if [ "$count" -ne 0 ]; then
    fail "untouched: $count region file(s) written without the save key"
  else
    echo "ok untouched: nothing saved"
  fi
fi

[ "$failures" -eq 0 ]
