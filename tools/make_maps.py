#!/usr/bin/env python3
"""Writes the map scenes content/scenes/<MapCodeName>.json from a small layout per map.

The scenes are authored content; this script only saves typing the repetitive parts (roads,
building blocks, halts with their spawn points). Edit the layouts below and run it again:
    tools/make_maps.py
"""
import json
import math
import os

from scene_nodes import comp, cref, obj, ref
from settings_nodes import settings_screens

HERE = os.path.dirname(os.path.abspath(__file__))
SCENES = os.path.join(HERE, "..", "content", "scenes")

ROAD_WIDTH = 12.0


# ---- The interface: rectangles, looks and the pieces the screens are made of ----
# Layout units are pixels of a 1280 x 720 screen, y down; see content/README.md, "Interface layout".

ANCHORS = {
    "top-left": [0, 0], "top": [0.5, 0], "top-right": [1, 0],
    "left": [0, 0.5], "center": [0.5, 0.5], "right": [1, 0.5],
    "bottom-left": [0, 1], "bottom": [0.5, 1], "bottom-right": [1, 1],
}

# One calm palette with one accent for what can be pressed.
INK = [0.96, 0.96, 0.96, 1]
MUTED_INK = [0.72, 0.75, 0.8, 1]
DARK_INK = [0.1, 0.1, 0.12, 1]
PANEL = [0.08, 0.09, 0.11, 0.78]
WINDOW = [0.13, 0.14, 0.17, 1]
BACKDROP = [0, 0, 0, 0.55]
ACCENT = [0.2, 0.47, 0.85, 1]
GO = [0.16, 0.6, 0.33, 1]
FUEL = [0.9, 0.52, 0.1, 1]
TRACK = [0.22, 0.23, 0.27, 1]
DAMAGE = [0.86, 0.27, 0.2, 1]


def at(anchor, offset=(0, 0), size=(100, 40), pivot=None):
    """A rectangle of a fixed size, placed from one anchor point of the parent (the pivot defaults
    to the same point, so offset [20, 20] from "top-left" leaves a 20 margin)."""
    a = ANCHORS[anchor]
    return comp("ve::RectTransform", {"anchorMin": a, "anchorMax": a, "pivot": list(pivot or a),
                                      "offset": list(offset), "size": list(size)})


def stretch(left=0, top=0, right=0, bottom=0):
    """A rectangle filling the parent less the margins."""
    return comp("ve::RectTransform", {"anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
                                      "offset": [(left - right) / 2, (top - bottom) / 2],
                                      "size": [-(left + right), -(top + bottom)]})


def image(color, id=None):
    return comp("ve::Image", {"color": color}, id=id)


def text(value, id=None, size=18, align="MiddleLeft", color=None, bold=False):
    fields = {"text": value, "fontSize": size, "alignment": align}
    if color:
        fields["color"] = color
    if bold:
        fields["fontStyle"] = "Bold"
    return comp("ve::Text", fields, id=id)


def label(name, value, rect, id=None, **style):
    return obj(name, components=[rect, text(value, id=id, **style)])


CLICK_SOUND = "Sounds/Click.wav"
_clicks = [0]


def click_sound():
    """An audio source that plays the click, and the binding that plays it on a press."""
    _clicks[0] += 1
    sound_id = "click%d" % _clicks[0]
    return (comp("ve::AudioSource", {"clip": CLICK_SOUND, "playOnAwake": False}, id=sound_id),
            {"target": cref(sound_id), "operation": "play"})


def button(name, target, operation, caption, rect=None, color=ACCENT, active=True, id=None, text_size=20,
           caption_id=None):
    sound, play = click_sound()
    components = [rect or stretch(), image(color), comp("ve::Button", {"onClick": [
        play, {"target": cref(target), "operation": operation}]}), sound]
    node = obj(name, components=components,
               children=[obj("Caption", components=[stretch(12, 0, 12, 0),
                                                    text(caption, id=caption_id, size=text_size,
                                                         align="MiddleCenter", color=INK, bold=True)])])
    if not active:
        node["active"] = False
    if id:
        node["id"] = id
        components[2]["id"] = id + "Button"
    return node


