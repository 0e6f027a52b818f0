#!/usr/bin/env python3
"""Writes the menu scenes content/scenes/MenuScene.json and content/scenes/AltShop.json.

The scenes are authored content; this script keeps their many buttons, labels and gauges in one
readable place. Edit it and run it again:
    tools/make_menu.py
"""
import json
import os

from scene_nodes import (ACCENT, BACKDROP, BUS_DOOR, BUS_GLASS, BUS_STRIPE, BUS_TYRE, DAMAGE, DANGER, GAUGE_FILL, GAUGE_TRACK,
                         MAP_CARD, MENU_BACKGROUND, MENU_BUTTON, MENU_NOTICE, MENU_STAGE, MUTED_INK, PANEL, SUCCESS,
                         UNAFFORDABLE_INK, at, centred, click_source, comp, cref, fill, image, obj, rect, ref, rgb, rgba,
                         write_json)
from settings_nodes import open_settings_binding, settings_screens

HERE = os.path.dirname(os.path.abspath(__file__))
SCENES = os.path.join(HERE, "..", "content", "scenes")

# The two rows the menu pages through: maps are plain catalogue objects, vehicles are copies of the
# vehicle catalogue made by the row itself.
MAPS = [
    {"name": "HarbourTown", "MapName": "Harbour Town", "MapCodeName": "HarbourTown", "Cost": 0},
    {"name": "GreenHills", "MapName": "Green Hills", "MapCodeName": "GreenHills", "Cost": 4000},
]
INITIAL_MONEY = 1000
# Ratings run up to 550 in the catalogue and gain at most 50 in the garage; a gauge shows rating / 100.
GAUGE_MAX = 6.0


# Layout units of a 1280 x 720 canvas, y down. The middle of the screen shows the bus (or, in the
# map browser, a card over it); the left column holds each screen's controls.
SHOWCASE = (420, 112, 800, 300)  # x, y, width, height
BACKGROUND = rgb(MENU_BACKGROUND)
STAGE = rgb(MENU_STAGE)
PRIMARY = rgb(ACCENT)
SECONDARY = rgb(MENU_BUTTON)
MUTED = rgb(MUTED_INK)


def call(target, operation, **argument):
    binding = {"target": cref(target), "operation": operation}
    binding.update(argument)
    return binding


def at_xy(x, y, w, h):
    """A rectangle placed from the parent's top-left corner."""
    return at("top-left", [x, y], [w, h])


def text_fields(value, size, bold=False, align=None, color=None):
    fields = {"fontSize": size}
    if value:
        fields["text"] = value
    if bold:
        fields["fontStyle"] = "Bold"
    if align:
        fields["alignment"] = align
    if color:
        fields["color"] = color
    return fields


def label(name, value, place, size=20, bold=False, align=None, color=None, id=None, **node):
    return obj(name, components=[place, comp("ve::Text", text_fields(value, size, bold, align, color), id=id)], **node)


CLICKS = [0]


def button(name, caption, place, *bindings, color=SECONDARY, size=22, id=None, object_id=None, **node):
    """A button face in its colour with a centred caption; every press clicks."""
    CLICKS[0] += 1
    sound = f"click{CLICKS[0]}"
    fields = {"onClick": [{"target": cref(sound), "operation": "play"}, *bindings]}
    if object_id:
        node["id"] = object_id
    return obj(name, components=[place, image(color), comp("ve::Button", fields, id=id), click_source(sound)],
               children=[label("Caption", caption, fill(), size, bold=True, align="MiddleCenter")], **node)


def gauge(name, caption, id, y):
    """A rating shown as a bar under the bus, with its name before it."""
    fill_id = id + "Fill"
    return [
        label(name.replace("Slider", "Label"), caption, at_xy(880, y, 110, 28), 20, color=MUTED),
        obj(name, components=[at_xy(990, y + 4, 230, 20), image(rgb(GAUGE_TRACK)),
                              comp("ve::Slider", {"minValue": 0, "maxValue": GAUGE_MAX,
                                                  "fillRect": cref(fill_id)}, id=id)],
            children=[obj("Fill", components=[rect([0, 0], [0, 1], [0, 0], size=[0, 0], id=fill_id),
                                              image(rgb(GAUGE_FILL))])]),
    ]


