#!/usr/bin/env python3
"""Writes the menu scenes content/scenes/MenuScene.json and content/scenes/AltShop.json.

The scenes are authored content; this script keeps their many buttons, labels and gauges in one
readable place. Edit it and run it again:
    tools/make_menu.py
"""
import json
import os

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


def obj(name, components=None, children=None, **extra):
    node = {"name": name}
    node.update(extra)
    if components:
        node["components"] = components
    if children:
        node["children"] = children
    return node


def comp(type_name, fields=None, id=None):
    c = {"type": type_name}
    if id:
        c["id"] = id
    if fields:
        c["fields"] = fields
    return c


def ref(id):
    return {"object": id}


def cref(id):
    return {"component": id}


def call(target, operation, **argument):
    binding = {"target": cref(target), "operation": operation}
    binding.update(argument)
    return binding


def label(name, value="", id=None, **node):
    return obj(name, components=[comp("ve::Text", {"text": value} if value else None, id=id)], **node)


def button(name, caption, *bindings, id=None, object_id=None, **node):
    fields = {"onClick": list(bindings)} if bindings else None
    if object_id:
        node["id"] = object_id
    return obj(name, components=[comp("ve::Button", fields, id=id)],
               children=[label("Caption", caption)], **node)


def gauge(name, caption, id):
    """A rating shown as a bar, with its name beside it."""
    return obj(name, components=[comp("ve::Slider", {"minValue": 0, "maxValue": GAUGE_MAX}, id=id)],
               children=[label("Label", caption)])


def back_button(handler):
    return button("BackButton", "Back", call(handler, "onBackClicked"))


def money_display():
    return [label("MoneyLabel", "Money"), label("MoneyText", id="moneyText")]


def problem_panel(manager):
    """Shown in place of the menu when the profile cannot be read or saved."""
    return obj("ProfileProblem", id="problem", active=False, children=[
        label("Message", id="problemText"),
        button("QuitButton", "Quit", call(manager, "ExitGame")),
    ])


def main_menu(handler, manager):
    return obj("MainMenu", id="mainMenu", children=[
        label("Title", "Veltra Bus"),
        button("StartButton", "Start", call(handler, "onStartGameBtn"), id="startBtn"),
        button("MapsButton", "Maps", call(handler, "onClickActiveWindow", object=ref("mapsMenu")), id="mapsBtn"),
        button("ShopButton", "Shop", call(handler, "onClickActiveWindow", object=ref("shopMenu")), id="shopBtn"),
        button("GarageButton", "Garage", call(handler, "onClickActiveWindow", object=ref("garageMenu")),
               id="garageBtn"),
        button("ResetButton", "Reset", call(handler, "OnResetClicked")),
        button("QuitButton", "Quit", call(manager, "ExitGame")),
    ])


def maps_menu(handler):
    return obj("MapsMenu", id="mapsMenu", active=False, children=[
        label("Title", "Maps"),
        label("MapName", id="mapNameLabel"),
        label("MapCost", id="mapCostLabel"),
        button("PrevButton", "<", call(handler, "OnMapPrevClicked"), id="mapPrevBtn"),
        button("NextButton", ">", call(handler, "OnMapNextClicked"), id="mapNextBtn"),
        button("BuyOrSelectButton", "Buy", call(handler, "OnMapBuyClicked"), id="mapBuyOrSelectBtn"),
        back_button(handler),
    ])


def shop_menu(handler):
    return obj("ShopMenu", id="shopMenu", active=False, children=[
        label("Title", "Shop"),
        label("VehicleName", id="shopNameLabel"),
        label("VehicleCost", id="shopCostLabel"),
        gauge("EngineSlider", "Engine", "shopEngine"),
        gauge("BrakeSlider", "Brakes", "shopBrake"),
        gauge("HandlingSlider", "Handling", "shopHandling"),
        button("PrevButton", "<", call(handler, "OnShopPrevClicked"), id="prevBtn"),
        button("NextButton", ">", call(handler, "OnShopNextClicked"), id="nextBtn"),
        button("BuyButton", "Buy", call(handler, "OnShopBuyClicked"), id="buyBtn", object_id="buyButton"),
        button("SelectButton", "Select", call(handler, "OnShopSelectClicked"), id="selectBtn",
               object_id="selectButton"),
        back_button(handler),
    ])


def garage_menu(handler):
    return obj("GarageMenu", id="garageMenu", active=False, children=[
        label("Title", "Garage"),
        button("EngineButton", "Upgrade engine", call(handler, "EngineBtnListner"), id="engineBtn"),
        button("BrakesButton", "Upgrade brakes", call(handler, "BrakesBtnListner"), id="brakesBtn"),
        button("HandlingButton", "Upgrade handling", call(handler, "HandlingBtnListner"), id="handlingBtn"),
        label("EnginePrice", id="enginePrice"),
        label("BrakesPrice", id="brakesPrice"),
        label("HandlingPrice", id="handlingPrice"),
        gauge("EngineSlider", "Engine", "garageEngine"),
        gauge("BrakeSlider", "Brakes", "garageBrake"),
        gauge("HandlingSlider", "Handling", "garageHandling"),
        # Bound by the livery customisation.
        button("BodyLiveryButton", "Body picture", id="liveryBtn"),
        button("StickerLiveryButton", "Sticker picture"),
        back_button(handler),
    ])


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
        }, id=manager)]),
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
        }, id=handler)]),
        obj("Canvas", children=[
            main_menu(handler, manager),
            maps_menu(handler),
            shop_menu(handler),
            garage_menu(handler),
            *money_display(),
            problem_panel(manager),
        ]),
        obj("VehicleContainer", id="vehicleContainer", components=[
            comp("VehicleSpawner", {"vehicleListSO": {"asset": "Catalogue/Vehicles"}})]),
        obj("MapContainer", components=[comp("MapContainer", id="mapContainer")], children=maps),
    ]}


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
        }, id=manager)]),
        obj("ShopCanves", id="shopCanves", components=[
            comp("VehicleSpawner", {"vehicleListSO": {"asset": "Catalogue/Vehicles"}}),
            comp("Veltra::ShopCanvesHandler", {
                "testManager": cref(manager),
                "BuyOrSelectBtn": cref("buyOrSelect"),
                "engineText": cref("engineText"),
            }, id="shop"),
        ]),
        obj("Canvas", children=[
            label("Title", "Vehicles"),
            label("EngineText", id="engineText"),
            # Nothing buys here: the control only tells whether the vehicle shown is owned.
            button("BuyOrSelectButton", "Buy", id="buyOrSelect"),
            button("NextButton", ">", call("shop", "OnNextClicked")),
            button("PrevButton", "<", call("shop", "OnPrevClicked")),
            button("BackButton", "Back", call(manager, "SceneLoader", text="MenuScene")),
            problem_panel(manager),
        ]),
        obj("MapContainer", children=[obj(MAPS[0]["name"], id="map1", components=[comp("Veltra::MapData", {
            "MapName": MAPS[0]["MapName"], "MapCodeName": MAPS[0]["MapCodeName"], "MapId": 1,
            "Cost": MAPS[0]["Cost"]})])]),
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
