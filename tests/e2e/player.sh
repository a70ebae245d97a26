#!/usr/bin/env bash
# Plays the world with scripted input: the player starts standing on the terrain, steps back, looks down,
# removes the block under its spawn point by holding the button still and letting go before the swing's
# hit, jumps where it stands (its feet leave the block they stood on and land on it again), walks on over
# the terrain, jumping the hole (a probe under its feet reports each block it stands on), then saves with V. The run's screenshot shows the hand and the marker on the looked-at block. A second run on
# the same data folder finds the hole: the player now stands one block lower at the spawn point.
# VOXARIA_E2E_KEEP=DIR keeps the logs and the screenshot there.
set -u

voxaria="${1:?usage: player.sh PATH_TO_VOXARIA}"
work="$(mktemp -d)"
trap '[ -n "${VOXARIA_E2E_KEEP:-}" ] && cp "$work"/*.log "$VOXARIA_E2E_KEEP"/; rm -rf "$work"' EXIT

source "$(dirname "${BASH_SOURCE[0]}")/lib/run_voxaria.sh"

data="$work/data"
# The flat world (grass up to height 7, nothing growing on it): the same ground in every run.
mkdir -p "$data"
echo '{"WorldType": 1}' >"$data/prefs.json"
# The swing's hit is logged as "OnSwing" at error level; every other error fails the run.
expected_errors="OnSwing"

# The blocks the player's feet stood on, one "chunk / voxel" text per line, in order.
feet() { sed -n 's|^info: OnBlockEnter at ||p' "$work/$1.log"; }
# Their global heights (chunk side 16).
feet_heights() { feet "$1" | awk -F'[ ,/]+' '{ print $2 * 16 + $5 }'; }

# Frames at 20 ms. The player stands by frame 100; 10 frames back at 5 units a second is one block, so the
# view 60 degrees down from the eyes meets the block under the spawn point. Both pointer dispatches count a
# held frame, so the hold passes a second in its 26th frame and the swing's hit comes 10 frames later.
# Then a jump where it stands: a second in the air (5 units a second up against gravity), over 1.2 units
# high, so the feet (0.3 units into the ground block) leave it and land on it again by frame 252. Then a
# walk forward that jumps at once, flying over the hole, T twice to step through the hand items back to
# the arm (a swing ends with the hand empty until a block is put in it) and a look a little further ahead
# for the screenshot.
cat >"$work/play.txt" <<'SCRIPT'
frame 120 down s
frame 130 up s
frame 135 mouse-by 0 -100
frame 150 button-down 0
frame 180 button-up 0
frame 200 down space
frame 201 up space
frame 260 down w
frame 262 down space
frame 263 up space
frame 330 up w
frame 332 down t
frame 333 up t
frame 334 down t
frame 335 up t
frame 336 mouse-by 0 30
frame 340 down v
frame 341 up v
SCRIPT

run_voxaria first --headless --scene 1 --frames 360 --dt 0.02 --data-dir "$data" --input-script "$work/play.txt" \
  --screenshot "$work/player.png" || exit 1
first=$(player_height "$work/first.log")
[ -n "$first" ] || { fail "first: the player never stood on the ground"; exit 1; }
grep -qx 'error: OnSwing' "$work/first.log" || fail "first: the held button started no swing"
grep -qx 'info: Voxaria: World saved successfully. (Instant)' "$work/first.log" || fail "first: V did not save"
heights=$(feet_heights first | tr '\n' ' ')
blocks=$(feet first | sort -u | wc -l)
[ "$blocks" -ge 4 ] || fail "first: the player's feet stood on only $blocks blocks while walking"
# The spawn block, the block one step back, the same block again after the jump where it stands, then the
# blocks beyond the hole: only leaving a block upwards and coming down on it names it twice in a row.
stepped_back=$(feet first | sed -n 2p)
landed=$(feet first | sed -n 3p)
[ -n "$stepped_back" ] && [ "$landed" = "$stepped_back" ] ||
  fail "first: the jump where it stands did not lift the feet off $stepped_back (then: $landed)"
start=$(feet_heights first | head -n 1)
for h in $(feet_heights first); do
  [ "$h" -ge $((start - 1)) ] && [ "$h" -le $((start + 1)) ] || fail "first: the feet left the surface ($heights)"
done
[ -s "$work/player.png" ] || fail "first: no screenshot"
[ -n "${VOXARIA_E2E_KEEP:-}" ] && cp "$work/player.png" "$VOXARIA_E2E_KEEP/"
echo "ok first: stood at $first, jumped off and landed on $landed, feet on $heights"

cat >"$work/stand.txt" <<'SCRIPT'
frame 150 quit
SCRIPT
run_voxaria second --headless --scene 1 --frames 150 --dt 0.02 --data-dir "$data" --input-script "$work/stand.txt" ||
  exit 1
second=$(player_height "$work/second.log")
expected=$(awk -v h="$first" 'BEGIN { printf "%.2f", h - 1 }')
got=$(awk -v h="$second" 'BEGIN { printf "%.2f", h }')
[ "$got" = "$expected" ] || fail "second: the player stands at $second, not one block below $first"
echo "ok second: the removed block stayed removed (the player stands at $second)"
[ "$failures" -eq 0 ]