def gauges(prefix):
    return [*gauge("EngineSlider", "Engine", prefix + "Engine", 440),
            *gauge("BrakeSlider", "Brakes", prefix + "Brake", 480),
            *gauge("HandlingSlider", "Handling", prefix + "Handling", 520)]


def heading(value):
    return label("Title", value, at_xy(64, 28, 500, 64), 44, bold=True)


def escape_target(node):
    """Escape (the pad's B) presses this button on its screen."""
    node["components"].append(comp("ve::EscapeTarget"))
    return node


def back_button(handler):
    return escape_target(button("BackButton", "Back", at_xy(64, 628, 200, 56), call(handler, "onBackClicked")))


def screen(name, id, children, active=False):
    node = obj(name, id=id, components=[fill()], children=children)
    if not active:
        node["active"] = False
    return node


def money_display():
    return [label("MoneyLabel", "Money", at_xy(960, 40, 100, 40), 20, align="MiddleRight", color=MUTED),
            label("MoneyText", "", at_xy(1070, 36, 180, 48), 30, bold=True, id="moneyText")]


def problem_panel(manager):
    """A window over the dimmed menu, shown in its place when the profile cannot be read or saved."""
    return obj("ProfileProblem", id="problem", active=False, components=[fill(), image(rgba(BACKDROP))], children=[
        obj("Window", components=[centred([640, 320]), image(STAGE)]),
        obj("Message", components=[centred([580, 200], [0, -40]),
                                   comp("ve::Text", text_fields("", 20, align="MiddleCenter"), id="problemText")]),
        button("NewProfileButton", "Start a new profile", centred([260, 56], [-140, 104]),
               call(manager, "StartNewProfile"), size=20),
        button("QuitButton", "Quit", centred([240, 56], [140, 104]),
               call(manager, "ExitGame"), color=PRIMARY),
    ])


def save_problem_panel():
    """A banner, bottom right, while progress cannot be saved; the menu stays usable."""
    return obj("SaveProblem", id="saveProblem", active=False, components=[
        at("bottom-right", [-32, -32], [520, 76]), image(rgb(DAMAGE))], children=[
        label("Message", "Progress cannot be saved right now (is the disk full, or the data folder read-only?). "
              "The game tries again at every change and keeps your last saved progress.", fill(8), 16),
    ])


# ---- The vehicles, drawn from the side ----

def catalogue_vehicles():
    """The catalogue's vehicle entries in id order, with their body colours."""
    resources = os.path.join(HERE, "..", "content", "resources")

    def read(path):
        with open(os.path.join(resources, path + ".json")) as f:
            return json.loads("".join(line for line in f if not line.lstrip().startswith("//")))

    entries = []
    for item in read("Catalogue/Vehicles")["fields"]["VehicleTemplates"]:
        template = read(item["template"])
        data = next(c["fields"] for c in template["components"] if c["type"] == "Veltra::VehicleData")
        body = read(data["BodyMat"]["material"])["material"].get("color", [1, 1, 1, 1])
        entries.append((template["name"], data, body))
    return entries


def sprite_image(sprite, color):
    return comp("ve::Image", {"sprite": {"sprite": sprite}, "color": color})


