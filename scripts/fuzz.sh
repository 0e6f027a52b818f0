#!/bin/sh
# Builds the fuzz targets (clang, libFuzzer) and runs each over its seed corpus.
# Usage: scripts/fuzz.sh [RUNS]   (inputs per target, default 100000; the same seed every time,
# so a run is repeatable)
set -eu
cd "$(dirname "$0")/.."
runs="${1:-100000}"
./scripts/install-deps.sh
jobs="$(nproc 2>/dev/null || echo 2)"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs" --target fuzz_profile fuzz_png fuzz_script fuzz_jpeg
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
for target in profile png script jpeg; do
    # New inputs go to a scratch copy, never into the repository's seeds.
    mkdir -p "$work/$target"
    cp fuzz/corpus/"$target"/* "$work/$target/"
    ./build/fuzz/fuzz/fuzz_"$target" -runs="$runs" -seed=1 -rss_limit_mb=2048 "$work/$target" 2>&1 | tail -n 1
done
