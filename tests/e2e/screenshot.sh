#!/usr/bin/env bash
# A headless run that asks for a screenshot renders offscreen (no display needed) and writes a PNG of its last
# frame; one that does not ask draws nothing at all; a screenshot that cannot be written fails the run and
# leaves what was there.
set -u

voxaria="${1:?usage: screenshot.sh PATH_TO_VOXARIA}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
  echo "FAIL $1: $2"
  [ -f "$3" ] && grep -v '^warning:' "$3" | tail -20
  failures=$((failures + 1))
}

# No DISPLAY on purpose: offscreen must not need one.
run() {
  env -u DISPLAY -u WAYLAND_DISPLAY "$voxaria" --headless --scene 1 --data-dir "$work/data" "$@"
}

# A picture of the world from the player.
log="$work/shot.log"
run --frames 120 --screenshot "$work/shot.png" 2>"$log"
status=$?
if [ "$status" -ne 0 ]; then
  fail shot "voxaria exited with $status" "$log"
elif grep -q '^error:' "$log"; then
  fail shot "errors were logged" "$log"
elif [ "$(head -c 8 "$work/shot.png" | od -An -tx1 | tr -d ' \n')" != "89504e470d0a1a0a" ]; then
  fail shot "shot.png is not a PNG" "$log"
elif [ "$(od -An -tu1 -j16 -N8 "$work/shot.png" | tr -s ' ')" != " 0 0 5 0 0 0 2 208" ]; then
  fail shot "shot.png is not 1280x720" "$log"
else
  echo "ok shot"
fi

# Headless without a screenshot opens no GL at all.
log="$work/plain.log"
run --frames 10 2>"$log"
if [ $? -ne 0 ] || grep -q 'OpenGL' "$log"; then fail plain "a plain headless run touched OpenGL" "$log"; else echo "ok plain"; fi

# A screenshot that cannot be written (its path is a folder): the run fails with a clear line.
log="$work/bad.log"
mkdir -p "$work/taken"
run --frames 2 --screenshot "$work/taken" 2>"$log"
if [ $? -eq 0 ] || ! grep -q '^error: cannot write the screenshot' "$log"; then
  fail unwritable "an unwritable screenshot was not reported" "$log"
else
  echo "ok unwritable"
fi

[ "$failures" -eq 0 ]
