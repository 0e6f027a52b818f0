#!/usr/bin/env python3
"""Writes tests/fixtures/same_run/long_drive.play, the long drive of scripts/check-same-run.sh.

About nine minutes of play on both maps: laps that stop at every halt and drive a few manoeuvres
between them, a knock and a refill each lap, a wreck repaired by an ad, slow circles among the
pedestrians and the traffic, and a tank that runs dry. What it prints between the manoeuvres (the
bus, pedestrians, a traffic car, the halts, money and fuel) shows where physics, the crowd and
the random draws have got to, so two builds that part ways show it. Edit below and run it again:
    tools/make_long_drive.py
"""
import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "tests", "fixtures", "same_run", "long_drive.play")

# Money enough for the second map and the refills; otherwise the starting profile.
PROFILE = {
    "PlayerName": "player", "PlayerMoney": 20000, "currentVehicle": 1, "currentMap": 1, "achievements": [],
    "vehiclesOwned": [{
        "VehicleName": "City Hopper", "VehicleId": 1, "Cost": 0, "EnginePower": 300, "Brakes": 250,
        "Handling": 300, "EnginePowerLevel": 1, "BrakeLevel": 1, "HandlingLevel": 1, "UpdateCost": 5000,
        "GasCapacity": 180, "MaxDamage": 100}],
    "mapsOwned": [{"MapName": "Harbour Town", "MapCodeName": "HarbourTown", "MapId": 1, "Cost": 0}],
}

# (throttle steer brake, seconds); each halt takes three in turn, starting further on each time.
MANOEUVRES = [
    ("1 0 0", 3), ("0.8 0.6 0", 2.5), ("0 0 1", 1), ("-0.6 -0.5 0", 2), ("1 -0.7 0", 2.5), ("0 0.3 1", 1),
]
WANDERERS = 12
WALKER_GROUPS = [1, 3, 5, 7]


class Script:
    def __init__(self):
        self.lines = []

    def __call__(self, line):
        self.lines.append(line)

    def text(self):
        return "\n".join(self.lines) + "\n"


def halt_stop(w, k, lap):
    w(f"# Halt {k}.")
    w(f"teleport Halts/Halt{k}")
    w("wait 1.5")
    w(f"print Halts/Halt{k}")
    w("tap Canvas/ActionButtons/PickupButton")
    w("wait 0.5")
    w(f"print Halts/Halt{k}")
    w("print Canvas/MoneyText")
    for i in range(3):
        controls, seconds = MANOEUVRES[(k + lap + i) % len(MANOEUVRES)]
        w(f"drive {controls}")
        w(f"wait {seconds}")
        w("transform ve::VehicleController#1")
    w("drive 0 0 0")
    wanderer = (k + lap * 3) % WANDERERS + 1
    w(f"print VeryBasicWanderAI#{wanderer}")
    w(f"transform VeryBasicWanderAI#{wanderer}")
    w(f"transform Pedestrians/WalkerGroup{WALKER_GROUPS[k % 4]}/Walker{k % 3 + 1}")
    w("transform ve::Rigidbody#2")
    w("print SceneController")


def refill(w):
    w("# A knock against a wall, and a refill at the shed.")
    w("hit 30")
    w("teleport FuelShed")
    w("wait 1.5")
    w("tap Canvas/ActionButtons/FuelButton")
    w("wait 0.5")
    w("print SceneController")
    w("print Canvas/MoneyText")


def wreck(w):
    w("# A crash that wrecks the bus; a rewarded ad repairs it.")
    w("hit 500")
    w("wait 0.5")
    w("print Canvas/FullDamagePanel")
    w("tap Canvas/FullDamagePanel/AdButton")
    w("wait 1")
    w("print Canvas/FullDamagePanel")


def circles(w, tens):
    w("# A long while of slow circles, with the pedestrians and the traffic about.")
    w("drive 0.5 0.8 0")
    for i in range(tens):
        w("wait 10")
        w("transform ve::VehicleController#1")
        w(f"transform VeryBasicWanderAI#{i % WANDERERS + 1}")
        w("transform ve::Rigidbody#3")
    w("drive 0 0 1")
    w("wait 1")


def drive_map(w, name, halts, laps, last_lap_dry):
    w("press Canvas/MainMenu/StartButton")
    w("frames 2")
    w("scene")
    for lap in range(laps):
        last = lap == laps - 1
        w(f"# {name}, lap {lap + 1}.")
        for k in range(1, halts + 1):
            halt_stop(w, k, lap)
            if k == halts // 2:
                if not (last and last_lap_dry):
                    refill(w)
                if last and not last_lap_dry:
                    wreck(w)
    circles(w, 11 if last_lap_dry else 7)
    if last_lap_dry:
        w("# No refill on the last lap: the tank has run dry, and a rewarded ad fills it.")
        w("print SceneController")
        w("print Canvas/TankEmptyPanel")
        w("tap Canvas/TankEmptyPanel/AdButton")
        w("wait 1")
        w("print SceneController")
    w("press Canvas/MenuButton")
    w("frames 2")
    w("scene")
    w("profile")


def main():
    w = Script()
    w("# Written by tools/make_long_drive.py: edit that and run it again.")
    w("# The long drive of scripts/check-same-run.sh: every build must print the same lines and leave")
    w("# the same profile and achievement totals for the same seed.")
    w("frames 2")
    w("scene")
    w('profile set "' + json.dumps(PROFILE, separators=(",", ":")).replace('"', '\\"') + '"')
    w("# Harbour Town.")
    drive_map(w, "Harbour Town", 8, 3, last_lap_dry=False)
    w("# Buy Green Hills, choose it and drive it.")
    w("press Canvas/MainMenu/MapsButton")
    w("press Canvas/MapsMenu/NextButton")
    w("press Canvas/MapsMenu/BuyOrSelectButton")
    w("press Canvas/MapsMenu/BuyOrSelectButton")
    w("press Canvas/MapsMenu/BackButton")
    drive_map(w, "Green Hills", 7, 3, last_lap_dry=True)
    os.makedirs(os.path.dirname(OUT), exist_ok=True)
    with open(OUT, "w", encoding="utf-8") as f:
        f.write(w.text())


if __name__ == "__main__":
    main()