def bus_picture(body_material, sticker_material):
    """A bus seen from the side, front to the left, filling its rectangle: body with rounded
    corners, windscreen with its destination sign, doors, windows, wheels under their arches,
    lamps and bumpers. The body and the sticker panel show the vehicle's materials, so a player's
    liveries show here as on the map. The round parts are sprites of tools/make_art.py.

    The bus is drawn at 9/10 of its size, centred in the showcase, so that the paging buttons of
    the shop stand in the margins beside it instead of over its nose and tail."""
    w, h = SHOWCASE[2], SHOWCASE[3]
    body_w, body_h = 640, 190
    x0, y0 = (w - body_w) / 2, 40
    scale = 0.9
    # The middle of the drawing, mirror to rear bumper and roof to tyres, goes to the showcase's.
    mid_x, mid_y = (x0 - 22 + x0 + body_w + 4) / 2, (y0 - 14 + y0 + body_h + 32) / 2

    def to_showcase(x, y):
        return round(w / 2 + (x - mid_x) * scale), round(h / 2 + (y - mid_y) * scale)

    # Corners in whole units, so that parts meeting in the drawing (a body and its corner) meet on
    # the screen too.
    def place(x, y, width, height):
        left, top = to_showcase(x, y)
        right, bottom = to_showcase(x + width, y + height)
        return at_xy(left, top, right - left, bottom - top)

    glass = [0.62, 0.78, 0.9]
    dark = [0.1, 0.1, 0.12]
    frame = [0.22, 0.24, 0.28]
    parts = [
        obj("RoofUnit", components=[place(x0 + 250, y0 - 14, 220, 16), image([0.84, 0.86, 0.89])]),
        obj("Body", components=[place(x0, y0, body_w, body_h), comp("ve::Renderer", {"materials": [body_material]})]),
        obj("Stripe", components=[place(x0, y0 + 120, body_w, 14), image([1, 1, 1, 0.55])]),
        # Shows nothing until the player picks a sticker: the sticker materials are clear.
        obj("Sticker", components=[place(x0 + 196, y0 + 98, 264, 56),
                                   comp("ve::Renderer", {"materials": [sticker_material]})]),
        obj("Skirt", components=[place(x0, y0 + 162, body_w, 28), image([0, 0, 0, 0.3])]),
        obj("DestinationSign", components=[place(x0 + 14, y0 + 8, 72, 16), image(dark)]),
        obj("DestinationText", components=[place(x0 + 22, y0 + 12, 52, 8), image([1, 0.7, 0.15])]),
        obj("Windscreen", components=[place(x0 + 14, y0 + 28, 72, 104), image(glass)]),
        obj("Door", components=[place(x0 + 98, y0 + 26, 62, 164), image(frame)]),
        obj("DoorLeafFront", components=[place(x0 + 102, y0 + 32, 26, 124), image(glass)]),
        obj("DoorLeafBack", components=[place(x0 + 130, y0 + 32, 26, 124), image(glass)]),
        obj("RearDoor", components=[place(x0 + 566, y0 + 26, 52, 164), image(frame)]),
        obj("RearDoorLeaf", components=[place(x0 + 570, y0 + 32, 44, 124), image(glass)]),
    ]
    for i in range(5):
        parts.append(obj(f"Window{i + 1}", components=[place(x0 + 176 + i * 76, y0 + 26, 68, 64), image(glass)]))
    corner = [0.16, 0.18, 0.23]  # the stage behind the bus
    parts += [
        obj("CornerFrontTop", components=[place(x0, y0, 28, 28), sprite_image("Sprites/SideCornerTL", corner)]),
        obj("CornerRearTop", components=[place(x0 + body_w - 28, y0, 28, 28), sprite_image("Sprites/SideCornerTR", corner)]),
        obj("CornerFrontBottom", components=[place(x0, y0 + body_h - 12, 12, 12),
                                             sprite_image("Sprites/SideCornerBL", corner)]),
        obj("CornerRearBottom", components=[place(x0 + body_w - 12, y0 + body_h - 12, 12, 12),
                                            sprite_image("Sprites/SideCornerBR", corner)]),
        obj("Headlamp", components=[place(x0 + 4, y0 + 148, 24, 14), sprite_image("Sprites/SideLamp", [1, 0.94, 0.72])]),
        obj("Indicator", components=[place(x0 + 4, y0 + 134, 14, 10), sprite_image("Sprites/SideLamp", [1, 0.6, 0.1])]),
        obj("TailLamp", components=[place(x0 + body_w - 16, y0 + 138, 14, 32), sprite_image("Sprites/SideLamp", [0.86, 0.12, 0.1])]),
        obj("FrontBumper", components=[place(x0 - 4, y0 + 172, 34, 14), image(dark)]),
        obj("RearBumper", components=[place(x0 + body_w - 30, y0 + 172, 34, 14), image(dark)]),
        obj("MirrorArm", components=[place(x0 - 14, y0 + 34, 16, 4), image(dark)]),
        obj("Mirror", components=[place(x0 - 22, y0 + 30, 9, 34), image(dark)]),
    ]
    for name, x in (("Front", x0 + 170), ("Rear", x0 + 470)):
        parts.append(obj(f"{name}Arch", components=[place(x - 10, y0 + body_h - 42, 84, 42),
                                                    sprite_image("Sprites/SideArch", [0.08, 0.08, 0.1])]))
        parts.append(obj(f"{name}Wheel", components=[place(x, y0 + body_h - 32, 64, 64),
                                                     sprite_image("Sprites/SideWheel", [1, 1, 1])]))
    return parts


