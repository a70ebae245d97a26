# Shared by the whole-program tests: runs the game and judges how the run ended.
#
#   source "$(dirname "${BASH_SOURCE[0]}")/lib/run_voxaria.sh"
#   run_voxaria NAME ARGS...      runs "$voxaria" ARGS..., its standard error in $work/NAME.log
#   [ "$failures" -eq 0 ]         at the end of the script
#
# A run fails when the program exits with an error status or logs anything at error level; run_voxaria then
# prints why, counts it in $failures and returns 1. The caller sets $voxaria and $work first, and may set
# $expected_errors to the text of one error line that the run is meant to log (the swing's "OnSwing").

failures=0

# Runs that expect the world whole at a given frame (to compare saves, to aim at a block, to stand objects on
# the ground) fill it without the frame budget (TargetFPS 0): the budget spends real time, so on a slow or busy
# machine the world would not yet be whole at that frame.
unbudgeted_fill=(--set Engine/Voxaria.Engine.lTargetFPS=0)

fail() {
  echo "FAIL $1"
  failures=$((failures + 1))
}

# player_height LOG: the height the player first stood at over its spawn point in the run that wrote LOG.
player_height() { sed -n 's/^info: "Player" stands on the ground at (0, \(.*\), 0)$/\1/p' "$1" | head -n 1; }

run_voxaria() {
  local name="$1"
  shift
  local log="$work/$name.log"
  "$voxaria" "$@" 2>"$log"
  local status=$?
  if [ "$status" -ne 0 ]; then
    fail "$name: voxaria exited with $status"
    tail -n 20 "$log"
    return 1
  fi
  if grep '^error:' "$log" | grep -qvxF "error: ${expected_errors:-}"; then
    fail "$name: errors were logged"
    grep '^error:' "$log" | sort | uniq -c | head -n 20
    return 1
  fi
  return 0
}
