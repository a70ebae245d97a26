#!/usr/bin/env bash
# Builds the fuzz targets of the chunk data, region file and network message decoders in build-fuzz/ and runs them.
#
# With clang and libFuzzer each target fuzzes for FUZZ_SECONDS (default 30), seeded from its corpus in
# tests/fuzz/corpus/; new inputs go to build-fuzz/corpus-<name>/ so the checked-in corpus stays small,
# and crashing inputs land in build-fuzz/. The region file reader also runs on inputs of any size up to
# 16 MiB (a region file of side length 16 holds up to 24 MB) under a memory limit, so that decoding that
# costs more than a few times the file's size shows as a failure. Without them the targets are built with the default compiler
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
    if [ "$name" = region_file ]; then
      echo "== fuzz_$name (inputs of any size, memory limited)"
      mkdir -p "$work-large"
      # Large seeds, so that mutations start from files of many megabytes: one long entry, and many short ones.
      head -c 8388608 /dev/zero >"$work-large/seed-one-long-entry"
      (yes $'\xEF\xBF\xBF' || true) | head -c 6000000 >"$work-large/seed-many-entries"
      "$build/fuzz_$name" -max_total_time="$seconds" -artifact_prefix="$build/crash-$name-large-" \
        -max_len=16777216 -len_control=0 -malloc_limit_mb=128 -rss_limit_mb=1024 "$work-large" "$corpus"
    fi
  else
    "$build/fuzz_$name" "$corpus"
  fi
done
