#!/usr/bin/env bash
# The inventory panel in the real program, driven by an input script: Escape opens it, a click on the
# lamp's cell puts a lamp in the hand, Escape closes it, a tap at the middle of the screen (where the locked
# cursor points) places it, and V saves the world. The terrain has no lamps, so the saved region files must
# then hold exactly one, and none when the same run leaves out the tap. A third run only opens the panel
# and writes a screenshot of it (in $VOXARIA_SHOTS when set, to look at).
set -u

voxaria="${1:?usage: inventory.sh PATH_TO_VOXARIA}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

source "$(dirname "${BASH_SOURCE[0]}")/lib/run_voxaria.sh"

lamp=7
# The lamp's cell is the fourth of the panel's first row (ids 1, 2, 6, 7) on the 1280 x 720 screen:
# pointer pixels from the bottom left.
cell="690 560"
cat >"$work/open.txt" <<'EOS'
frame 200 down escape
frame 201 up escape
EOS
cat >"$work/place.txt" <<EOS
frame 200 down escape
frame 201 up escape
frame 210 mouse $cell
frame 212 button-down 0
frame 213 button-up 0
frame 220 down escape
frame 221 up escape
frame 240 button-down 0
frame 241 button-up 0
frame 260 down v
frame 261 up v
EOS
grep -v 'frame 24[01] ' "$work/place.txt" >"$work/no_tap.txt"

# run NAME SCRIPT: the world of seed 4242 in its own data folder, 300 frames of 1/60 s.
run() {
  mkdir -p "$work/$1/Worlds/0"
  printf '4242' >"$work/$1/Worlds/0/seed"
  run_voxaria "$1" --headless --scene 1 --data-dir "$work/$1" --frames 300 --dt 0.0166667 --input-script "$2" \
    "${unbudgeted_fill[@]}" "${@:3}"
}

# One line per saved chunk of data folder $1: "REGION:ENTRY COUNT", COUNT its voxels of id $2. Each region
# file is UTF-8 text of 16-bit units, its chunk entries separated by U+FFFF, each entry pairs (count, id);
# chunks never saved are empty entries and give no line.
chunk_counts() {
  for f in "$1"/Worlds/0/*,.region; do
    iconv -f UTF-8 -t UTF-16LE "$f" | od -An -tu2 -v |
      awk -v id="$2" -v region="$(basename "$f")" '
        function flush() { if (units > 0) print region ":" entry, sum; entry++; units = 0; sum = 0; half = 0 }
        { for (i = 1; i <= NF; ++i) { u = $i
            if (u == 65535) { flush(); continue }
            units++
            if (half == 0) { count = u; half = 1 } else { if (u == id) sum += count; half = 0 } } }
        END { flush() }'
  done
}

# All voxels of id $2 that data folder $1 saved.
saved_voxels() { chunk_counts "$1" "$2" | awk '{ total += $2 } END { print total + 0 }'; }

if run placed "$work/place.txt" && run untouched "$work/no_tap.txt"; then
  for name in placed untouched; do
    grep -qx 'info: Voxaria: World saved successfully. (Instant)' "$work/$name.log" || fail "$name: V did not save the world"
  done
  placed="$(saved_voxels "$work/placed" "$lamp")"
  untouched="$(saved_voxels "$work/untouched" "$lamp")"
  if [ "$placed" -ne 1 ] || [ "$untouched" -ne 0 ]; then
    fail "placed: $placed lamp(s) saved after the tap and $untouched without it; expected 1 and 0"
  else
    echo "ok placed: the tap placed the lamp chosen in the panel"
  fi
fi

shots="${VOXARIA_SHOTS:-$work}"
mkdir -p "$shots"
if run panel "$work/open.txt" --screenshot "$shots/inventory_panel.png"; then
  if [ "$(head -c 8 "$shots/inventory_panel.png" | od -An -tx1 | tr -d ' \n')" != "89504e470d0a1a0a" ]; then
    fail "panel: no screenshot of the panel"
  else
    echo "ok panel: $shots/inventory_panel.png"
  fi
fi

[ "$failures" -eq 0 ]
