#!/usr/bin/env bash
# The survival world as a player first sees it: the world of seed 4242, headless, a second and a half of game
# time. The pick-ups and the creatures near the spawn point stand on the terrain, nothing is logged at
# error level, and the screenshot (in $VOXARIA_SHOTS when set, to look at) shows the health and hunger
# rows, the pick-ups and the creatures running about, some twenty units ahead (far enough that in the
# first seconds none can reach the ground the player's own whole-program run walks over).
set -u

voxaria="${1:?usage: survival.sh PATH_TO_VOXARIA}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
source "$(dirname "${BASH_SOURCE[0]}")/lib/run_voxaria.sh"

shots="${VOXARIA_SHOTS:-$work}"
mkdir -p "$shots" "$work/data/Worlds/0"
printf '4242' >"$work/data/Worlds/0/seed"
shot="$shots/survival.png"
log="$work/survival.log"

env -u DISPLAY -u WAYLAND_DISPLAY "$voxaria" --headless --scene 1 --data-dir "$work/data" --frames 45 \
  --dt 0.0333333 --screenshot "$shot" "${unbudgeted_fill[@]}" 2>"$log"
status=$?

if [ "$status" -ne 0 ]; then
  fail "voxaria exited with $status"
  tail -n 20 "$log"
fi
# The swing's hit is logged as "OnSwing" at error level (the player's hand); nothing else may be.
if grep '^error:' "$log" | grep -qv '^error: OnSwing$'; then
  fail "errors were logged"
  grep '^error:' "$log" | sort | uniq -c | head -n 20
fi
for name in "Creature 1" "Creature 2" "Creature 3" "Food 1" "Food 2" "Health Potion 1"; do
  grep -q "^info: \"$name\" stands on the ground at" "$log" || fail "\"$name\" never stood on the terrain"
done
if [ "$(head -c 8 "$shot" 2>/dev/null | od -An -tx1 | tr -d ' \n')" != "89504e470d0a1a0a" ]; then
  fail "the screenshot is not a PNG"
elif [ "$(od -An -tu1 -j16 -N8 "$shot" | tr -s ' ')" != " 0 0 5 0 0 0 2 208" ]; then
  fail "the screenshot is not 1280x720"
fi

[ "$failures" -eq 0 ] && echo "ok survival: pick-ups and creatures stand on the terrain, no error logged"
[ "$failures" -eq 0 ]
