#!/bin/sh
# The pacing of the economy, measured by the autopilot playing the way a player does: on every map,
# from a new profile, what the fares alone bring in 15 and 25 minutes against the price of the
# second bus and of the first garage upgrade, and how many halts a full tank lasts.
#
# Usage: scripts/pacing.sh [RUNS]   (default 3 runs a map, seeds 1 to RUNS)
# Builds the program when it is missing (VELTRA_BINARY names another one). Needs python3.
# The goals: the second bus from fares within 15 minutes, the first upgrade within 25, a tank good
# for at least three halts. Each row is one seeded run; "net" is the fares less the fuel bought.
set -eu
cd "$(dirname "$0")/.."
binary="${VELTRA_BINARY:-build/default/veltra}"
if [ ! -x "$binary" ]; then
    cmake --preset default >/dev/null
    cmake --build --preset default --target veltra
fi
exec python3 - "$binary" "${1:-3}" <<'EOF'
import json, os, re, subprocess, sys, tempfile

binary, runs = sys.argv[1], int(sys.argv[2])
UPGRADE_PRICE = 5000  # the price of every garage step of a new bus

def content(path):
    with open(os.path.join("content", path)) as f:
        return json.loads(re.sub(r"^\s*//.*$", "", f.read(), flags=re.M))

def vehicle(template):
    data = content("resources/%s.json" % template)
    return next(c["fields"] for c in data["components"] if c["type"] == "Veltra::VehicleData")

catalogue = content("resources/Catalogue/Vehicles.json")["fields"]["VehicleTemplates"]
first, second = vehicle(catalogue[0]["template"]), vehicle(catalogue[1]["template"])
maps = [s["name"] for s in content("build.json")["scenes"]
        if "Veltra::Autopilot" in open(os.path.join("content", s["file"])).read()]

def shift(map_name, minutes, seed):
    with tempfile.TemporaryDirectory() as data:
        out = subprocess.run([binary, "--headless", "--autodrive", str(minutes), "--map", map_name,
                              "--seed", str(seed), "--data-dir", data],
                             check=True, capture_output=True, text=True).stdout
    line = next(l for l in out.splitlines() if l.startswith("shift: "))
    return json.loads(line[len("shift: "):])

print("second bus: %s at %d; first upgrade: %d; tank of a new profile's bus: %d s"
      % (second["VehicleName"], second["Cost"], UPGRADE_PRICE, first["GasCapacity"]))
print("%-12s %4s | %12s %10s | %12s %10s | %9s %6s %6s | %s"
      % ("map", "seed", "fares 15 min", "net 15", "fares 25 min", "net 25", "s a halt", "tank", "stuck", "goals"))
failed = 0
for map_name in maps:
    for seed in range(1, runs + 1):
        early, late = shift(map_name, 15, seed), shift(map_name, 25, seed)
        per_halt = late["minutes"] * 60 / max(1, late["stops"])
        halts_a_tank = first["GasCapacity"] / per_halt
        goals = [early["fares"] >= second["Cost"], late["fares"] >= UPGRADE_PRICE, halts_a_tank >= 3,
                 late["stuckSeconds"] <= 10]
        failed += not all(goals)
        print("%-12s %4d | %12d %10d | %12d %10d | %9.1f %6.1f %6.1f | %s"
              % (map_name, seed, early["fares"], early["fares"] - early["fuelBought"], late["fares"],
                 late["fares"] - late["fuelBought"], per_halt, halts_a_tank, late["stuckSeconds"],
                 "met" if all(goals) else "missed"))
print("every goal met" if failed == 0 else "%d runs missed a goal" % failed)
EOF
