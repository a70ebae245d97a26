#!/usr/bin/env bash
# Two copies of the game on 127.0.0.1: one hosts the flat world, the other joins. The joined copy takes its
# world from the host: a picture of it shows terrain, and it writes no file of the world. Its player, with
# scripted input, removes the block under the spawn point (holding the button still) and places a lamp
# chosen in the inventory panel (a tap); both edits go through the host. When it quits the host hears of
# it, and the save the host makes when it is stopped holds both edits in its region files.
# VOXARIA_E2E_KEEP=DIR keeps the logs and the client's picture there.
set -u

voxaria="${1:?usage: multiplayer.sh PATH_TO_VOXARIA}"
work="$(mktemp -d)"
host_pid=""
cleanup() {
  [ -n "$host_pid" ] && kill "$host_pid" 2>/dev/null
  [ -n "${VOXARIA_E2E_KEEP:-}" ] && cp "$work"/*.log "$work"/*.png "$VOXARIA_E2E_KEEP"/ 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

source "$(dirname "${BASH_SOURCE[0]}")/lib/run_voxaria.sh"

port=$((30000 + $$ % 20000))
mp=(--set Engine/Voxaria.Engine.lEnableMultiplayer=true --set Engine/Voxaria.Engine.lMultiplayerTrackPosition=true
    --set "Network/Voxaria.ConnectionInitializer.Port=$port")

# The flat world (grass up to height 7, nothing growing on it, no lamps): the same ground in every run.
mkdir -p "$work/host"
echo '{"WorldType": 1}' >"$work/host/prefs.json"
lamp=7

# The host plays until it is signalled (SIGTERM saves the world on the way out); the timeout bounds the run.
# --foreground: timeout would otherwise pass the signal on twice (to the game and to its group).
timeout --foreground 240 "$voxaria" --headless --scene 1 --dt 0.02 --data-dir "$work/host" "${mp[@]}" \
  --set Network/Voxaria.ConnectionInitializer.StartServerOnAwake=true 2>"$work/host.log" &
host_pid=$!

# wait_for FILE TEXT SECONDS: until a line of FILE holds TEXT; false when the time runs out.
wait_for() {
  for _ in $(seq 1 $((10 * $3))); do
    grep -qF -- "$2" "$1" 2>/dev/null && return 0
    sleep 0.1
  done
  return 1
}

if ! wait_for "$work/host.log" "info: Network: hosting on port $port" 60; then
  fail "host: it did not start hosting"
  tail -n 20 "$work/host.log"
  exit 1
fi

# Frames at 20 ms; the client stands on the host's ground within 40 frames on a quiet machine (it draws every
# frame for the picture), so its player acts from frame 300 on. As in player.sh: one block back, a look 60 degrees down at the block under the spawn point, the
# button held still past a second and lifted before the swing's hit (which logs "OnSwing" at error level).
# Then as in inventory.sh: Escape, a click on the lamp's cell, Escape, and a tap beside the hole after a turn.
cat >"$work/client-input.txt" <<'EOS'
frame 300 down s
frame 310 up s
frame 315 mouse-by 0 -100
frame 330 button-down 0
frame 360 button-up 0
frame 400 down escape
frame 401 up escape
frame 410 mouse 690 560
frame 412 button-down 0
frame 413 button-up 0
frame 420 down escape
frame 421 up escape
frame 430 mouse-by 60 0
frame 440 button-down 0
frame 441 button-up 0
EOS
if expected_errors=OnSwing run_voxaria client --headless --scene 1 --frames 520 --dt 0.02 --data-dir "$work/client" \
  "${mp[@]}" --set Network/Voxaria.ConnectionInitializer.ConnectToServerOnAwake=true \
  --input-script "$work/client-input.txt" --screenshot "$work/client.png"; then
  grep -qx 'info: VoxariaClient: Connected to server.' "$work/client.log" || fail "client: it did not connect"
  grep -q '^info: "Player" stands on the ground' "$work/client.log" || fail "client: its player never stood"
  grep -qx 'error: OnSwing' "$work/client.log" || fail "client: the held button started no swing"
  if [ -n "$(find "$work/client" -name '*,.region' 2>/dev/null)" ]; then fail "client: it wrote region files"; fi
  # Sky where the host's terrain should be: the client got no chunk data.
  python3 - "$work/client.png" <<'PY' || fail "client: its picture shows no terrain"
import struct, sys, zlib
data = open(sys.argv[1], "rb").read()
width, height = struct.unpack(">II", data[16:24])
pos, idat = 8, b""
while pos < len(data):
    length, kind = struct.unpack(">I4s", data[pos:pos + 8])
    if kind == b"IDAT":
        idat += data[pos + 8:pos + 8 + length]
    pos += 12 + length
raw = zlib.decompress(idat)
stride = 1 + width * 4 if len(raw) == height * (1 + width * 4) else 1 + width * 3
bpp = (stride - 1) // width
rows, previous = [], bytearray(stride - 1)
for y in range(height):
    kind, line = raw[y * stride], bytearray(raw[y * stride + 1:(y + 1) * stride])
    for i in range(len(line)):
        left = line[i - bpp] if i >= bpp else 0
        up, ul = previous[i], previous[i - bpp] if i >= bpp else 0
        if kind == 1: line[i] = (line[i] + left) & 255
        elif kind == 2: line[i] = (line[i] + up) & 255
        elif kind == 3: line[i] = (line[i] + (left + up) // 2) & 255
        elif kind == 4:
            p = left + up - ul
            pa, pb, pc = abs(p - left), abs(p - up), abs(p - ul)
            line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else ul)) & 255
    rows.append(line)
    previous = line
# The lower half of the picture looks down on the ground; count the pixels that are not the sky's blue.
ground = sum(1 for line in rows[height // 2:] for x in range(0, len(line), bpp) if line[x + 2] < 200)
sys.exit(0 if ground > width * height // 8 else 1)
PY
fi

# Once the client has gone, the host saves on the way out; that save holds every edit the client made.
if wait_for "$work/host.log" "info: Network: player 1 left." 30; then
  kill -TERM "$host_pid"
  wait "$host_pid"
  status=$?
  host_pid=""
  if [ "$status" -ne 0 ]; then
    fail "host: exited with $status"
    tail -n 5 "$work/host.log"
  elif ! grep -qx 'info: Voxaria: World saved successfully. (Instant)' "$work/host.log"; then
    fail "host: the world was not saved on the way out"
  else
    saved_edits=1
  fi
else
  fail "host: it did not hear the client leave"
fi
# The client's edits in the host's save: the hole under the spawn point (ground still below it), and the
# one lamp of the world, standing on the grass.
if [ "${saved_edits:-0}" -eq 1 ]; then
  voxels="$(dirname "${BASH_SOURCE[0]}")/lib/region_voxels.py"
  world="$work/host/Worlds/0"
  [ "$(python3 "$voxels" "$world" at 0 7 0)" = 0 ] || fail "host: the removed block is still saved at (0, 7, 0)"
  [ "$(python3 "$voxels" "$world" at 0 6 0)" = 2 ] || fail "host: the ground under the hole is not saved as grass"
  lamps="$(python3 "$voxels" "$world" find "$lamp")"
  if [ "$(printf '%s\n' "$lamps" | grep -c .)" -ne 1 ] || [ "$(printf '%s' "$lamps" | cut -d' ' -f2)" != 8 ]; then
    fail "host: the saved lamps are [$lamps], not one on the grass at height 8"
  else
    echo "ok edits: the host saved the client's removal at (0, 7, 0) and its lamp at ($lamps)"
  fi
fi

if grep -q '^error:' "$work/host.log"; then
  fail "host: errors were logged"
  grep '^error:' "$work/host.log" | sort | uniq -c | head -n 20
fi

[ "$failures" -eq 0 ] && echo "ok multiplayer"
[ "$failures" -eq 0 ]