def skip_focus(node):
    """The node and its children take no keyboard focus."""
    node["components"].append(comp("ve::FocusSkip"))
    return node


def escape_target(node):
    """Escape (the pad's B) presses this button on its screen."""
    node["components"].append(comp("ve::EscapeTarget"))
    return node


def bar(name, slider_id, color, rect):
    """A slider drawn as a bar: its track, and a fill reaching to the value."""
    fill_id = slider_id + "Fill"
    return obj(name, components=[rect, image(TRACK), comp("ve::Slider", {
        "minValue": 0, "maxValue": 1, "value": 0, "fillRect": cref(fill_id)}, id=slider_id)],
        children=[obj("Fill", components=[comp("ve::RectTransform", {
            "anchorMin": [0, 0], "anchorMax": [0, 1], "pivot": [0, 0.5], "size": [0, 0]}, id=fill_id),
            image(color)])])


def window_panel(name, message, buttons=(), id=None, size=(520, 240)):
    """A panel of the map screen shown as a window: the map dimmed behind it, a centred frame,
    its message and a row of buttons (each made with button() and placed here)."""
    width, height = size
    placed = []
    for i, b in enumerate(buttons):
        b = dict(b)
        b["components"] = [at("center", (0, height / 2 - 52 - 64 * (len(buttons) - 1 - i)), (width - 80, 56))] + \
            b["components"][1:]
        placed.append(b)
    node = obj(name, active=False, components=[stretch(), image(BACKDROP)], children=[
        obj("Window", components=[at("center", (0, 0), size), image(WINDOW)]),
        label("Message", message, at("center", (0, -height / 2 + 70), (width - 60, 80)),
              size=24, align="MiddleCenter", color=INK, bold=True),
    ] + placed)
    if id:
        node["id"] = id
    return node


def ad_button(name, id, caption):
    """A button whose presses AdButtonHandler hears in code; its own binding only clicks."""
    node = button(name, None, None, caption, color=GO)
    pressed = node["components"][2]
    pressed["fields"]["onClick"] = pressed["fields"]["onClick"][:1]
    pressed["id"] = id
    return node


def fuel_gauge():
    """The fuel gauge, labelled, on its own panel just above the dashboard."""
    return [
        obj("FuelPanel", components=[at("bottom-left", (16, -144), (300, 44)), image(PANEL)]),
        label("FuelLabel", "Fuel", at("bottom-left", (32, -144), (80, 44)), size=16, color=MUTED_INK),
        bar("FuelGauge", "fuelGauge", FUEL, at("bottom-left", (116, -158), (180, 16))),
    ]


def achievement_toast():
    """A note at the top of the screen that an achievement was won; it takes no taps."""
    return obj("AchievementToast", id="achievementToast", active=False,
               components=[at("top", (0, 192), (540, 56)), image(PANEL),
                           comp("ve::CanvasGroup", {"interactable": False})], children=[
                   label("Message", "", stretch(16, 0, 16, 0), id="achievementToastText", size=20,
                         align="MiddleCenter", color=INK, bold=True)])


def hud_guidance():
    """Where to drive and how the run goes: a line naming the next halt and its distance at the top,
    the passengers aboard under the money, and the fare of each stop beside the money for a moment."""
    return obj("Hud", components=[stretch(), comp("Veltra::RouteGuide", {
        "HaltsGO": ref("halts"), "ShedGO": ref("shed"), "minimap": cref("minimap"), "guideText": cref("guideText"),
    }), comp("Veltra::TripBoard", {
        "questManager": cref("questManager"), "aboardText": cref("aboardText"),
        "farePopup": ref("farePopup"), "fareText": cref("fareText"),
    })], children=[
        obj("Guide", components=[at("top", (0, 16), (460, 44)), image(PANEL),
                                 text("", id="guideText", size=20, align="MiddleCenter", color=INK, bold=True),
                                 comp("ve::CanvasGroup", {"interactable": False})]),
        obj("AboardPanel", components=[at("top-left", (16, 136), (400, 44)), image(PANEL)]),
        label("AboardLabel", "Aboard", at("top-left", (32, 136), (80, 44)), size=16, color=MUTED_INK),
        label("Aboard", "0", at("top-left", (104, 136), (120, 44)), id="aboardText", size=22, color=INK, bold=True),
        obj("FarePopup", id="farePopup", active=False,
            components=[at("top-left", (424, 76), (200, 52)), image(GO),
                        text("", id="fareText", size=22, align="MiddleCenter", color=INK, bold=True),
                        comp("ve::CanvasGroup", {"interactable": False})]),
    ])


