#!/usr/bin/env bash
# The build's own figures: a clean build of everything the default preset builds (program,
# libraries, tests, benchmarks) at -j6 in a folder of its own, timed, and for each header of
# src/platform/ how many of the build's objects include it, that is how many a change to it
# recompiles. Prints them as the "ratio WHAT: R.RRx (goal: at most 1x)" lines bench.sh reads.
# VELTRA_BUILD_CPUS (a taskset list, e.g. 8-13) pins the build to those cores.
# Usage: scripts/build-time.sh   (never touches build/default)
set -eu
cd "$(dirname "$0")/.."

jobs=6
goal_seconds=60
dir="$(mktemp -d "${TMPDIR:-/tmp}/veltra-build-time.XXXXXX")"
trap 'rm -rf "$dir"' EXIT

cmake --preset default -B "$dir" >/dev/null
pin=()
if [ -n "${VELTRA_BUILD_CPUS:-}" ]; then pin=(taskset -c "$VELTRA_BUILD_CPUS"); fi

TIMEFORMAT='%R %U %S'
times="$( { time "${pin[@]}" cmake --build "$dir" -j "$jobs" >"$dir/build.log" 2>&1; } 2>&1 )" || {
    tail -n 40 "$dir/build.log" >&2
    echo "build-time.sh: the build failed" >&2
    exit 1
}
read -r wall user sys <<<"$times"
awk -v w="$wall" -v u="$user" -v s="$sys" -v j="$jobs" \
    'BEGIN { printf "clean build at -j%d: %.1f s wall, %.1f s CPU\n", j, w, u + s }'

# Every object and the platform headers among its dependencies, found either in src/platform/ or
# through a library's include root (build/<preset>/include/<root>/platform/).
ninja -C "$dir" -t deps | awk '
    /^[^ ].*: #deps/ { object = $1; sub(/:$/, "", object); counted = object ~ /\.o$/; if (counted) objects++; next }
    counted && match($1, /(^|\/)(src|include\/[^\/]+)\/platform\/[^\/]+\.h$/) {
        header = $1; sub(/.*\//, "", header)
        if (!((object, header) in seen)) { seen[object, header] = 1; count[header]++ }
    }
    END {
        print "objects", objects
        for (header in count) print header, count[header]
    }' >"$dir/includes.txt"

objects="$(awk '$1 == "objects" { print $2 }' "$dir/includes.txt")"
# The headers object.h includes come with it: they cannot be included by fewer objects.
with_object="object.h $(sed -n 's|^#include "platform/\(.*\.h\)"$|\1|p' src/platform/object.h | tr '\n' ' ')"

echo "objects: $objects; a third: $((objects / 3)); objects including each header of src/platform/:"
for header in src/platform/*.h; do
    name="$(basename "$header")"
    n="$(awk -v h="$name" '$1 == h { print $2 }' "$dir/includes.txt")"
    echo "${n:-0} $name"
done | sort -rn | awk '{ printf "  %-22s %4d\n", $2, $1 }' | tee "$dir/table.txt"

awk -v w="$wall" -v j="$jobs" -v g="$goal_seconds" \
    'BEGIN { printf "ratio clean build at -j%d against %d s: %.2fx (goal: at most 1x)\n", j, g, w / g }'
awk -v n="$objects" -v skip="$with_object" '
    BEGIN { split(skip, s, " "); for (i in s) excluded[s[i]] = 1 }
    { all = all > $2 ? all : $2; if (!($1 in excluded)) rest = rest > $2 ? rest : $2 }
    END {
        printf "ratio objects one platform header recompiles against a third: %.2fx (goal: at most 1x)\n", all * 3 / n
        printf "ratio the same without object.h and its includes: %.2fx (goal: at most 1x)\n", rest * 3 / n
    }' "$dir/table.txt"
