#!/bin/sh
# The reliability soak: a long headless run under the address and undefined-behaviour sanitizers in
# which the autopilot drives. Each round starts the current map from the menu, hands the controls to
# the autopilot, wrecks the bus half-way (the autopilot watches the repair advertisement, as a player
# would), goes back to the menu, tries a garage upgrade and switches to the other map in the map
# browser; the first menu visit buys the second bus and the second map. The maps alternate.
#
# Usage: scripts/soak.sh [ROUNDS] [MINUTES]   (default 12 rounds of 5 minutes: an hour of play)
# VELTRA_SEED seeds the run (default 1); VELTRA_SOAK_PRESET picks another build (default asan).
# It fails on any sanitizer report, a script error, a round that ends anywhere but the menu, or an
# autopilot that was stuck; the log is kept in the folder it names at the end.
set -eu
cd "$(dirname "$0")/.."
rounds="${1:-12}"
minutes="${2:-5}"
preset="${VELTRA_SOAK_PRESET:-asan}"
./scripts/install-deps.sh
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" --target veltra -j "${VELTRA_JOBS:-4}"

work="$(mktemp -d "${TMPDIR:-/tmp}/veltra-soak.XXXXXX")"
script="$work/soak.play"
# A profile with money for the first visit's purchases, so that they go the same way whatever the
# fares bring.
mkdir -p "$work/data/data"
cat > "$work/data/data/player" <<'PROFILE'
{"PlayerName":"player","PlayerMoney":20000,"currentVehicle":1,"currentMap":1,"achievements":[],
 "vehiclesOwned":[{"VehicleName":"City Hopper","VehicleId":1,"Cost":0,"EnginePower":300,"Brakes":250,
 "Handling":300,"EnginePowerLevel":1,"BrakeLevel":1,"HandlingLevel":1,"UpdateCost":5000,"GasCapacity":420,
 "MaxDamage":100}],"mapsOwned":[{"MapName":"Harbour Town","MapCodeName":"HarbourTown","MapId":1,"Cost":0}]}
PROFILE
half="$(awk "BEGIN { print $minutes * 30 }")"
{
    echo "frames 2"
    echo "frames 2"
    echo "press Canvas/MainMenu/ShopButton"
    echo "press Canvas/ShopMenu/NextButton"
    echo "press Canvas/ShopMenu/BuyButton"
    echo "press modal:Buy"
    echo "wait 1"
    echo "press Canvas/ShopMenu/BackButton"
    echo "press Canvas/MainMenu/MapsButton"
    echo "press Canvas/MapsMenu/NextButton"
    echo "press Canvas/MapsMenu/BuyOrSelectButton"
    echo "press Canvas/MapsMenu/BuyOrSelectButton"
    echo "press Canvas/MapsMenu/BackButton"
    echo "profile"
    i=1
    while [ "$i" -le "$rounds" ]; do
        echo "# round $i"
        echo "press Canvas/MainMenu/StartButton"
        echo "frames 2"
        echo "scene"
        echo "autodrive on"
        echo "wait $half"
        echo "hit 1000"
        echo "wait $half"
        echo "autodrive state"
        echo "press Canvas/MenuButton"
        echo "frames 2"
        echo "scene"
        echo "press Canvas/MainMenu/GarageButton"
        echo "press Canvas/GarageMenu/EngineButton"
        echo "press Canvas/GarageMenu/BackButton"
        echo "press Canvas/MainMenu/MapsButton"
        echo "press Canvas/MapsMenu/NextButton"
        echo "press Canvas/MapsMenu/BuyOrSelectButton"
        echo "press Canvas/MapsMenu/BackButton"
        echo "profile"
        i=$((i + 1))
    done
} > "$script"

log="$work/soak.log"
echo "soak: $rounds rounds of $minutes minutes on build/$preset/veltra; log in $log"
status=0
ASAN_OPTIONS="detect_leaks=1:abort_on_error=1" UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1" \
    "build/$preset/veltra" --headless --script "$script" --data-dir "$work/data" --seed "${VELTRA_SEED:-1}" \
    >"$log" 2>"$work/stderr.log" || status=$?

fail() {
    echo "soak: $1 (see $work)" >&2
    exit 1
}
[ "$status" -eq 0 ] || fail "the run ended with status $status: $(tail -n 3 "$work/stderr.log" "$log" | tr '\n' ' ')"
grep -q "runtime error\|AddressSanitizer\|LeakSanitizer" "$work/stderr.log" "$log" && fail "a sanitizer report"
[ "$(grep -c '^scene: MenuScene 0' "$log")" -eq "$rounds" ] || fail "a round did not come back to the menu"
[ "$(grep -c '^autodrive: ' "$log")" -eq "$rounds" ] || fail "a round did not drive"
grep -q '^warning: Autopilot:' "$log" && fail "the autopilot was stuck: $(grep '^warning: Autopilot:' "$log" | head -n 1)"
echo "soak: passed; the last round: $(grep '^autodrive: ' "$log" | tail -n 1)"
echo "soak: the profile at the end: $(grep '^profile: ' "$log" | tail -n 1)"