def notice():
    """A refused click's answer, for a moment at the top centre, over everything but the windows."""
    return obj("Notice", id="notice", active=False,
               components=[at("top", (0, 68), (560, 48)), image([0.12, 0.13, 0.16, 0.92]),
                           text("", id="noticeText", size=20, align="MiddleCenter", color=INK, bold=True),
                           comp("ve::CanvasGroup", {"interactable": False})])


def pause_menu():
    """The map standing still behind a window of four buttons; Escape or P opens and closes it."""
    return window_panel("PauseMenu", "Paused", id="pauseMenu", size=(440, 400), buttons=[
        button("ResumeButton", "pause", "Resume", "Resume", color=GO),
        button("RestartButton", "pause", "Restart", "Restart the map"),
        button("SettingsButton", "pause", "OpenSettings", "Settings"),
        button("MenuButton", "pause", "BackToMenu", "Back to the menu"),
    ])


CONTROLS = [
    ("Drive", "Arrow keys or W A S D  -  pad: left stick, right trigger"),
    ("Brake", "Space  -  pad: left trigger"),
    ("Pick up", "E, or the PICK UP button  -  pad: A"),
    ("Fuel up", "F, or the FUEL UP button, in the orange shed"),
    ("Horn", "H  -  pad: Y"),
    ("Pause", "Escape or P  -  pad: Start"),
]


def controls_overlay():
    """The first drive's note on the controls; any key or click puts it away for good."""
    rows = []
    for i, (what, how) in enumerate(CONTROLS):
        y = -120 + 40 * i
        rows.append(label(f"Control{i + 1}", what, at("center", (-290, y), (160, 36)), size=20, color=MUTED_INK,
                          bold=True))
        rows.append(label(f"Binding{i + 1}", how, at("center", (100, y), (580, 36)), size=20, color=INK))
    return obj("ControlsOverlay", id="controlsOverlay", active=False, components=[
        stretch(), image(BACKDROP), comp("ve::Button", {"onClick": [{"target": cref("controlsNote"),
                                                                     "operation": "Dismiss"}]})], children=[
        obj("Window", components=[at("center", (0, 0), (840, 460)), image(WINDOW)]),
        label("Title", "How to drive", at("center", (0, -186), (700, 48)), size=30, align="MiddleCenter",
              color=INK, bold=True),
        *rows,
        label("Goal", "Follow the arrow to a blue halt, stop inside it and press Pick up.",
              at("center", (0, 128), (700, 36)), size=20, align="MiddleCenter", color=INK, bold=True),
        label("Dismiss", "Press any key or click to start", at("center", (0, 186), (700, 32)), size=18,
              align="MiddleCenter", color=MUTED_INK),
    ])


# Shown by the scene's manager while progress cannot be saved; a banner, so the drive goes on.
SAVE_PROBLEM = ("Progress cannot be saved right now (is the disk full, or the data folder read-only?). "
                "The game tries again at every change and keeps your last saved progress.")


def save_problem():
    return obj("SaveProblem", id="saveProblem", active=False,
               components=[at("top", (70, 16), (540, 76)), image(DAMAGE)], children=[
                   label("Message", SAVE_PROBLEM, stretch(16, 8, 16, 8), size=16, color=INK)])


