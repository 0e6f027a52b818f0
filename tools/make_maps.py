#!/usr/bin/env python3
"""Writes the map scenes content/scenes/<MapCodeName>.json from a small layout per map.

The scenes are authored content; this script only saves typing the repetitive parts (roads,
building blocks, halts with their spawn points). Edit the layouts below and run it again:
    tools/make_maps.py
"""
import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))
SCENES = os.path.join(HERE, "..", "content", "scenes")

ROAD_WIDTH = 12.0


def obj(name, position=None, rotation=None, scale=None, components=None, children=None, **extra):
    node = {"name": name}
    node.update(extra)
    transform = {}
    if position is not None:
        transform["position"] = position
    if rotation is not None:
        transform["rotation"] = rotation
    if scale is not None:
        transform["scale"] = scale
    if transform:
        node["transform"] = transform
    if components:
        node["components"] = components
    if children:
        node["children"] = children
    return node


def comp(type_name, fields=None, id=None, enabled=None):
    c = {"type": type_name}
    if id:
        c["id"] = id
    if enabled is not None:
        c["enabled"] = enabled
    if fields:
        c["fields"] = fields
    return c


def ref(id):
    return {"object": id}


def cref(id):
    return {"component": id}


def text(value, id=None):
    return comp("ve::Text", {"text": value}, id=id)


def button(name, target, operation, caption, active=True, id=None):
    node = obj(name, components=[comp("ve::Button", {"onClick": [
        {"target": cref(target), "operation": operation}]})],
        children=[obj("Caption", components=[text(caption)])])
    if not active:
        node["active"] = False
    if id:
        node["id"] = id
    return node


def panel(name, id, message, buttons):
    """A window over the map: a plain message and its buttons, hidden until the game shows it."""
    return obj(name, id=id, active=False, children=[obj("Message", components=[text(message)])] + buttons)


def labelled_slider(name, label, id, value):
    """A gauge from 0 to 1 with its caption beside it."""
    return obj(name, components=[comp("ve::Slider", {"minValue": 0, "maxValue": 1, "value": value}, id=id)],
               children=[obj("Label", components=[text(label)])])


def ad_button(name, id, caption):
    """A button whose presses the advertisement handler listens to in code."""
    return obj(name, components=[comp("ve::Button", id=id)], children=[obj("Caption", components=[text(caption)])])


def trigger(size):
    return comp("ve::BoxCollider", {"isTrigger": True, "size": size})


def roads(grid):
    """A road along every grid line, as flat objects whose scale is their size."""
    lo, hi = grid[0], grid[-1]
    length = hi - lo + ROAD_WIDTH
    mid = (lo + hi) / 2
    items = []
    for i, x in enumerate(grid):
        items.append(obj(f"RoadNS{i + 1}", position=[x, 0, mid], scale=[ROAD_WIDTH, 0.1, length], tag="Road"))
    for i, z in enumerate(grid):
        items.append(obj(f"RoadEW{i + 1}", position=[mid, 0, z], scale=[length, 0.1, ROAD_WIDTH], tag="Road"))
    return items


def buildings(grid):
    """A building block in every cell between the roads, with a solid collider."""
    items = []
    n = 0
    for a, b in zip(grid, grid[1:]):
        for c, d in zip(grid, grid[1:]):
            n += 1
            size = [b - a - ROAD_WIDTH - 8, 12, d - c - ROAD_WIDTH - 8]
            items.append(obj(f"Block{n}", position=[(a + b) / 2, 6, (c + d) / 2], tag="Building",
                             components=[comp("ve::BoxCollider", {"size": size})]))
    # A boundary so the bus cannot leave the town.
    lo, hi = grid[0] - 20, grid[-1] + 20
    span = hi - lo
    for name, pos, size in (("WallNorth", [0, 2, hi], [span, 4, 2]), ("WallSouth", [0, 2, lo], [span, 4, 2]),
                            ("WallEast", [hi, 2, 0], [2, 4, span]), ("WallWest", [lo, 2, 0], [2, 4, span])):
        items.append(obj(name, position=pos, tag="Building", components=[comp("ve::BoxCollider", {"size": size})]))
    return items


