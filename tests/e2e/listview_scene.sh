#!/usr/bin/env bash
# The list-view demonstration (scene 3) played from a script: rows are added with Space, all of them
# selected with two Shift-clicks, the list sorted by a click on its column title, the top row removed with
# 0 and then deselected by a click. The selected rows logged with P after each step tell what happened:
# the row removed after the sort is the first name in alphabetical order. A screenshot of the last frame
# shows the sorted table, the mirror of the selection and the preview.
set -u

voxaria="${1:?usage: listview_scene.sh PATH_TO_VOXARIA}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
source "$(dirname "${BASH_SOURCE[0]}")/lib/run_voxaria.sh"

# The screen is 1280 x 720 and the canvas's units are its pixels; the pointer counts from the bottom left.
# The header of the list is 28 high from y = 589 down; rows are 26 high from y = 559 down.
row_y() { echo $((546 - 26 * $1)); }
click() {  # frame x y: press in that frame, release in the next
  echo "frame $1 mouse $2 $3"
  echo "frame $1 button-down 0"
  echo "frame $(($1 + 1)) button-up 0"
}
tap() {  # frame key
  echo "frame $1 down $2"
  echo "frame $(($1 + 1)) up $2"
}
{
  echo "frame 10 down space"  # held for ten physics steps: ten rows
  echo "frame 20 up space"
  echo "frame 25 down left shift"
  click 27 300 "$(row_y 0)"
  click 30 300 "$(row_y 9)"
  echo "frame 33 up left shift"
  tap 35 p  # all ten rows
  click 38 300 575  # the column title: sort ascending
  tap 42 0  # the top row goes
  tap 45 p  # nine rows
  click 48 300 "$(row_y 0)"  # the new top row is deselected
  tap 52 p  # eight rows
} >"$work/input.txt"

log="$work/listview.log"
if run_voxaria listview --headless --scene 3 --data-dir "$work/data" --dt 0.02 --frames 60 \
  --input-script "$work/input.txt" --screenshot "$work/listview.png"; then
  names() { grep -o '^info: Name=[a-z]*, __Selected__=True, __Guid__=[0-9a-f-]\{36\}, $' "$log" | cut -c12-15; }
  mapfile -t logged < <(names)
  all=("${logged[@]:0:10}")
  nine=("${logged[@]:10:9}")
  eight=("${logged[@]:19:8}")
  first="$(printf '%s\n' "${all[@]}" | LC_ALL=C sort | head -n 1)"
  second="$(printf '%s\n' "${nine[@]}" | LC_ALL=C sort | head -n 1)"
  missing() { comm -23 <(printf '%s\n' "$1" | tr ' ' '\n' | LC_ALL=C sort) <(printf '%s\n' "$2" | tr ' ' '\n' | LC_ALL=C sort); }
  if [ "${#logged[@]}" -ne 27 ]; then
    fail "listview: expected 10 + 9 + 8 logged rows, got ${#logged[@]}"
    grep '^info:' "$log" | head -n 30
  elif [ "$(missing "${all[*]}" "${nine[*]}")" != "$first" ]; then
    fail "listview: 0 after the sort did not remove the first name ($first)"
  elif [ "$(missing "${nine[*]}" "${eight[*]}")" != "$second" ]; then
    fail "listview: the click after the sort did not deselect the new top row ($second)"
  elif [ "$(head -c 8 "$work/listview.png" | od -An -tx1 | tr -d ' \n')" != "89504e470d0a1a0a" ]; then
    fail "listview: no PNG screenshot"
  else
    echo "ok listview"
  fi
fi

[ "$failures" -eq 0 ]