def hud(grid):
    """The map screen: the menu button and the money top left, the minimap top right, the
    dashboard bottom left, the action buttons bottom right, panels as windows in the middle."""
    return obj("Canvas", components=[
        comp("ve::Canvas"), comp("GoToScene", id="back"),
        comp("Veltra::NoticeBoard", {"notice": ref("notice"), "noticeText": cref("noticeText")}),
        comp("Veltra::PauseMenu", {"pauseMenu": ref("pauseMenu"), "controlsOverlay": ref("controlsOverlay")},
             id="pause"),
        comp("Veltra::ControlsOverlay", {"overlay": ref("controlsOverlay")}, id="controlsNote"),
    ], children=[
        obj("MoneyPanel", components=[at("top-left", (16, 76), (400, 52)), image(PANEL)]),
        label("MoneyLabel", "Money", at("top-left", (32, 76), (80, 52)), size=16, color=MUTED_INK),
        label("MoneyText", "Earn fares at the halts", at("top-left", (104, 76), (304, 52)), id="moneyText",
              size=22, color=INK, bold=True),
        skip_focus(button("MenuButton", "back", "LoadManiMenu", "Menu", rect=at("top-left", (16, 16), (120, 48)),
                          color=PANEL, text_size=18)),
        # The driving keys press these (E and F), so the keyboard focus leaves them to the map's windows.
        obj("ActionButtons", components=[at("bottom-right", (-24, -24), (320, 168)),
                                         comp("Veltra::PickUpBtnHandler", {
                                             "pickupBtn": ref("pickupBtn"), "fuelUpBtn": ref("fuelBtn")},
                                             id="actions"),
                                         comp("Veltra::DrivingKeys", {
                                             "pickupBtn": cref("pickupBtnButton"), "fuelUpBtn": cref("fuelBtnButton")}),
                                         comp("ve::FocusSkip")], children=[
            button("PickupButton", "actions", "OnPressPickup", "PICK UP", rect=at("top", (0, 0), (320, 76)),
                   color=GO, active=False, id="pickupBtn", text_size=26),
            button("FuelButton", "actions", "OnPressFuel", "FUEL UP  300/=", rect=at("bottom", (0, 0), (320, 76)),
                   color=FUEL, active=False, id="fuelBtn", text_size=24),
        ]),
        obj("DemoUI", id="demoUI", components=[stretch()], children=[
            obj("Dashboard", components=[at("bottom-left", (16, -16), (300, 120)), image(PANEL),
                                         comp("ve::VehicleDashboard", {
                                             "speedText": cref("speedText"), "damageSlider": cref("damageSlider")})],
                children=[
                    label("Speed", "0", at("top-left", (16, 10), (110, 56)), id="speedText", size=40,
                          align="MiddleRight", color=INK, bold=True),
                    label("SpeedUnit", "km/h", at("top-left", (134, 10), (80, 56)), size=18, color=MUTED_INK),
                    label("DamageLabel", "Damage", at("top-left", (16, 76), (80, 28)), size=16, color=MUTED_INK),
                    bar("Damage", "damageSlider", DAMAGE, at("top-left", (100, 82), (180, 16))),
                ]),
            # Driven with the keyboard: arrows or WASD, Space to brake.
            obj("ControlPanel", components=[comp("ve::VehicleControlPanel", id="controls")]),
        ]),
    ] + fuel_gauge() + [
        obj("Minimap", components=[at("top-right", (-16, 16), (240, 240)), comp("ve::Minimap", {
            "worldMin": [grid[0] - 20, 0, grid[0] - 20], "worldMax": [grid[-1] + 20, 0, grid[-1] + 20]},
            id="minimap")]),
        # Hands the bus to the autopilot and back; its caption says which. A click, not a key: the
        # keyboard focus stays with the map's windows.
        skip_focus(button("AutopilotButton", "autopilot", "Toggle", "Autopilot: off",
                          rect=at("top-right", (-16, 264), (240, 44)), color=PANEL, text_size=18,
                          caption_id="autopilotCaption")),
        hud_guidance(),
        window_panel("StandReachedPanel", "Bus stand reached", id="standPanel", buttons=[
            escape_target(button("BackButton", "back", "LoadManiMenu", "Back to the menu"))]),
        save_problem(),
        achievement_toast(),
        # Opened by the pause menu's Settings, over it.
        *settings_screens(),
        window_panel("TankEmptyPanel", "The tank is empty. Watch an advertisement for a full tank, or leave the run.",
                     id="tankEmptyPanel", size=(600, 340), buttons=[
                         ad_button("AdButton", "fuelAdBtn", "Watch an ad: full tank"),
                         button("MenuButton", "sceneController", "MainMenu", "Back to the menu"),
                         button("RestartButton", "sceneController", "RestartScene", "Restart the map"),
                     ]),
        window_panel("FullDamagePanel", "The bus is wrecked. Watch an advertisement for a repair, or leave the run.",
                     id="fullDamagePanel", size=(600, 280), buttons=[
                         ad_button("AdButton", "damageAdBtn", "Watch an ad: repair the bus"),
                         button("MenuButton", "sceneController", "MainMenu", "Back to the menu"),
                     ]),
        pause_menu(),
        controls_overlay(),
        notice(),
    ])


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


