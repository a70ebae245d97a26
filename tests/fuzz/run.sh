#!/usr/bin/env bash
# Builds the fuzz targets of the chunk data, region file and network message decoders in build-fuzz/ and runs them.
#
# With clang and libFuzzer each target fuzzes for FUZZ_SECONDS (default 30), seeded from its corpus in
# tests/fuzz/corpus/; new inputs go to build-fuzz/corpus-<name>/ so the checked-in corpus stays small,
# and crashing inputs land in build-fuzz/. Without them the targets are built with the default compiler
# and a driver that runs every corpus file once.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${BUILD_DIR:-$root/build-fuzz}"
seconds="${FUZZ_SECONDS:-30}"
targets=(chunk_data region_file net_message)

generator=()
if command -v ninja >/dev/null; then generator=(-G Ninja); fi

if command -v clang >/dev/null && command -v clang++ >/dev/null; then
  CC=clang CXX=clang++ cmake -S "$root/tests/fuzz" -B "$build" "${generator[@]}" -DVOXARIA_FUZZ=ON
else
  echo "clang not found: building the fuzz targets with a corpus driver instead of libFuzzer"
  cmake -S "$root/tests/fuzz" -B "$build" "${generator[@]}" -DVOXARIA_FUZZ=ON
fi
cmake --build "$build" --target "${targets[@]/#/fuzz_}"

mode="$(cat "$build/fuzz_mode.txt")"
for name in "${targets[@]}"; do
  corpus="$root/tests/fuzz/corpus/$name"
  echo "== fuzz_$name ($mode)"
  if [ "$mode" = libfuzzer ]; then
    work="$build/corpus-$name"
    mkdir -p "$work"
    "$build/fuzz_$name" -max_total_time="$seconds" -artifact_prefix="$build/crash-$name-" "$work" "$corpus"
  else
    "$build/fuzz_$name" "$corpus"
  fi
done
