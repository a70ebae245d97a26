#!/usr/bin/env bash
# What the program does with files a hostile user puts in its way, and with the signals that end it:
#   - a named pipe in place of a region file, the seed file and prefs.json: reported and left alone, and the
#     run goes on (opening a pipe would otherwise wait for ever);
#   - a region file that a text editor saved with a byte-order mark: read as it was, and written back
#     without the mark;
#   - SIGTERM and SIGINT to a running game: the world is saved on the way out and the program ends with 0;
#   - SIGTERM right after the player removed a block, with no save since: the next run finds the hole.
# Every run is bounded in time: a hang fails the test instead of holding it up.
set -u

voxaria="${1:?usage: hostile_files.sh PATH_TO_VOXARIA}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
source "$(dirname "${BASH_SOURCE[0]}")/lib/run_voxaria.sh"

cat >"$work/save.txt" <<'EOF_SCRIPT'
frame 300 down v
frame 301 up v
EOF_SCRIPT
saved_instant='info: Voxaria: World saved successfully. (Instant)'

# bounded NAME ARGS...: a run that must end by itself within a minute; its status is returned.
bounded() {
  local name="$1"
  shift
  timeout 60 "$voxaria" "$@" 2>"$work/$name.log"
}

# await_line LOG LINE: waits up to a minute for LINE to stand alone in LOG; fails when it never does.
await_line() {
  for _ in $(seq 600); do
    grep -qx "$2" "$1" && return 0
    sleep 0.1
  done
  return 1
}

snapshot() { (cd "$1" && for f in *,.region; do printf '%s ' "$f"; cksum <"$f"; done); }

# ---- a saved world to work on ----
data="$work/data"
world="$data/Worlds/0"
run_voxaria first --headless --scene 1 --frames 360 --dt 0.02 --data-dir "$data" --input-script "$work/save.txt" \
  "${unbudgeted_fill[@]}" || exit 1
region="$(find "$world" -maxdepth 1 -name '*,.region' | sort | head -n 1)"
[ -n "$region" ] || { echo "FAIL first: no region file was saved"; exit 1; }
original="$(snapshot "$world")"

# ---- named pipes in place of files ----
piped="$work/piped"
cp -r "$data" "$piped"
piped_region="$piped/Worlds/0/$(basename "$region")"
rm "$piped_region" "$piped/Worlds/0/seed"
mkfifo "$piped_region" "$piped/Worlds/0/seed" "$piped/prefs.json"
bounded piped --headless --scene 1 --frames 360 --dt 0.02 --data-dir "$piped" --input-script "$work/save.txt"
status=$?
if [ "$status" -ne 0 ]; then
  fail "piped: exited with $status (124: it hung)"
  tail -n 5 "$work/piped.log"
elif ! grep -qF "error: Voxaria: Cannot read the region file $piped_region: cannot read $piped_region: it is a named pipe, not a regular file" "$work/piped.log"; then
  fail "piped: the region file in a pipe's place was not reported"
  grep -E '^(error|warning):' "$work/piped.log" | head
elif ! grep -qF "it is a named pipe" <(grep 'seed file' "$work/piped.log") || ! grep -q '^warning: Prefs: .*named pipe' "$work/piped.log"; then
  fail "piped: the seed file or prefs.json in a pipe's place was not reported"
  grep -E '^(error|warning):' "$work/piped.log" | head
elif [ ! -p "$piped_region" ]; then
  fail "piped: the pipe in the region file's place was replaced"
else
  echo "ok piped: pipes in place of a region file, the seed file and prefs.json are reported and left alone"
fi

# ---- a byte-order mark in front of a region file ----
marked="$work/marked"
cp -r "$data" "$marked"
marked_region="$marked/Worlds/0/$(basename "$region")"
{ printf '\357\273\277'; cat "$region"; } >"$marked_region"
if run_voxaria marked --headless --scene 1 --frames 360 --dt 0.02 --data-dir "$marked" --input-script "$work/save.txt" \
  "${unbudgeted_fill[@]}" &&
  grep -qx "$saved_instant" "$work/marked.log"; then
  if [ "$(snapshot "$marked/Worlds/0")" = "$original" ]; then
    echo "ok marked: a region file with a byte-order mark reads whole and is saved back without it"
  else
    fail "marked: the world did not save back to the same region files"
  fi