def halt(index, position, yaw):
    """A halt at the roadside: its trigger centred on the halt object, which also holds the
    waiting passengers, and five spawn points on the pavement beside it (kept outside the halt,
    so the halt's children are exactly its waiting passengers)."""
    hid = f"halt{index}"
    spawns_id = f"halt{index}Spawns"
    halt_node = obj(f"Halt{index}", position=position, rotation=[0, yaw, 0], id=hid, active=False, tag="Halt",
                    components=[comp("Veltra::QuestPoint", {"spawnPointsGO": ref(spawns_id), "Spawned": ref(hid)}),
                                trigger([10, 3, 8])])
    spawn_points = obj(f"Halt{index}Spawns", position=position, rotation=[0, yaw, 0], id=spawns_id,
                       children=[obj(f"Spawn{k + 1}", position=[5.5, 0, -4 + 2 * k]) for k in range(5)])
    return halt_node, spawn_points


def scene(layout):
    grid = layout["grid"]
    halts, spawn_holders = [], []
    for i, (pos, yaw) in enumerate(layout["halts"], start=1):
        h, s = halt(i, pos, yaw)
        halts.append(h)
        spawn_holders.append(s)
    waypoints = [obj(f"Waypoint{i + 1}", position=p) for i, p in enumerate(layout["traffic_loop"])]
    objects = [
        obj("MapSceneManager", components=[comp("Veltra::MapSceneManager", {
            "MoneyText": cref("moneyText"),
            "demoUICanves": ref("demoUI"),
            "traffic": cref("traffic"),
            "MiniMap": cref("minimap"),
            "spawnPoint": ref("spawnPoint"),
            "vehicleListSO": {"asset": "Catalogue/Vehicles"},
            "passengerListSO": {"asset": "Catalogue/Passengers"},
            "StandReachedCanves": ref("standPanel"),
        }, id="mapSceneManager")]),
        obj("AchievementManager", components=[comp("Veltra::AchievementManager", {
            "achievementList": {"asset": "Catalogue/Achievements"},
            "profileKeeper": cref("mapSceneManager"),
            "countTimeDriven": True,
            "wonToast": ref("achievementToast"),
            "wonToastText": cref("achievementToastText"),
        })]),
        obj("SpawnPoint", position=layout["spawn"][0], rotation=[0, layout["spawn"][1], 0], id="spawnPoint"),
        obj("QuestManager", components=[comp("QuestManager", {
            "PlayerDistanceToActivate": 70.0,
            "PlayerDistanceRefreshRate": 1.0,
            "HaltsGO": ref("halts"),
            "ShedGO": ref("shed"),
        })]),
        obj("Town", children=[obj("Roads", children=roads(grid)), obj("Buildings", children=buildings(grid))]),
        obj("Halts", id="halts", children=halts),
        obj("HaltSpawnPoints", children=spawn_holders),
        obj("FuelShed", position=layout["shed"][0], rotation=[0, layout["shed"][1], 0], id="shed", tag="Shed",
            components=[comp("ShedPoint"), trigger([10, 4, 10])]),
        obj("BusStand", position=layout["stand"][0], rotation=[0, layout["stand"][1], 0], tag="Stand",
            components=[comp("Veltra::StandChecker"), trigger([10, 4, 12])]),
        obj("Traffic", components=[comp("ve::TrafficSystem", {
            "carTemplates": [{"template": "Traffic/Hatchback"}, {"template": "Traffic/Van"}],
            "waypoints": ref("waypoints"),
            "carCount": 4,
            "speed": 7.0,
            "activeRadius": 150.0,
        }, id="traffic")], children=[obj("Waypoints", id="waypoints", children=waypoints)]),
        obj("SceneController", components=[
            comp("SceneController", {
                "TankEmptyCanves": ref("tankEmptyPanel"),
                "FullDamageCanves": ref("fullDamagePanel"),
                "fuelSlider": cref("fuelGauge"),
            }, id="sceneController"),
            comp("AdButtonHandler", {"fuelAdBtn": cref("fuelAdBtn"), "damageAdBtn": cref("damageAdBtn")}),
            comp("AdHandler"),
        ]),
        obj("Canvas", components=[comp("GoToScene", id="back")], children=[
            obj("MoneyText", components=[text("Earn fares at the halts", id="moneyText")]),
            button("MenuButton", "back", "LoadManiMenu", "Menu"),
            obj("ActionButtons", components=[comp("Veltra::PickUpBtnHandler", {
                "pickupBtn": ref("pickupBtn"), "fuelUpBtn": ref("fuelBtn")}, id="actions")], children=[
                button("PickupButton", "actions", "OnPressPickup", "Pick up", active=False, id="pickupBtn"),
                button("FuelButton", "actions", "OnPressFuel", "Fuel up (300)", active=False, id="fuelBtn"),
            ]),
            obj("DemoUI", id="demoUI", children=[
                obj("Dashboard", components=[comp("ve::VehicleDashboard", {
                    "speedText": cref("speedText"), "damageSlider": cref("damageSlider")})], children=[
                    obj("Speed", components=[text("0", id="speedText")]),
                    labelled_slider("Damage", "Damage", "damageSlider", 0),
                ]),
                # Driven with the keyboard: arrows or WASD, Space to brake.
                obj("ControlPanel", components=[comp("ve::VehicleControlPanel", id="controls")]),
            ]),
            obj("Minimap", components=[comp("ve::Minimap", {
                "worldMin": [grid[0] - 20, 0, grid[0] - 20], "worldMax": [grid[-1] + 20, 0, grid[-1] + 20]},
                id="minimap")]),
            obj("StandReachedPanel", id="standPanel", active=False, children=[
                obj("Message", components=[text("Bus stand reached")]),
                button("BackButton", "back", "LoadManiMenu", "Back to the menu")]),
            labelled_slider("FuelGauge", "Fuel", "fuelGauge", 1),
            obj("AchievementToast", id="achievementToast", active=False, children=[
                obj("Message", components=[text("", id="achievementToastText")])]),
            panel("TankEmptyPanel", "tankEmptyPanel",
                  "The tank is empty. Watch an advertisement for a full tank, or leave the run.", [
                      ad_button("AdButton", "fuelAdBtn", "Watch an ad: full tank"),
                      button("MenuButton", "sceneController", "MainMenu", "Back to the menu"),
                      button("RestartButton", "sceneController", "RestartScene", "Restart the map"),
                  ]),
            panel("FullDamagePanel", "fullDamagePanel",
                  "The bus is wrecked. Watch an advertisement for a repair, or leave the run.", [
                      ad_button("AdButton", "damageAdBtn", "Watch an ad: repair the bus"),
                      button("MenuButton", "sceneController", "MainMenu", "Back to the menu"),
                  ]),
        ]),
    ]
    return {"objects": objects}