def buildings(grid, squares=()):
    """A building block in every cell between the roads, with a solid collider; the cells listed
    in squares are left open."""
    items = []
    n = 0
    for a, b in zip(grid, grid[1:]):
        for c, d in zip(grid, grid[1:]):
            n += 1
            if n in squares:
                continue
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


# Navigation areas of the walkable surfaces; a pedestrian's floorMask has bit k for area k.
PAVEMENT_AREA, SQUARE_AREA, CROSSING_AREA = 0, 1, 2
PAVEMENT_WIDTH = 4.0  # from the road's edge to the building block
CROSSING_WIDTH = 3.0


def surface(name, centre, size_x, size_z, area, tag):
    """A flat walkable rectangle: its scale is its size."""
    return obj(name, position=[centre[0], 0, centre[1]], scale=[size_x, 0.1, size_z], tag=tag,
               components=[comp("ve::NavMeshSurface", {"area": area})])


def cells(grid):
    """Every cell between the roads, numbered like the building blocks: (number, x0, x1, z0, z1)
    of the open ground inside the cell's roads."""
    n = 0
    half = ROAD_WIDTH / 2
    for a, b in zip(grid, grid[1:]):
        for c, d in zip(grid, grid[1:]):
            n += 1
            yield n, a + half, b - half, c + half, d - half


def walkways(grid, squares):
    """A pavement round every building block, an open square in place of the blocks listed in
    squares, and a crossing over each stretch of road between two cells."""
    items = []
    w = PAVEMENT_WIDTH
    for n, x0, x1, z0, z1 in cells(grid):
        mx, mz = (x0 + x1) / 2, (z0 + z1) / 2
        if n in squares:
            items.append(surface(f"Square{n}", (mx, mz), x1 - x0, z1 - z0, SQUARE_AREA, "Square"))
            continue
        items += [
            surface(f"Pavement{n}S", (mx, z0 + w / 2), x1 - x0, w, PAVEMENT_AREA, "Pavement"),
            surface(f"Pavement{n}N", (mx, z1 - w / 2), x1 - x0, w, PAVEMENT_AREA, "Pavement"),
            surface(f"Pavement{n}W", (x0 + w / 2, mz), w, z1 - z0 - 2 * w, PAVEMENT_AREA, "Pavement"),
            surface(f"Pavement{n}E", (x1 - w / 2, mz), w, z1 - z0 - 2 * w, PAVEMENT_AREA, "Pavement"),
        ]
    # Each crossing reaches a metre onto the pavement at either end, so the mesh joins up.
    span = ROAD_WIDTH + 2
    k = 0
    for line in grid[1:-1]:
        for lo, hi in zip(grid, grid[1:]):
            mid = (lo + hi) / 2
            k += 1
            items.append(surface(f"Crossing{k}", (line, mid), span, CROSSING_WIDTH, CROSSING_AREA, "Crossing"))
            k += 1
            items.append(surface(f"Crossing{k}", (mid, line), CROSSING_WIDTH, span, CROSSING_AREA, "Crossing"))
    return items


