#!/usr/bin/env bash
# Starts the program in a real window on a virtual X display (Xvfb) for a few frames: the window opens with
# an OpenGL context, the world and the GUI draw into it, the frame is shown, and nothing logs an error.
# Skipped (exit 0) where Xvfb is not installed.
set -u

voxaria="${1:?usage: windowed.sh PATH_TO_VOXARIA}"
if ! command -v xvfb-run >/dev/null 2>&1; then
  echo "SKIP: xvfb-run is missing (install xvfb and xauth: scripts/setup)"
  exit 0
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
log="$work/voxaria.log"

# The picture comes from the window's own back buffer: it shows the windowed path really draws.
xvfb-run -a -s "-screen 0 1280x720x24" \
  "$voxaria" --scene 1 --frames 30 --data-dir "$work/data" --screenshot "$work/shot.png" 2>"$log"
status=$?

fail() {
  echo "FAIL: $1"
  grep -v '^warning:' "$log" | tail -20
  exit 1
}
[ "$status" -eq 0 ] || fail "voxaria exited with $status"
grep -q '^error:' "$log" && fail "errors were logged"
grep -q '^info: OpenGL .*(x11)$' "$log" || fail "no OpenGL context on the X11 window"
[ -s "$work/shot.png" ] || fail "no picture of the window's last frame"
echo "ok windowed"
