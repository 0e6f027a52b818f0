#!/bin/sh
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
pin=""
if [ -n "${VELTRA_BUILD_CPUS:-}" ]; then pin="taskset -c $VELTRA_BUILD_CPUS"; fi

# The CPU time is the children's, as this shell's `times` reports it (run here, not in a subshell,
# whose children the build is not), before and after the build.
cpu_seconds() {
    awk 'NR == 2 { n = split($0, t, /[ ms]+/); for (i = 1; i < n; i += 2) s += t[i] * 60 + t[i + 1]; print s }' "$1"
}
times >"$dir/times.before"
start="$(date +%s.%N)"
# shellcheck disable=SC2086
$pin cmake --build "$dir" -j "$jobs" >"$dir/build.log" 2>&1 || {
    tail -n 40 "$dir/build.log" >&2
    echo "build-time.sh: the build failed" >&2
    exit 1
}
end="$(date +%s.%N)"
times >"$dir/times.after"
cpu_before="$(cpu_seconds "$dir/times.before")"
cpu_after="$(cpu_seconds "$dir/times.after")"
wall="$(awk -v a="$start" -v b="$end" 'BEGIN { print b - a }')"
awk -v w="$wall" -v c0="$cpu_before" -v c1="$cpu_after" -v j="$jobs" \
    'BEGIN { printf "clean build at -j%d: %.1f s wall, %.1f s CPU\n", j, w, c1 - c0 }'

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
with_object="object.h $(sed -n 's|^#include "platform/\(.*\.h\)"$|\1|p' src/platform/object.h | tr '\n' ' ' | sed 's/ $//')"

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
    $2 > all { all = $2; most = $1 }
    !($1 in excluded) && $2 > rest { rest = $2; next_most = $1 }
    END {
        printf "most included: %s (%d of %d); without object.h and its includes (%s): %s (%d)\n",
            most, all, n, skip, next_most, rest
        printf "ratio objects one platform header recompiles against a third: %.2fx (goal: at most 1x)\n", all * 3 / n
        printf "ratio the same without object.h and its includes: %.2fx (goal: at most 1x)\n", rest * 3 / n
    }' "$dir/table.txt"
