#!/usr/bin/env bash
# Bad command lines stop the program before it starts, with an error that names what is wrong: exit status 2
# for the command line itself, 1 for a data folder that cannot hold a save. A good --set still plays.
set -u

voxaria="${1:?usage: command_line.sh PATH_TO_VOXARIA}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
source "$(dirname "${BASH_SOURCE[0]}")/lib/run_voxaria.sh"

mkdir -p "$work/a folder"
engine="Engine/Voxaria.Engine"

# refused STATUS TEXT ARGS...: the run must end at once with STATUS and print TEXT.
refused() {
  local status="$1" text="$2"
  shift 2
  timeout 60 "$voxaria" --headless --frames 600 --data-dir "$work/data" "$@" >"$work/out.log" 2>&1
  local got=$?
  if [ "$got" -ne "$status" ]; then
    fail "$*: exited with $got, not $status"
    tail -n 5 "$work/out.log"
  elif ! grep -qF -- "$text" "$work/out.log"; then
    fail "$*: the error does not say \"$text\""
    cat "$work/out.log"
  elif [ -e "$work/data/Worlds" ]; then
    fail "$*: the world started"
  else
    echo "ok $*"
  fi
}

refused 2 "no scene of the game holds an object Nowhere" --set Nowhere/Voxaria.Engine.lChunkSpawnDistance=4
refused 2 "there is no component type Voxaria.Nothing" --set Engine/Voxaria.Nothing.speed=1
refused 2 "the object Engine of scene world has no component Voxaria.Chunk" --set Engine/Voxaria.Chunk.MeshContainer=1
refused 2 "Voxaria.Engine has no field lNothing" --set "$engine.lNothing=4"
refused 2 '"four" is not a value for Voxaria.Engine.lChunkSpawnDistance' --set "$engine.lChunkSpawnDistance=four"
refused 2 "2.5 is not a value for Voxaria.Engine.lChunkSpawnDistance" --set "$engine.lChunkSpawnDistance=2.5"
refused 2 "--data-dir takes a folder" --data-dir ""
refused 2 "--screenshot takes a file" --screenshot ""
refused 2 "--input-script takes a file" --input-script ""
refused 2 "it is a folder, not a regular file" --input-script "$work/a folder"
refused 2 "--dt takes a number of seconds, at least 0.000001" --dt 1e-300
refused 2 "--dt takes a number of seconds, at least 0.000001" --dt inf
refused 1 "the data folder cannot be used" --data-dir /dev/null
echo "a file where the folder should be" >"$work/a file"
refused 1 "the data folder cannot be used" --data-dir "$work/a file/data"

if run_voxaria good_set --headless --frames 5 --dt 0.02 --data-dir "$work/good" --set "$engine.lChunkSpawnDistance=2"; then
  echo "ok a good --set plays"
fi

[ "$failures" -eq 0 ]