def square_life(grid, squares, wanderers_per_square):
    """In each square: wandering pedestrians round its middle, a fountain that bobs, two
    pinwheels that spin and a turnstile whose rigid body turns."""
    pedestrians, decorations = [], []
    for n, x0, x1, z0, z1 in cells(grid):
        if n not in squares:
            continue
        mx, mz = (x0 + x1) / 2, (z0 + z1) / 2
        for i in range(wanderers_per_square):
            dx = -12 + 24 * (i % 3) / 2
            dz = -8 if i < 3 else 8
            pedestrians.append({"template": "Pedestrians/Wanderer", "name": f"Wanderer{n}_{i + 1}",
                                "transform": {"position": [mx + dx, 0, mz + dz]}})
        # Fans point their forward axis up, so their spin about it is a turn seen from above.
        decorations += [
            obj(f"Fountain{n}", position=[mx, 1, mz], scale=[3, 3, 3], tag="Decoration",
                components=[comp("Oscillate", {"height": 1.5, "speed": 1.5})]),
            obj(f"Pinwheel{n}A", position=[mx - 8, 1, mz], rotation=[-90, 0, 0], scale=[4, 0.8, 0.4],
                tag="Decoration", components=[comp("Rotate", {"rotateSpeed": 120})]),
            obj(f"Pinwheel{n}B", position=[mx + 8, 1, mz], rotation=[-90, 0, 0], scale=[3, 3, 0.4],
                tag="Decoration", components=[comp("RotateObj", {"rotateSpeed": 60})]),
            obj(f"Turnstile{n}", position=[mx, 0, mz + 14], scale=[5, 1, 0.6], tag="Decoration", components=[
                comp("ve::Rigidbody", {"bodyType": 1}),
                comp("ve::BoxCollider"),
                comp("RotateRigidbody", {"speed": 45, "axis": [0, 1, 0]})]),
        ]
    return pedestrians, decorations


def walker_groups(halts, walkers_per_group):
    """At every other halt, a group of walkers on the pavement beside it, moved about by their
    manager."""
    groups = []
    for i, (pos, yaw) in enumerate(halts, start=1):
        if i % 2 == 0:
            continue
        # The pavement side of the halt: its spawn points stand 5.5 units to its right.
        r = math.radians(yaw)
        at = [pos[0] + 5.5 * math.cos(r), 0, pos[2] - 5.5 * math.sin(r)]
        walkers = [{"template": "Pedestrians/Walker", "name": f"Walker{k + 1}"} for k in range(walkers_per_group)]
        groups.append(obj(f"WalkerGroup{i}", position=[round(v, 3) for v in at],
                          components=[comp("WalkerManager")], children=walkers))
    return groups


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


def lane_loop(corners):
    """The traffic's loop on the right-hand lane of the roads through the given junctions (in
    driving order), not down their middle where it would brush the vehicles going the other way."""
    lane = ROAD_WIDTH / 4
    points = []
    n = len(corners)
    for i, (x, y, z) in enumerate(corners):
        px, _, pz = corners[i - 1]
        nx, _, nz = corners[(i + 1) % n]
        a = (x - px, z - pz)
        b = (nx - x, nz - z)
        a = (a[0] / math.hypot(*a), a[1] / math.hypot(*a))
        b = (b[0] / math.hypot(*b), b[1] / math.hypot(*b))
        # The right of a direction (dx, dz) is (dz, -dx); the lanes' lines meet at their mitre.
        ra, rb = (a[1], -a[0]), (b[1], -b[0])
        k = lane / (1 + ra[0] * rb[0] + ra[1] * rb[1])
        points.append([round(x + (ra[0] + rb[0]) * k, 3), y, round(z + (ra[1] + rb[1]) * k, 3)])
    return points


