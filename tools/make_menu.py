#!/usr/bin/env python3
"""Writes the menu scenes content/scenes/MenuScene.json and content/scenes/AltShop.json.

The scenes are authored content; this script keeps their many buttons, labels and gauges in one
readable place. Edit it and run it again:
    tools/make_menu.py
"""
import json
import os

from scene_nodes import comp, cref, obj, ref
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
BACKGROUND = [0.11, 0.13, 0.17]
PANEL = [0.16, 0.18, 0.23]
PRIMARY = [0.2, 0.47, 0.85]
SECONDARY = [0.2, 0.22, 0.27]
SUCCESS = [0.2, 0.62, 0.3]
DANGER = [0.72, 0.22, 0.2]
MUTED = [0.72, 0.75, 0.8]
GAUGE_FILL = [0.95, 0.62, 0.16]


def call(target, operation, **argument):
    binding = {"target": cref(target), "operation": operation}
    binding.update(argument)
    return binding


def at(x, y, w, h):
    """A rectangle placed from the parent's top-left corner."""
    return comp("ve::RectTransform", {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
                                      "offset": [x, y], "size": [w, h]})


def fill(margin=0):
    return comp("ve::RectTransform", {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [-2 * margin, -2 * margin]})


def image(color):
    return comp("ve::Image", {"color": color})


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


def label(name, value, rect, size=20, bold=False, align=None, color=None, id=None, **node):
    return obj(name, components=[rect, comp("ve::Text", text_fields(value, size, bold, align, color), id=id)], **node)


CLICKS = [0]


def button(name, caption, rect, *bindings, color=SECONDARY, size=22, id=None, object_id=None, **node):
    """A button face in its colour with a centred caption; every press clicks."""
    CLICKS[0] += 1
    sound = f"click{CLICKS[0]}"
    fields = {"onClick": [{"target": cref(sound), "operation": "play"}, *bindings]}
    if object_id:
        node["id"] = object_id
    return obj(name, components=[rect, image(color), comp("ve::Button", fields, id=id),
                                 comp("ve::AudioSource", {"clip": "Sounds/Click.wav", "playOnAwake": False}, id=sound)],
               children=[label("Caption", caption, fill(), size, bold=True, align="MiddleCenter")], **node)


def gauge(name, caption, id, y):
    """A rating shown as a bar under the bus, with its name before it."""
    fill_id = id + "Fill"
    return [
        label(name.replace("Slider", "Label"), caption, at(880, y, 110, 28), 20, color=MUTED),
        obj(name, components=[at(990, y + 4, 230, 20), image([0.24, 0.26, 0.31]),
                              comp("ve::Slider", {"minValue": 0, "maxValue": GAUGE_MAX,
                                                  "fillRect": cref(fill_id)}, id=id)],
            children=[obj("Fill", components=[comp("ve::RectTransform", {"anchorMin": [0, 0], "anchorMax": [0, 1],
                                                                         "pivot": [0, 0], "size": [0, 0]},
                                                   id=fill_id), image(GAUGE_FILL)])]),
    ]


def gauges(prefix):
    return [*gauge("EngineSlider", "Engine", prefix + "Engine", 440),
            *gauge("BrakeSlider", "Brakes", prefix + "Brake", 480),
            *gauge("HandlingSlider", "Handling", prefix + "Handling", 520)]


def heading(value):
    return label("Title", value, at(64, 28, 500, 64), 44, bold=True)


def escape_target(node):
    """Escape (the pad's B) presses this button on its screen."""
    node["components"].append(comp("ve::EscapeTarget"))
    return node


def back_button(handler):
    return escape_target(button("BackButton", "Back", at(64, 628, 200, 56), call(handler, "onBackClicked")))


def screen(name, id, children, active=False):
    node = obj(name, id=id, components=[fill()], children=children)
    if not active:
        node["active"] = False
    return node


def money_display():
    return [label("MoneyLabel", "Money", at(960, 40, 100, 40), 20, align="MiddleRight", color=MUTED),
            label("MoneyText", "", at(1070, 36, 180, 48), 30, bold=True, id="moneyText")]


