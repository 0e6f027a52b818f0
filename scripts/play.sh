#!/bin/sh
# Installs what is missing, builds the game and runs it. Arguments go to the program, e.g.
#   scripts/play.sh --headless --script content/demo.play
set -eu
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
jobs="$(nproc 2>/dev/null || echo 2)"
cmake --preset default >/dev/null
cmake --build --preset default -j "$jobs" --target veltra
if [ "$#" -eq 0 ]; then
    set -- --headless
fi
exec ./build/default/veltra "$@"