def vehicle_row(root_name, root_id, extra_components=()):
    """An interface root under the screens holding one drawn bus per catalogue vehicle, in id order,
    each carrying its catalogue entry. All start hidden: the screen shows the one it means."""
    cars = []
    for name, data, body in catalogue_vehicles():
        fields = dict(data)
        cars.append(obj(name, active=False, components=[at_xy(*SHOWCASE), comp("Veltra::VehicleData", fields)],
                        children=bus_picture(data["BodyMat"], data["StickerMat"])))
    return obj(root_name, id=root_id, components=[comp("ve::Canvas", {"sortOrder": -1}), *extra_components],
               children=cars)


def backdrop():
    return obj("Backdrop", components=[comp("ve::Canvas", {"sortOrder": -2})], children=[
        obj("Background", components=[fill(), image(BACKGROUND)]),
        obj("Stage", components=[at_xy(SHOWCASE[0], SHOWCASE[1], SHOWCASE[2], SHOWCASE[3]), image(STAGE)]),
    ])


def main_menu(handler, manager):
    return screen("MainMenu", "mainMenu", active=True, children=[
        heading("Veltra Bus"),
        label("Tagline", "Drive the bus, stop at the halts, earn a fare for every passenger", at_xy(66, 92, 700, 28),
              18, color=MUTED),
        button("StartButton", "Start", at_xy(64, 160, 300, 68), call(handler, "onStartGameBtn"), color=PRIMARY,
               size=26, id="startBtn"),
        button("MapsButton", "Maps", at_xy(64, 240, 300, 52), call(handler, "onClickActiveWindow", object=ref("mapsMenu")),
               id="mapsBtn"),
        button("ShopButton", "Shop", at_xy(64, 302, 300, 52), call(handler, "onClickActiveWindow", object=ref("shopMenu")),
               id="shopBtn"),
        button("GarageButton", "Garage", at_xy(64, 364, 300, 52),
               call(handler, "onClickActiveWindow", object=ref("garageMenu")), id="garageBtn"),
        button("AchievementsButton", "Achievements", at_xy(64, 426, 300, 52), call("achievementsScreen", "Open")),
        button("SettingsButton", "Settings", at_xy(64, 488, 300, 52), open_settings_binding("mainMenu")),
        # Apart from the others, and it asks first.
        button("ResetButton", "Reset", at_xy(64, 560, 300, 48), call(handler, "OnResetClicked"), color=rgb(DANGER), size=20),
        button("QuitButton", "Quit", at_xy(64, 620, 300, 48), call(manager, "ExitGame"), size=20),
        label("Hint", "Your bus", at_xy(420, 430, 800, 40), 22, align="MiddleCenter", color=MUTED),
    ])