def problem_panel(manager):
    """A window over the dimmed menu, shown in its place when the profile cannot be read or saved."""
    return obj("ProfileProblem", id="problem", active=False, components=[fill(), image([0, 0, 0, 0.55])], children=[
        obj("Window", components=[comp("ve::RectTransform", {"size": [640, 320]}), image(PANEL)]),
        obj("Message", components=[comp("ve::RectTransform", {"offset": [0, -40], "size": [580, 200]}),
                                   comp("ve::Text", text_fields("", 20, align="MiddleCenter"), id="problemText")]),
        button("NewProfileButton", "Start a new profile", comp("ve::RectTransform", {"offset": [-140, 104],
                                                                                      "size": [260, 56]}),
               call(manager, "StartNewProfile"), size=20),
        button("QuitButton", "Quit", comp("ve::RectTransform", {"offset": [140, 104], "size": [240, 56]}),
               call(manager, "ExitGame"), color=PRIMARY),
    ])


def save_problem_panel():
    """A banner, bottom right, while progress cannot be saved; the menu stays usable."""
    return obj("SaveProblem", id="saveProblem", active=False, components=[
        comp("ve::RectTransform", {"anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1], "offset": [-32, -32],
                                   "size": [520, 76]}),
        image([0.86, 0.27, 0.2])], children=[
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


def bus_picture(body_material, sticker_material):
    """A bus seen from the side, filling its rectangle: body, windows, door, wheels. The body and
    the sticker panel show the vehicle's materials, so a player's liveries show here as on the map."""
    w, h = SHOWCASE[2], SHOWCASE[3]
    body_w, body_h = 640, 190
    x0, y0 = (w - body_w) / 2, 40
    glass = [0.72, 0.85, 0.95]
    dark = [0.08, 0.08, 0.1]
    parts = [obj("Body", components=[at(x0, y0, body_w, body_h),
                                     comp("ve::Renderer", {"materials": [body_material]})])]
    for i in range(5):
        parts.append(obj(f"Window{i + 1}", components=[at(x0 + 110 + i * 100, y0 + 24, 84, 64), image(glass)]))
    parts += [
        obj("Windscreen", components=[at(x0 + 18, y0 + 24, 76, 84), image(glass)]),
        obj("Door", components=[at(x0 + 30, y0 + 112, 56, 78), image([0.3, 0.32, 0.36])]),
        obj("Stripe", components=[at(x0, y0 + 120, body_w, 14), image([1, 1, 1, 0.55])]),
        # Shows nothing until the player picks a sticker: the sticker materials are clear.
        obj("Sticker", components=[at(x0 + 220, y0 + 100, 280, 80),
                                   comp("ve::Renderer", {"materials": [sticker_material]})]),
        obj("FrontWheel", components=[at(x0 + 96, y0 + body_h - 26, 64, 64), image(dark)]),
        obj("RearWheel", components=[at(x0 + body_w - 170, y0 + body_h - 26, 64, 64), image(dark)]),
    ]
    return parts


def vehicle_row(root_name, root_id, extra_components=()):
    """An interface root under the screens holding one drawn bus per catalogue vehicle, in id order,
    each carrying its catalogue entry. All start hidden: the screen shows the one it means."""
    cars = []
    for name, data, body in catalogue_vehicles():
        fields = dict(data)
        cars.append(obj(name, active=False, components=[at(*SHOWCASE), comp("Veltra::VehicleData", fields)],
                        children=bus_picture(data["BodyMat"], data["StickerMat"])))
    return obj(root_name, id=root_id, components=[comp("ve::Canvas", {"sortOrder": -1}), *extra_components],
               children=cars)


def backdrop():
    return obj("Backdrop", components=[comp("ve::Canvas", {"sortOrder": -2})], children=[
        obj("Background", components=[fill(), image(BACKGROUND)]),
        obj("Stage", components=[at(SHOWCASE[0], SHOWCASE[1], SHOWCASE[2], SHOWCASE[3]), image(PANEL)]),
    ])


def main_menu(handler, manager):
    return screen("MainMenu", "mainMenu", active=True, children=[
        heading("Veltra Bus"),
        label("Tagline", "Drive the bus, stop at the halts, earn a fare for every passenger", at(66, 92, 700, 28),
              18, color=MUTED),
        button("StartButton", "Start", at(64, 160, 300, 68), call(handler, "onStartGameBtn"), color=PRIMARY,
               size=26, id="startBtn"),
        button("MapsButton", "Maps", at(64, 240, 300, 52), call(handler, "onClickActiveWindow", object=ref("mapsMenu")),
               id="mapsBtn"),
        button("ShopButton", "Shop", at(64, 302, 300, 52), call(handler, "onClickActiveWindow", object=ref("shopMenu")),
               id="shopBtn"),
        button("GarageButton", "Garage", at(64, 364, 300, 52),
               call(handler, "onClickActiveWindow", object=ref("garageMenu")), id="garageBtn"),
        button("AchievementsButton", "Achievements", at(64, 426, 300, 52), call("achievementsScreen", "Open")),
        button("SettingsButton", "Settings", at(64, 488, 300, 52), open_settings_binding("mainMenu")),
        # Apart from the others, and it asks first.
        button("ResetButton", "Reset", at(64, 560, 300, 48), call(handler, "OnResetClicked"), color=DANGER, size=20),
        button("QuitButton", "Quit", at(64, 620, 300, 48), call(manager, "ExitGame"), size=20),
        label("Hint", "Your bus", at(420, 430, 800, 40), 22, align="MiddleCenter", color=MUTED),
    ])


def maps_menu(handler):
    sx, sy, sw, sh = SHOWCASE
    return screen("MapsMenu", "mapsMenu", children=[
        heading("Maps"),
        # A card over the bus: the map browser shows the map.
        obj("Card", components=[at(sx, sy, sw, sh), image([0.18, 0.3, 0.24])]),
        label("MapName", "", at(sx, sy + 90, sw, 70), 44, bold=True, align="MiddleCenter", id="mapNameLabel"),
        label("PriceLabel", "Price", at(sx + 250, sy + 180, 140, 40), 22, align="MiddleRight", color=MUTED),
        label("MapCost", "", at(sx + 410, sy + 180, 200, 40), 26, bold=True, id="mapCostLabel"),
        button("PrevButton", "<", at(sx + 16, sy + sh / 2 - 32, 64, 64), call(handler, "OnMapPrevClicked"),
               size=30, id="mapPrevBtn"),
        button("NextButton", ">", at(sx + sw - 80, sy + sh / 2 - 32, 64, 64), call(handler, "OnMapNextClicked"),
               size=30, id="mapNextBtn"),
        button("BuyOrSelectButton", "Buy", at(sx + sw / 2 - 130, sy + sh + 40, 260, 64),
               call(handler, "OnMapBuyClicked"), color=SUCCESS, size=24, id="mapBuyOrSelectBtn"),
        back_button(handler),
    ])


def shop_menu(handler):
    sx, sy, sw, sh = SHOWCASE
    return screen("ShopMenu", "shopMenu", children=[
        heading("Shop"),
        button("PrevButton", "<", at(sx + 16, sy + sh / 2 - 32, 64, 64), call(handler, "OnShopPrevClicked"),
               size=30, id="prevBtn"),
        button("NextButton", ">", at(sx + sw - 80, sy + sh / 2 - 32, 64, 64), call(handler, "OnShopNextClicked"),
               size=30, id="nextBtn"),
        label("VehicleName", "", at(sx, 430, 440, 48), 34, bold=True, id="shopNameLabel"),
        label("PriceLabel", "Price", at(sx, 482, 80, 36), 20, color=MUTED),
        label("VehicleCost", "", at(sx + 80, 482, 200, 36), 24, bold=True, id="shopCostLabel"),
        *gauges("shop"),
        button("BuyButton", "Buy", at(sx, 548, 260, 64), call(handler, "OnShopBuyClicked"), color=SUCCESS, size=24,
               id="buyBtn", object_id="buyButton"),
        button("SelectButton", "Select", at(sx, 548, 260, 64), call(handler, "OnShopSelectClicked"), color=PRIMARY,
               size=24, id="selectBtn", object_id="selectButton"),
        back_button(handler),
    ])


def upgrade_row(name, caption, listener, price_name, price_id, button_id, y, handler):
    level = price_name.replace("Price", "Level")
    return [
        button(name, caption, at(64, y, 240, 56), call(handler, listener), color=PRIMARY, id=button_id,
               object_id=button_id + "Face"),
        label(price_name, "", at(316, y, 90, 56), 22, bold=True, id=price_id),
        # "Level 3 of 6", under the button.
        label(level, "", at(66, y + 58, 240, 22), 16, color=MUTED, id=level[0].lower() + level[1:]),
    ]


def garage_menu(handler):
    return screen("GarageMenu", "garageMenu", children=[
        heading("Garage"),
        label("Hint", "Each upgrade adds 10 to a rating, five times at most", at(66, 92, 700, 28), 18, color=MUTED),
        *upgrade_row("EngineButton", "Engine +10", "EngineBtnListner", "EnginePrice", "enginePrice", "engineBtn",
                     136, handler),
        *upgrade_row("BrakesButton", "Brakes +10", "BrakesBtnListner", "BrakesPrice", "brakesPrice", "brakesBtn",
                     220, handler),
        *upgrade_row("HandlingButton", "Handling +10", "HandlingBtnListner", "HandlingPrice", "handlingPrice",
                     "handlingBtn", 304, handler),
        *gauges("garage"),
        # A picture from the player's gallery, painted on the bus shown.
        button("BodyLiveryButton", "Body picture", at(64, 420, 240, 52), call("livery", "HandleBodyLiveryBtnClick"),
               id="liveryBtn", size=20),
        button("StickerLiveryButton", "Sticker picture", at(64, 484, 240, 52),
               call("livery", "HandleStickerLiveryBtnClick"), size=20),
        label("VehicleHint", "Your bus", at(420, 430, 440, 40), 22, color=MUTED),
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
            label("Summary", "", at(66, 92, 700, 32), 20, color=MUTED, id="achievementSummary"),
            obj("Rows", id="achievementRows", components=[at(64, 140, 1152, 470)]),
            escape_target(button("BackButton", "Back", at(64, 628, 200, 56), call("achievementsScreen", "Close"))),
        ]),
    ])


