#!/usr/bin/env bash
# Runs the world headless until it has filled, presses V (the debug overlay's instant save) and checks
# that region files appear in the world folder; then runs again on the same data folder and checks that
# the saved world loads without an error, keeps its seed, and saves back to the same region files. A third
# run with one region file damaged must report it and leave it exactly as it was.
set -u

voxaria="${1:?usage: save_and_reload.sh PATH_TO_VOXARIA}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

source "$(dirname "${BASH_SOURCE[0]}")/lib/run_voxaria.sh"

data="$work/data"
world="$data/Worlds/0"
cat >"$work/input.txt" <<'EOF'
frame 300 down v
frame 301 up v
EOF

# run NAME: one run on the shared data folder that presses the save key; it must save.
run() {
  run_voxaria "$1" --headless --scene 1 --frames 360 --dt 0.02 --data-dir "$data" --input-script "$work/input.txt" \
    "${unbudgeted_fill[@]}" ||
    exit 1
  if ! grep -qx 'info: Voxaria: World saved successfully. (Instant)' "$work/$1.log"; then
    echo "FAIL $1: the save key did not save the world"
    exit 1
  fi
}

snapshot() { (cd "$world" && for f in *,.region seed; do printf '%s ' "$f"; cksum <"$f"; done); }

run first
regions=$(find "$world" -maxdepth 1 -name '*,.region' | wc -l)
if [ "$regions" -eq 0 ]; then
  echo "FAIL first: no region files in $world"
  exit 1
fi
if [ -n "$(find "$world" -maxdepth 1 -name '.*.tmp.*')" ]; then
  echo "FAIL first: temporary files were left behind"
  exit 1
fi
before="$(snapshot)"
echo "ok first: $regions region files"

run second
after="$(snapshot)"
if [ "$before" != "$after" ]; then
  echo "FAIL second: the reloaded world did not save back to the same files"
  diff <(echo "$before") <(echo "$after")
  exit 1
fi
echo "ok second: the seed and every region file are unchanged"

damaged="$(find "$world" -maxdepth 1 -name '*,.region' | sort | head -n 1)"
printf '\377' >>"$damaged"
damaged_sum="$(cksum <"$damaged")"
"$voxaria" --headless --scene 1 --frames 360 --dt 0.02 --data-dir "$data" --input-script "$work/input.txt" \
  "${unbudgeted_fill[@]}" 2>"$work/third.log" || { echo "FAIL third: voxaria exited with $?"; cat "$work/third.log"; exit 1; }
if ! grep -q "^error: Voxaria: The region file $damaged is damaged" "$work/third.log"; then
  echo "FAIL third: the damaged region file was not reported"
  grep '^error:' "$work/third.log"
  exit 1
fi
if [ "$(cksum <"$damaged")" != "$damaged_sum" ]; then
  echo "FAIL third: the damaged region file was changed"
  exit 1
fi
echo "ok third: a damaged region file is reported and left alone"
