#!/bin/sh
# The same seeded run on every build: plays the demo and the long drive of both maps
# (tests/fixtures/same_run/long_drive.play) with one fixed seed on each build named, and fails
# when their output, their profile or their achievement totals differ. Every build plays in the
# same data folder, emptied between runs, so even the lines that name it must agree.
# Usage: scripts/check-same-run.sh [BUILD...]   each a folder under build/ holding a built veltra, as
# scripts/test.sh PRESET and CI's Release build leave them (default: default clang asan)
set -eu
cd "$(dirname "$0")/.."
builds="${*:-default clang asan}"
seed=42
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT INT TERM
data="$work/data"
failed=0

for script in content/demo.play tests/fixtures/same_run/long_drive.play; do
    name="$(basename "$script" .play)"
    first=""
    for build in $builds; do
        program="build/$build/veltra"
        if [ ! -x "$program" ]; then
            echo "check-same-run: $program is not built" >&2
            exit 1
        fi
        rm -rf "$data"
        mkdir -p "$data"
        run="$work/$build-$name"
        if ! "$program" --headless --seed "$seed" --content content --data-dir "$data" --script "$script" \
            >"$run.log" 2>"$run.err"; then
            echo "check-same-run: $build stopped in $script:" >&2
            tail -n 5 "$run.log" "$run.err" >&2
            failed=1
            continue
        fi
        mv "$data" "$run.data"
        if [ -z "$first" ]; then
            first="$build"
            continue
        fi
        if ! cmp -s "$work/$first-$name.log" "$run.log"; then
            echo "check-same-run: $script printed differently on $first and $build:" >&2
            diff "$work/$first-$name.log" "$run.log" | head -n 20 >&2
            failed=1
        fi
        if ! diff -r "$work/$first-$name.data" "$run.data" >"$work/files.diff"; then
            echo "check-same-run: $script left different files on $first and $build:" >&2
            head -n 20 "$work/files.diff" >&2
            failed=1
        fi
    done
    [ "$failed" -eq 0 ] && echo "check-same-run: $script: the same run on $builds"
done
exit "$failed"
