#!/bin/sh
# Builds every benchmark (bench/*.cpp, default preset), runs each, and prints one table of their
# figures: each ratio against its baseline measured in the same run, its goal where it has one,
# and whether the goal is met. Each benchmark's full output stays in build/default/bench/results/.
# The name "build" is the build's own figures (scripts/build-time.sh: a clean build in a folder of
# its own, and how many objects each platform header recompiles); it runs last.
# Usage: scripts/bench.sh [NAME...]   (e.g. profile livery: only bench_profile and bench_livery)
# Ends with status 1 when a benchmark fails or a goal is missed. Not part of CI: shared machines
# are too noisy for goals; run it on a quiet one.
set -eu
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
jobs="${VELTRA_JOBS:-$(nproc 2>/dev/null || echo 2)}"

if [ "$#" -eq 0 ]; then
    for source in bench/*.cpp; do
        name="$(basename "$source" .cpp)"
        set -- "$@" "$name"
    done
    set -- "$@" build
fi
targets=""
for name in "$@"; do
    [ "$name" = build ] && continue
    [ -f "bench/$name.cpp" ] || { echo "bench.sh: no benchmark bench/$name.cpp" >&2; exit 2; }
    targets="$targets bench_$name"
done

cmake --preset default >/dev/null
if [ -n "$targets" ]; then
    # shellcheck disable=SC2086
    cmake --build --preset default -j "$jobs" --target $targets >/dev/null
fi

results=build/default/bench/results
mkdir -p "$results"
failed=""
for name in "$@"; do
    if [ "$name" = build ]; then
        echo "running scripts/build-time.sh ..." >&2
        ./scripts/build-time.sh >"$results/$name.txt" 2>&1 || failed="$failed $name"
        continue
    fi
    echo "running bench_$name ..." >&2
    if ! "build/default/bench/bench_$name" >"$results/$name.txt" 2>&1; then
        failed="$failed $name"
    fi
done

# The figures are the lines "ratio WHAT: R.RRx" or "ratio WHAT: R.RRx (goal: at most Gx)".
status=0
for name in "$@"; do
    sed -n 's/^ratio \(.*\): \([0-9.]*\)x\( (goal: at most \([0-9.e+-]*\)x)\)\{0,1\}$/'"$name"'\t\1\t\2\t\4/p' \
        "$results/$name.txt"
done | awk -F '\t' '
    BEGIN { printf "%-12s  %-78s  %8s  %8s  %s\n", "benchmark", "figure", "ratio", "goal", "verdict" }
    {
        goal = $4 == "" ? "-" : $4 "x"
        verdict = $4 == "" ? "-" : ($3 + 0 <= $4 + 0 ? "met" : "MISSED")
        if (verdict == "MISSED") missed = 1
        printf "%-12s  %-78s  %7.2fx  %8s  %s\n", $1, $2, $3, goal, verdict
    }
    END { exit missed }' || status=1

for name in $failed; do
    echo "$name failed; its output is in $results/$name.txt" >&2
    status=1
done
exit "$status"