def maps_menu(handler):
    sx, sy, sw, sh = SHOWCASE
    return screen("MapsMenu", "mapsMenu", children=[
        heading("Maps"),
        # A card over the bus: the map browser shows the map.
        # The front end draws the map on show over the card, from its own scene.
        obj("Card", components=[at_xy(sx, sy, sw, sh), image([0.18, 0.3, 0.24]),
                                comp("ve::MapPreview", {"mapName": cref("mapNameLabel")})]),
        # A plate under the name and the price, so they read over the map's picture.
        obj("NamePlate", components=[at_xy(sx + 190, sy + 84, sw - 380, 148), image([0.08, 0.09, 0.11, 0.72])]),
        label("MapName", "", at_xy(sx, sy + 90, sw, 70), 44, bold=True, align="MiddleCenter", id="mapNameLabel"),
        label("PriceLabel", "Price", at_xy(sx + 250, sy + 180, 140, 40), 22, align="MiddleRight", color=MUTED),
        label("MapCost", "", at_xy(sx + 410, sy + 180, 200, 40), 26, bold=True, id="mapCostLabel"),
        button("PrevButton", "<", at_xy(sx + 16, sy + sh / 2 - 32, 64, 64), call(handler, "OnMapPrevClicked"),
               size=30, id="mapPrevBtn"),
        button("NextButton", ">", at_xy(sx + sw - 80, sy + sh / 2 - 32, 64, 64), call(handler, "OnMapNextClicked"),
               size=30, id="mapNextBtn"),
        button("BuyOrSelectButton", "Buy", at_xy(sx + sw / 2 - 130, sy + sh + 40, 260, 64),
               call(handler, "OnMapBuyClicked"), color=rgb(SUCCESS), size=24, id="mapBuyOrSelectBtn"),
        back_button(handler),
    ])


def shop_menu(handler):
    sx, sy, sw, sh = SHOWCASE
    return screen("ShopMenu", "shopMenu", children=[
        heading("Shop"),
        button("PrevButton", "<", at_xy(sx + 16, sy + sh / 2 - 32, 64, 64), call(handler, "OnShopPrevClicked"),
               size=30, id="prevBtn"),
        button("NextButton", ">", at_xy(sx + sw - 80, sy + sh / 2 - 32, 64, 64), call(handler, "OnShopNextClicked"),
               size=30, id="nextBtn"),
        label("VehicleName", "", at_xy(sx, 430, 440, 48), 34, bold=True, id="shopNameLabel"),
        label("PriceLabel", "Price", at_xy(sx, 482, 80, 36), 20, color=MUTED),
        label("VehicleCost", "", at_xy(sx + 80, 482, 200, 36), 24, bold=True, id="shopCostLabel"),
        *gauges("shop"),
        button("BuyButton", "Buy", at_xy(sx, 548, 260, 64), call(handler, "OnShopBuyClicked"), color=rgb(SUCCESS), size=24,
               id="buyBtn", object_id="buyButton"),
        button("SelectButton", "Select", at_xy(sx, 548, 260, 64), call(handler, "OnShopSelectClicked"), color=PRIMARY,
               size=24, id="selectBtn", object_id="selectButton"),
        back_button(handler),
    ])


def upgrade_row(name, caption, listener, price_name, price_id, button_id, y, handler):
    level = price_name.replace("Price", "Level")
    return [
        button(name, caption, at_xy(64, y, 240, 56), call(handler, listener), color=PRIMARY, id=button_id,
               object_id=button_id + "Face"),
        label(price_name, "", at_xy(316, y, 90, 56), 22, bold=True, id=price_id),
        # "Level 3 of 6", under the button.
        label(level, "", at_xy(66, y + 58, 240, 22), 16, color=MUTED, id=level[0].lower() + level[1:]),
    ]