def scene(layout):
    _clicks[0] = 0
    grid = layout["grid"]
    halts, spawn_holders = [], []
    all_halts = layout["halts"] + layout.get("more_halts", [])
    for i, (pos, yaw) in enumerate(all_halts, start=1):
        h, s = halt(i, pos, yaw)
        halts.append(h)
        spawn_holders.append(s)
    waypoints = [obj(f"Waypoint{i + 1}", position=p) for i, p in enumerate(lane_loop(layout["traffic_loop"]))]
    wanderers, decorations = square_life(grid, layout.get("squares", ()), 6)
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
            "SaveProblemPanel": ref("saveProblem"),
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
        }, id="questManager")]),
        obj("Town", children=[obj("Roads", id="roads", children=roads(grid)),
                              obj("Buildings", children=buildings(grid, layout.get("squares", ()))),
                              obj("Walkways", children=walkways(grid, layout.get("squares", ())))]),
        obj("Halts", id="halts", children=halts),
        obj("HaltSpawnPoints", children=spawn_holders),
        obj("Pedestrians", children=wanderers + walker_groups(all_halts, 3)),
        obj("Decorations", children=decorations),
        obj("FuelShed", position=layout["shed"][0], rotation=[0, layout["shed"][1], 0], id="shed", tag="Shed",
            components=[comp("ShedPoint"), trigger([10, 4, 10])]),
        obj("BusStand", position=layout["stand"][0], rotation=[0, layout["stand"][1], 0], tag="Stand", id="stand",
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
        # Drives the bus with the player's controls once it is switched on (the runner's autodrive).
        obj("Autopilot", components=[comp("Veltra::Autopilot", {
            "roads": ref("roads"),
            "halts": ref("halts"),
            "shed": ref("shed"),
            "avoid": [ref("stand")],
            "actions": cref("actions"),
            "pickupButton": cref("pickupBtnButton"),
            "fuelButton": cref("fuelBtnButton"),
            "fuelAdButton": cref("fuelAdBtn"),
            "repairAdButton": cref("damageAdBtn"),
            "sceneController": cref("sceneController"),
            "stateText": cref("autopilotCaption"),
        }, id="autopilot", enabled=False)]),
        hud(grid),
        # The map's music and the bus's sounds (the clips are written by tools/make_sounds.py).
        obj("Sounds", components=[comp("Veltra::SceneSounds", {"music": "Music/Map.wav"}),
                                  comp("Veltra::BusSounds")]),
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
        "squares": [5, 3],
        # On the inner roads and between the outer road's halts, so that a halt is never far: the
        # pacing of the fares rests on it (scripts/pacing.sh). Clear of the junctions and crossings.
        "more_halts": [([34, 0, -15], 0), ([15, 0, 34], 270), ([-34, 0, 15], 180), ([-15, 0, -34], 90),
                       ([-86, 0, 15], 0), ([15, 0, 86], 90), ([86, 0, -15], 180), ([-15, 0, -86], 270)],
    },
    "GreenHills": {
        "grid": [-120, -40, 40, 120],
        "spawn": ([-120, 0.5, -100], 0),
        # The first halt stands within the activation radius of the start, so it is on at once.
        "halts": [([-116, 0, -48], 0), ([-116, 0, 60], 0), ([-30, 0, 116], 90), ([60, 0, 116], 90),
                  ([116, 0, 30], 180), ([116, 0, -60], 180), ([30, 0, -116], 270)],
        "shed": ([-116, 0, -65], 0),
        "stand": ([-116, 0, 95], 0),
        "traffic_loop": [[40, 0.5, -40], [40, 0.5, 40], [-40, 0.5, 40], [-40, 0.5, -40]],
        "squares": [5, 7],
        # Round the outer road a halt every fifty metres or so, and a few on the inner roads: the
        # pacing of the fares rests on it (scripts/pacing.sh).
        "more_halts": [([-116, 0, 10], 0), ([-85, 0, 116], 90), ([15, 0, 116], 90), ([100, 0, 116], 90),
                       ([116, 0, 85], 180), ([116, 0, -15], 180), ([116, 0, -100], 180),
                       ([85, 0, -116], 270), ([-20, 0, -116], 270), ([-70, 0, -116], 270),
                       ([44, 0, -20], 0), ([20, 0, 44], 270), ([-44, 0, 20], 180), ([-20, 0, -44], 90)],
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
