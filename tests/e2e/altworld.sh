#!/usr/bin/env bash
# Scene 4 headless: the second world fills around its world object and, with the d key held, the object
# carries the camera across the terrain, loading and dropping chunks, without an error line. The same seed
# without the key gives the same picture twice, and a different one once the object has moved.
set -u

voxaria="${1:?usage: altworld.sh PATH_TO_VOXARIA}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
source "$(dirname "${BASH_SOURCE[0]}")/lib/run_voxaria.sh"
unset DISPLAY WAYLAND_DISPLAY  # offscreen needs no display

printf 'frame 30 down d\nframe 330 up d\n' >"$work/right.txt"
shot() {
  local name="$1"
  shift
  run_voxaria "$name" --headless --scene 4 --data-dir "$work/data" --frames 400 \
    --dt 0.0166667 --set World/World.seed=4242 --screenshot "$work/$name.png" "$@"
}

shot still && shot still_again && shot moved --input-script "$work/right.txt"
if [ "$failures" -eq 0 ]; then
  if ! cmp -s "$work/still.png" "$work/still_again.png"; then
    fail "still: the same seed gave two different pictures"
  elif cmp -s "$work/still.png" "$work/moved.png"; then
    fail "moved: the picture did not change while the world object was carried along"
  else
    echo "ok altworld"
  fi
fi
[ "$failures" -eq 0 ]