def garage_menu(handler):
    return screen("GarageMenu", "garageMenu", children=[
        heading("Garage"),
        label("Hint", "Each upgrade adds 10 to a rating, five times at most", at_xy(66, 92, 700, 28), 18, color=MUTED),
        *upgrade_row("EngineButton", "Engine +10", "EngineBtnListner", "EnginePrice", "enginePrice", "engineBtn",
                     136, handler),
        *upgrade_row("BrakesButton", "Brakes +10", "BrakesBtnListner", "BrakesPrice", "brakesPrice", "brakesBtn",
                     220, handler),
        *upgrade_row("HandlingButton", "Handling +10", "HandlingBtnListner", "HandlingPrice", "handlingPrice",
                     "handlingBtn", 304, handler),
        *gauges("garage"),
        # A picture from the player's gallery, painted on the bus shown.
        button("BodyLiveryButton", "Body picture", at_xy(64, 420, 240, 52), call("livery", "HandleBodyLiveryBtnClick"),
               id="liveryBtn", size=20),
        button("StickerLiveryButton", "Sticker picture", at_xy(64, 484, 240, 52),
               call("livery", "HandleStickerLiveryBtnClick"), size=20),
        label("VehicleHint", "Your bus", at_xy(420, 430, 440, 40), 22, color=MUTED),
        back_button(handler),
    ])


def achievements_screen():
    """Each achievement, won or how far it is, in place of the main menu; the rows are written by
    the screen when it opens."""
    return obj("Achievements", components=[comp("Veltra::AchievementsScreen", {
        "achievementManager": cref("achievements"),
        "panel": ref("achievementsPanel"),
        "coveredScreen": ref("mainMenu"),
        "rows": ref("achievementRows"),
        "summary": cref("achievementSummary"),
    }, id="achievementsScreen")], children=[
        screen("Panel", "achievementsPanel", children=[
            # The list is wider than the column beside the bus: it covers the bus, so the rows read.
            obj("Cover", components=[fill(), image(BACKGROUND)]),
            heading("Achievements"),
            label("Summary", "", at_xy(66, 92, 700, 32), 20, color=MUTED, id="achievementSummary"),
            obj("Rows", id="achievementRows", components=[at_xy(64, 140, 1152, 470)]),
            escape_target(button("BackButton", "Back", at_xy(64, 628, 200, 56), call("achievementsScreen", "Close"))),
        ]),
    ])


def achievement_toast():
    """Tells of an achievement won, at the foot of the screen; it takes no taps."""
    return obj("AchievementToast", id="achievementToast", active=False, components=[
        at("bottom", [0, -24], [560, 56]), image(rgba(PANEL)), comp("ve::CanvasGroup", {"interactable": False})], children=[
        label("Message", "", fill(), 20, bold=True, align="MiddleCenter", id="achievementToastText")])


def notice():
    """A refused click's answer, for a moment at the top centre, over the screens; it takes no taps."""
    return obj("Notice", id="notice", active=False, components=[
        at("top", [0, 24], [560, 48]), image(rgba(MENU_NOTICE)),
        comp("ve::Text", text_fields("", 20, bold=True, align="MiddleCenter"), id="noticeText"),
        comp("ve::CanvasGroup", {"interactable": False})])