def achievement_toast():
    """Tells of an achievement won, at the foot of the screen; it takes no taps."""
    return obj("AchievementToast", id="achievementToast", active=False, components=[
        comp("ve::RectTransform", {"anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "pivot": [0.5, 1],
                                   "offset": [0, -24], "size": [560, 56]}),
        image([0.08, 0.09, 0.11, 0.78]), comp("ve::CanvasGroup", {"interactable": False})], children=[
        label("Message", "", fill(), 20, bold=True, align="MiddleCenter", id="achievementToastText")])


def notice():
    """A refused click's answer, for a moment at the top centre, over the screens; it takes no taps."""
    return obj("Notice", id="notice", active=False, components=[
        comp("ve::RectTransform", {"anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [0.5, 0],
                                   "offset": [0, 24], "size": [560, 48]}),
        image([0.08, 0.09, 0.11, 0.92]),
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
            "unaffordableColor": [0.5, 0.53, 0.58],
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
            label("VehicleName", "", at(420, 424, 800, 48), 34, bold=True, align="MiddleCenter", id="altName"),
            label("PriceLabel", "Price", at(420, 472, 390, 32), 20, align="MiddleRight", color=MUTED),
            label("VehiclePrice", "", at(826, 472, 394, 32), 22, bold=True, id="altPrice"),
            label("EngineText", "", at(420, 640, 800, 40), 22, align="MiddleCenter", color=MUTED, id="engineText"),
            button("PrevButton", "<", at(SHOWCASE[0] + 16, SHOWCASE[1] + SHOWCASE[3] / 2 - 32, 64, 64),
                   call("shop", "OnPrevClicked"), size=30),
            button("NextButton", ">", at(SHOWCASE[0] + SHOWCASE[2] - 80, SHOWCASE[1] + SHOWCASE[3] / 2 - 32, 64, 64),
                   call("shop", "OnNextClicked"), size=30),
            # Nothing buys here: the caption only tells whether the vehicle shown is owned.
            button("BuyOrSelectButton", "Buy", at(SHOWCASE[0] + SHOWCASE[2] / 2 - 130, 524, 260, 64), color=SUCCESS,
                   size=24, id="buyOrSelect"),
            escape_target(button("BackButton", "Back", at(64, 628, 200, 56),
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
    path = os.path.join(SCENES, name + ".json")
    with open(path, "w") as out:
        out.write("// " + comment + "\n// Written by tools/make_menu.py; edit the script and run it again.\n")
        json.dump(scene, out, indent=1)
        out.write("\n")


def main():
    write("MenuScene", menu_scene(),
          "The menu: main menu, map browser, shop and garage, the vehicle and map rows, and the money.")
    write("AltShop", alt_shop_scene(), "The alternate shop: pages through the vehicles and tells which are owned.")


if __name__ == "__main__":
    main()