fi

# ---- SIGTERM and SIGINT save the world on the way out ----
# The save key at frame 300 says when the world has filled; its files are moved aside, so the files found
# after the signal can only come from the save on the way out, and must hold the same world.
for signal in TERM INT; do
  signalled="$work/signal-$signal"
  log="$work/signal-$signal.log"
  # --foreground: timeout would otherwise pass the signal on twice (to the game and to its group).
  timeout --foreground 120 "$voxaria" --headless --scene 1 --dt 0.02 --data-dir "$signalled" --input-script "$work/save.txt" \
    "${unbudgeted_fill[@]}" 2>"$log" &
  pid=$!
  if ! await_line "$log" "$saved_instant"; then
    fail "$signal: the world never filled and saved"
    kill -KILL "$pid" 2>/dev/null
    wait "$pid"
    continue
  fi
  before="$(snapshot "$signalled/Worlds/0")"
  mkdir "$work/aside-$signal"
  mv "$signalled/Worlds/0/"*,.region "$work/aside-$signal/"
  kill "-$signal" "$pid"
  wait "$pid"
  status=$?
  if [ "$status" -ne 0 ]; then
    fail "$signal: exited with $status"
    tail -n 5 "$log"
  elif [ "$(grep -cx "$saved_instant" "$log")" -ne 2 ]; then
    fail "$signal: the world was not saved on the way out"
    tail -n 5 "$log"
  elif [ "$(snapshot "$signalled/Worlds/0" 2>/dev/null)" != "$before" ]; then
    fail "$signal: the files saved on the way out do not hold the world"
  else
    echo "ok $signal: the world is saved on the way out and the program ends with 0"
  fi
done

# ---- SIGTERM keeps an edit that no save has written yet ----
# In the flat world the player holds still on the ground and removes the block under the spawn point (the
# same steps as the player's whole-program test); SIGTERM then ends the game before any autosave, and the
# next run must stand one block lower, in the hole.
edited="$work/edited"
mkdir -p "$edited"
echo '{"WorldType": 1}' >"$edited/prefs.json"
cat >"$work/remove.txt" <<'EOF_SCRIPT'
frame 120 down s
frame 130 up s
frame 135 mouse-by 0 -100
frame 150 button-down 0
frame 180 button-up 0
EOF_SCRIPT
timeout --foreground 120 "$voxaria" --headless --scene 1 --dt 0.02 --data-dir "$edited" \
  --input-script "$work/remove.txt" 2>"$work/edit.log" &
pid=$!
if ! await_line "$work/edit.log" 'error: OnSwing'; then
  fail "edit: the player never swung"
  kill -KILL "$pid" 2>/dev/null
  wait "$pid"
else
  kill -TERM "$pid"
  wait "$pid"
  status=$?
  echo 'frame 150 quit' >"$work/stand.txt"
  timeout 60 "$voxaria" --headless --scene 1 --frames 150 --dt 0.02 --data-dir "$edited" \
    --input-script "$work/stand.txt" 2>"$work/stand.log"
  before="$(player_height "$work/edit.log")"
  after="$(player_height "$work/stand.log")"
  expected="$(awk -v h="$before" 'BEGIN { printf "%.2f", h - 1 }')"
  if [ "$status" -ne 0 ]; then
    fail "edit: exited with $status"
  elif grep -qx "$saved_instant" "$work/edit.log" && [ "$(grep -cx "$saved_instant" "$work/edit.log")" -ne 1 ]; then
    fail "edit: saved more than once"
  elif [ -z "$before" ] || [ "$(awk -v h="$after" 'BEGIN { printf "%.2f", h }')" != "$expected" ]; then
    fail "edit: the next run stands at '$after', not in the hole at $expected (stood at '$before')"
  else
    echo "ok edit: SIGTERM saved the removed block and the next run stands in the hole"
  fi
fi

[ "$failures" -eq 0 ]
