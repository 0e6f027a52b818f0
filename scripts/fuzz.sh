#!/bin/sh
# Builds the fuzz targets (clang, libFuzzer) and runs each over its seed corpus.
# Usage: scripts/fuzz.sh [RUNS [SECONDS]]   (inputs per target, default 100000; at most SECONDS
# of fuzzing per target when given; the same seed every time, so a run of RUNS is repeatable)
#
# Each target has an input limit that fits the files it stands for (libFuzzer's default of 4,096
# bytes would keep the profile target from ever meeting a deep 22 KB file), used from the first
# input (-len_control=0; a short run would grow it only to a few KB), and its seeds are real
# inputs: the repository's own seeds plus the content's files of that kind, copied at run time so
# they are always today's.
set -eu
cd "$(dirname "$0")/.."
runs="${1:-100000}"
seconds="${2:-0}"
./scripts/install-deps.sh
jobs="${VELTRA_JOBS:-$(nproc 2>/dev/null || echo 2)}"
targets="profile photo png jpeg script scene"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs" $(for t in $targets; do printf ' --target fuzz_%s' "$t"; done)
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# The largest input each target is given, in bytes.
max_len() {
    case "$1" in
        profile) echo 65536 ;;   # the largest profile is some 3 KB; room for deep and long members
        photo) echo 4096 ;;      # a description of a picture, not the picture: a few hundred bytes
        png | jpeg) echo 65536 ;; # the content's textures and the seeds are a few KB each
        script) echo 16384 ;;    # the demo and the recordings of a few minutes' play
        scene) echo 262144 ;;    # a map scene is about 110 KB
    esac
}

# Real inputs of each kind from the content folder, beside fuzz/corpus/<target>.
content_seeds() {
    case "$1" in
        profile) find content/resources/Achievements -name '*.json' ;;
        png) find content -name '*.png' ;;
        script) find content -name '*.play' ;;
        scene) find content/scenes content/resources -name '*.json' ;;
    esac
}

for target in $targets; do
    # New inputs go to a scratch copy, never into the repository's seeds.
    mkdir -p "$work/$target"
    if [ -d fuzz/corpus/"$target" ]; then cp fuzz/corpus/"$target"/* "$work/$target/"; fi
    content_seeds "$target" | while IFS= read -r seed; do
        cp "$seed" "$work/$target/content-$(printf '%s' "$seed" | tr '/ ' '__')"
    done
    started="$(date +%s)"
    ./build/fuzz/fuzz/fuzz_"$target" -runs="$runs" -max_total_time="$seconds" -seed=1 -rss_limit_mb=2048 \
        -max_len="$(max_len "$target")" -len_control=0 "$work/$target" 2>&1 | tail -n 1
    echo "fuzz_$target: $(( $(date +%s) - started )) s"
done