# Roads run along every grid line (x and z); halts stand at the roadside, facing along the road.
LAYOUTS = {
    "HarbourTown": {
        "grid": [-90, -30, 30, 90],
        "spawn": ([-90, 0.5, -70], 0),
        "halts": [([-86, 0, -20], 0), ([-86, 0, 50], 0), ([-20, 0, 86], 90), ([50, 0, 86], 90),
                  ([86, 0, 20], 180), ([86, 0, -50], 180), ([20, 0, -86], 270), ([-50, 0, -86], 270)],
        "shed": ([-86, 0, -45], 0),
        "stand": ([-86, 0, 75], 0),
        "traffic_loop": [[30, 0.5, -30], [30, 0.5, 30], [-30, 0.5, 30], [-30, 0.5, -30]],
    },
    "GreenHills": {
        "grid": [-120, -40, 40, 120],
        "spawn": ([-120, 0.5, -100], 0),
        "halts": [([-116, 0, -30], 0), ([-116, 0, 60], 0), ([-30, 0, 116], 90), ([60, 0, 116], 90),
                  ([116, 0, 30], 180), ([116, 0, -60], 180), ([30, 0, -116], 270)],
        "shed": ([-116, 0, -65], 0),
        "stand": ([-116, 0, 95], 0),
        "traffic_loop": [[40, 0.5, -40], [40, 0.5, 40], [-40, 0.5, 40], [-40, 0.5, -40]],
    },
}


def main():
    for name, layout in LAYOUTS.items():
        path = os.path.join(SCENES, name + ".json")
        with open(path, "w") as f:
            json.dump(scene(layout), f, indent=2)
            f.write("\n")
        print("wrote", os.path.relpath(path))


if __name__ == "__main__":
    main()
