#!/bin/sh
# Installs what is missing, builds the ordinary configuration and runs every test.
# Usage: scripts/test.sh [preset]   (default, asan, clang or tsan; default is the default)
# VELTRA_JOBS sets how many compile and test jobs run at once (default: every core).
set -eu
cd "$(dirname "$0")/.."
preset="${1:-default}"
./scripts/install-deps.sh
jobs="${VELTRA_JOBS:-$(nproc 2>/dev/null || echo 2)}"
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "$jobs"
ctest --preset "$preset" -j "$jobs"