def menu_scene():
    manager, handler = "manager", "handler"
    maps = [obj(m["name"], id=f"map{i}", components=[comp("Veltra::MapData", {
        "MapName": m["MapName"], "MapCodeName": m["MapCodeName"], "MapId": i, "Cost": m["Cost"]})])
        for i, m in enumerate(MAPS, start=1)]
    return {"objects": [
        obj("MenuSceneManager", components=[comp("Veltra::MenuSceneManager", {
            "initialMoney": INITIAL_MONEY,
            "vehicleListSO": {"asset": "Catalogue/Vehicles"},
            "initialMap": ref("map1"),
            "ProfileProblemPanel": ref("problem"),
            "ProfileProblemText": cref("problemText"),
            "MenuScreens": ref("mainMenu"),
            "SaveProblemPanel": ref("saveProblem"),
        }, id=manager)]),
        # Kept for the whole run once made; the copy of a later visit of the menu removes itself.
        obj("GoogleAdMobController", components=[comp("GoogleAdMobController")]),
        # Starts the push service each time the menu starts; the service keeps its first registration.
        obj("OneSignalManager", components=[comp("OneSignalManager")]),
        obj("MainMenuHandler", components=[comp("Veltra::MainMenuHandler", {
            "menuSceneManager": cref(manager),
            "vehicleContainer": ref("vehicleContainer"),
            "mapContainer": cref("mapContainer"),
            "mainMenu": ref("mainMenu"),
            "mapsMenu": ref("mapsMenu"),
            "shopMenu": ref("shopMenu"),
            "garageMenu": ref("garageMenu"),
            "startBtn": cref("startBtn"),
            "mapsBtn": cref("mapsBtn"),
            "shopBtn": cref("shopBtn"),
            "garageBtn": cref("garageBtn"),
            "nextBtn": cref("nextBtn"),
            "prevBtn": cref("prevBtn"),
            # The shop's and the map browser's name and price fields are bound crosswise: the
            # field named after the cost fills the name label, and the other way round.
            "shopVehCost": cref("shopNameLabel"),
            "shopVehName": cref("shopCostLabel"),
            "shopEngineSlider": cref("shopEngine"),
            "shopHandlingSlider": cref("shopHandling"),
            "shopBrakeSlider": cref("shopBrake"),
            "BuyBtn": ref("buyButton"),
            "SelectBtn": ref("selectButton"),
            "engineBtn": cref("engineBtn"),
            "brakesBtn": cref("brakesBtn"),
            "handlingBtn": cref("handlingBtn"),
            "liveryBtn": cref("liveryBtn"),
            "engineText": cref("enginePrice"),
            "brakesText": cref("brakesPrice"),
            "handlingText": cref("handlingPrice"),
            "garageEngineSlider": cref("garageEngine"),
            "garageHandlingSlider": cref("garageHandling"),
            "garageBrakeSlider": cref("garageBrake"),
            "mapNextBtn": cref("mapNextBtn"),
            "mapPrevBtn": cref("mapPrevBtn"),
            "mapCost": cref("mapNameLabel"),
            "mapName": cref("mapCostLabel"),
            "mapBuyOrSelectBtn": cref("mapBuyOrSelectBtn"),
            "moneyText": cref("moneyText"),
            "unaffordableColor": rgb(UNAFFORDABLE_INK),
            "engineLevelText": cref("engineLevel"),
            "brakesLevelText": cref("brakesLevel"),
            "handlingLevelText": cref("handlingLevel"),
            "maxedColor": SECONDARY,
        }, id=handler), comp("Veltra::ChangeLivery", {"myMat": {"material": "Materials/CityHopperBody"}}, id="livery")]),
        # Counts what the menu spends and pays what is reached; the achievements screen reads it.
        obj("AchievementManager", components=[comp("Veltra::AchievementManager", {
            "achievementList": {"asset": "Catalogue/Achievements"},
            "profileKeeper": cref(manager),
            "wonToast": ref("achievementToast"),
            "wonToastText": cref("achievementToastText"),
        }, id="achievements")]),
        backdrop(),
        vehicle_row("VehicleContainer", "vehicleContainer"),
        obj("Canvas", components=[comp("ve::Canvas"), comp("Veltra::NoticeBoard", {
            "notice": ref("notice"), "noticeText": cref("noticeText")})], children=[
            main_menu(handler, manager),
            maps_menu(handler),
            shop_menu(handler),
            garage_menu(handler),
            achievements_screen(),
            *settings_screens(),
            *money_display(),
            achievement_toast(),
            save_problem_panel(),
            problem_panel(manager),
            notice(),
        ]),
        obj("MapContainer", components=[comp("MapContainer", id="mapContainer")], children=maps),
        menu_music(),
    ]}


