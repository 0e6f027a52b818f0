#!/bin/sh
# Installs what is missing, builds the game and runs it. Arguments go to the program, e.g.
#   scripts/play.sh --headless --script content/demo.play
# With no arguments it opens the game's window, or, on a machine without a display, plays the
# demo drive headless and prints it.
set -eu
cd "$(dirname "$0")/.."
./scripts/install-deps.sh --play
jobs="$(nproc 2>/dev/null || echo 2)"
cmake --preset default >/dev/null
cmake --build --preset default -j "$jobs" --target veltra
if [ "$#" -eq 0 ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display here: playing the demo drive headless (scripts/play.sh --headless --script FILE for others)." >&2
    set -- --headless
fi
exec ./build/default/veltra "$@"