def menu_music():
    """The menu's calm music (written by tools/make_sounds.py); both menu scenes play it, so going
    from one to the other it simply goes on."""
    return obj("Sounds", components=[comp("Veltra::SceneSounds", {"music": "Music/Menu.wav"})])


def alt_shop_scene():
    manager = "testManager"
    return {"objects": [
        obj("TestManager", components=[comp("Veltra::TestManager", {
            "initialMoney": INITIAL_MONEY,
            "vehicleListSO": {"asset": "Catalogue/Vehicles"},
            "initialMap": ref("map1"),
            "ProfileProblemPanel": ref("problem"),
            "ProfileProblemText": cref("problemText"),
            "MenuScreens": ref("shopCanves"),
            "SaveProblemPanel": ref("saveProblem"),
        }, id=manager)]),
        backdrop(),
        vehicle_row("ShopCanves", "shopCanves", [comp("Veltra::ShopCanvesHandler", {
            "testManager": cref(manager),
            "BuyOrSelectBtn": cref("buyOrSelect"),
            "engineText": cref("engineText"),
        }, id="shop")]),
        # The screen itself names neither the vehicle nor its price; these labels say them.
        obj("ShopLabels", components=[comp("Veltra::ShopLabels", {
            "vehicleRow": ref("shopCanves"), "testManager": cref(manager), "nameText": cref("altName"),
            "priceText": cref("altPrice"), "moneyText": cref("moneyText")})]),
        obj("Canvas", components=[comp("ve::Canvas")], children=[
            heading("Vehicles"),
            *money_display(),
            label("VehicleName", "", at_xy(420, 424, 800, 48), 34, bold=True, align="MiddleCenter", id="altName"),
            label("PriceLabel", "Price", at_xy(420, 472, 390, 32), 20, align="MiddleRight", color=MUTED),
            label("VehiclePrice", "", at_xy(826, 472, 394, 32), 22, bold=True, id="altPrice"),
            label("EngineText", "", at_xy(420, 640, 800, 40), 22, align="MiddleCenter", color=MUTED, id="engineText"),
            button("PrevButton", "<", at_xy(SHOWCASE[0] + 16, SHOWCASE[1] + SHOWCASE[3] / 2 - 32, 64, 64),
                   call("shop", "OnPrevClicked"), size=30),
            button("NextButton", ">", at_xy(SHOWCASE[0] + SHOWCASE[2] - 80, SHOWCASE[1] + SHOWCASE[3] / 2 - 32, 64, 64),
                   call("shop", "OnNextClicked"), size=30),
            # Nothing buys here: the caption only tells whether the vehicle shown is owned.
            button("BuyOrSelectButton", "Buy", at_xy(SHOWCASE[0] + SHOWCASE[2] / 2 - 130, 524, 260, 64), color=rgb(SUCCESS),
                   size=24, id="buyOrSelect"),
            escape_target(button("BackButton", "Back", at_xy(64, 628, 200, 56),
                                 call(manager, "SceneLoader", text="MenuScene"))),
            save_problem_panel(),
            problem_panel(manager),
        ]),
        obj("MapContainer", children=[obj(MAPS[0]["name"], id="map1", components=[comp("Veltra::MapData", {
            "MapName": MAPS[0]["MapName"], "MapCodeName": MAPS[0]["MapCodeName"], "MapId": 1,
            "Cost": MAPS[0]["Cost"]})])]),
        menu_music(),
    ]}


def write(name, scene, comment):
    write_json(os.path.join(SCENES, name + ".json"), scene, __file__, comment, indent=1)


def main():
    write("MenuScene", menu_scene(),
          "The menu: main menu, map browser, shop and garage, the vehicle and map rows, and the money.")
    write("AltShop", alt_shop_scene(), "The alternate shop: pages through the vehicles and tells which are owned.")


if __name__ == "__main__":
    main()
