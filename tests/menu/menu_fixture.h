/*
 * Runs the real menu components against a small world and a temporary data folder. SetUp()
 * prepares the engine and registers the scenes, but no menu object exists until the scene is
 * loaded, usually by startMenu(), which calls buildMenu(). Tests therefore plant a profile or
 * change the counts and prices between those two steps. buildMenu() gives objects names in the
 * authoring table and then fills the components' fields by those names. It runs again at each load
 * of the menu and points the fixture's references at the new objects.
 */
#pragma once
// A menu scene built in code for the screen tests: the manager, the four screens with their
// labels, gauges and buttons, a row of three vehicles and a row of three maps, and a profile that
// tests may plant before the menu starts.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/catalogue.h"
#include "core/data_saver.h"
#include "game_types.h"
#include "core/player.h"
#include "engine/content/content.h"
#include "engine/engine_types.h"
#include "engine/world.h"
#include "menu/change_livery.h"
#include "menu/main_menu_handler.h"
#include "menu/menu_scene_manager.h"
#include "platform/files.h"
#include "platform/modal_hook.h"
#include "platform/prefs.h"
#include "platform/widgets.h"
#include "support/authoring.h"
#include "support/files.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"
#include "ui/modal_window.h"

namespace Veltra::menutest {

// What one vehicle in the row is built from. Its id is not stored: it is the position in kVehicles
// plus one.
struct VehicleEntry {
    std::string name;
    int cost;
    int engine, brakes, handling;
};

// The codeName is also the name of the scene that SetUp() registers for the map.
struct MapEntry {
    std::string name;
    std::string codeName;
    int cost;
};

inline const std::vector<VehicleEntry> kVehicles = {
    {"City Hopper", 0, 300, 250, 300},
    {"Metro Runner", 2500, 380, 300, 320},
    {"Coach Liner", 6000, 450, 350, 280},
};
inline const std::vector<MapEntry> kMaps = {
    {"Harbour Town", "Map1", 0},
    {"Green Hills", "Map2", 4000},
    {"Old Port", "Map3", 9000},
};

class MenuScreensTest : public ::testing::Test {
protected:
    // The types must be registered and the data folder set before the engine is made and content
    // installed, so that nothing here reads a folder outside the test's own.
    void SetUp() override {
        ve::registerEngineTypes();
        registerGameTypes();
        ve::files::setPersistentDataPath(dir.path());
        // Preferences are static and outlive a test, so values left in memory are dropped here and
        // again in TearDown().
        ve::Prefs::reset();
        world = std::make_unique<ve::Engine>();
        // The game's own window and button templates; the scenes are built below.
        auto installed = ve::content::install(*world, VELTRA_TEST_CONTENT);
        // Stops here with the reason, since a menu without its window templates would fail later
        // in less obvious ways.
        ASSERT_TRUE(installed.ok()) << installed.error().message;
        world->setBuildList({"MenuScene", "Map1", "Map2", "Map3"});
        // The builder runs at every load of the scene, not now, and therefore sees whatever the
        // test has changed in the fixture by then.
        world->registerScene("MenuScene", [this](ve::Engine& w, std::string_view) { return buildMenu(w); });
        for (const char* map : {"Map1", "Map2", "Map3"}) {
            // One object is enough: tests need the map scenes only as places to leave the menu
            // for.
            world->registerScene(map, [](ve::Engine& w, std::string_view) {
                w.createObject("Road");
                return ve::Result<void>();
            });
        }
    }
    void TearDown() override { ve::Prefs::reset(); }

    // The catalogue entries' records, as a new profile would own them.
    // Ids past the catalogue stand for entries of a larger catalogue than this one.
    static Vehicle vehicleRecord(int id) {
        // With three vehicles in the catalogue, id 4 gives a Far Bus, while id 3 gives the Coach
        // Liner from index 2. Ids start at 1; a 0 would index before the first entry.
        if (id > static_cast<int>(kVehicles.size())) return Vehicle("Far Bus", id, 100, 100, 100, 100, 100, 100);
        const VehicleEntry& e = kVehicles[id - 1];
        // The last two values are the same 100s that buildMenu() gives each vehicle for
        // GasCapacity and MaxDamage.
        return Vehicle(e.name, id, e.cost, e.engine, e.brakes, e.handling, 100, 100);
    }
    static Map mapRecord(int id) {
        if (id > static_cast<int>(kMaps.size())) return Map("Far Town", id, 100, "FarTown");
        const MapEntry& e = kMaps[id - 1];
        return Map(e.name, id, e.cost, e.codeName);
    }
    // A profile with the given money owning vehicles and maps (ids), the first of each current.
    static Player profile(int money, std::vector<int> vehicles = {1}, std::vector<int> maps = {1}) {
        Player p;
        p.SetPlayerName("player");
        p.AddMoney(money);
        // An empty list still makes id 1 current, which gives a profile whose current vehicle is
        // not among those it owns. For ids {2, 3}, vehicle 2 is current and both are owned.
        p.SetCurrentVehicle(vehicles.empty() ? 1 : vehicles.front());
        p.SetCurrentMap(maps.empty() ? 1 : maps.front());
        for (int id : vehicles) p.AddToPlayerVehicleList(vehicleRecord(id));
        for (int id : maps) p.AddToPlayerMapList(mapRecord(id));
        return p;
    }
    // Call this before startMenu() when the menu is to start from this profile.
    void plant(const Player& p) { test::writeFile(profilePath(), ve::json::toText(p, true)); }

    // Loads the menu and runs one frame so its components can start, then clears the log so that
    // tests see only what happens afterwards. A test of the start-up messages has to load the
    // scene itself.
    void startMenu() {
        world->loadSceneNow("MenuScene");
        world->frame(1.0 / 60);
        log.entries.clear();
    }
    void frames(int n = 1) {
        for (int i = 0; i < n; ++i) world->frame(1.0 / 60);
    }

    // A player's tap, delivered in the input phase of the next frame, which is run.
    void tap(ve::Button* button) {
        // The press happens a frame later, when the button may already be destroyed. The reference
        // then gives null and the tap does nothing, where a plain pointer would dangle.
        ve::Ref<ve::Button> target(button);
        world->queueInput([target] {
            if (ve::Button* b = target.get()) b->press();
        });
        frames();
    }
    // The open window on top, or null.
    SimpleModalWindow* window() const {
        ve::SceneObject* top = ve::ui::topModal();
        // Gives null as well when the top window is of another kind, such as a toast.
        return top ? top->getComponent<SimpleModalWindow>() : nullptr;
    }
    // The button of the open window with that caption, or null.
    ve::Button* windowButton(const std::string& caption) const {
        SimpleModalWindow* open = window();
        if (!open) return nullptr;
        // Entries can be empty and are passed over. If two buttons share a caption, the first one
        // wins.
        for (const auto& button : open->Buttons()) {
            if (button && button->Caption() == caption) return button->object().getComponent<ve::Button>();
        }
        return nullptr;
    }

    // Needs a started menu: before the scene is built there is no manager to ask.
    Player& player() { return *manager->getCurrentPlayer(); }
    int money() { return player().GetCurrentPlayerMoney(); }
    std::string profilePath() const { return dir.path() + "/data/player"; }
    std::string readProfile() const { return test::readFile(profilePath()); }
    // Reads what is on disk, not what the manager holds, so a test can tell whether a change was
    // really saved. A file that does not parse fails the test and gives an empty player.
    Player savedProfile() const {
        auto loaded = ve::json::fromText<Player>(readProfile());
        EXPECT_TRUE(loaded.ok());
        return loaded ? *loaded : Player();
    }
    // Looks the vehicle up by id among those the player owns; null means it is not owned.
    const Vehicle* owned(int id) {
        for (const Vehicle& v : player().GetPlayerVehicleList()) {
            if (v.GetVehicleId() == id) return &v;
        }
        return nullptr;
    }
    // Names of the row's objects that are shown.
    static std::vector<std::string> shown(const ve::SceneObject& row) {
        std::vector<std::string> names;
        for (const ve::SceneObject* child : row.children()) {
            // Asks for the child's own flag, so the answer is the same while the screen or row
            // around it is hidden.
            if (child->activeSelf()) names.push_back(child->name());
        }
        return names;
    }
    // A label destroyed with its scene reads as "<gone>", so a comparison fails instead of the
    // test crashing.
    std::string text(const ve::Ref<ve::Text>& t) const { return t ? t->text() : "<gone>"; }

    // Builds the whole menu scene in an order that matters: first the objects, then their names in
    // the authoring table, then the component fields that refer to those names.
    ve::Result<void> buildMenu(ve::Engine& w) {
        auto catalogue = std::make_shared<VehicleList>();
        // The scene can be loaded more than once in a test. Without clearing, the lists would
        // still begin with the materials of the previous load.
        bodyMats.clear();
        stickerMats.clear();
        vehicleRow = w.createObject("VehicleContainer");
        // The count may be lowered but not raised past the three entries of kVehicles, which are
        // read by index.
        for (int i = 0; i < vehicleCount; ++i) {
            const VehicleEntry& e = kVehicles[i];
            ve::SceneObject* car = w.createObject("Vehicle" + std::to_string(i + 1), vehicleRow.get());
            auto* data = car->addComponent<VehicleData>();
            authoring.set(*data, "VehicleName", e.name);
            authoring.set(*data, "VehicleId", i + 1);
            // Ids start at 1, so the default of 0 matches no vehicle and every one keeps its
            // listed cost. Setting it to 2 makes the Metro Runner cost -500.
            authoring.set(*data, "Cost", i + 1 == negativePriceVehicle ? -500 : e.cost);
            authoring.set(*data, "EnginePower", e.engine);
            authoring.set(*data, "Brakes", e.brakes);
            authoring.set(*data, "Handling", e.handling);
            authoring.set(*data, "GasCapacity", 100);
            authoring.set(*data, "MaxDamage", 100);
            // Gives each vehicle a material of its own per layer. The first vehicle gets "body1"
            // and "sticker1", which are named here so that the two fields below can refer to them.
            // Shared materials would let paint on one bus show on another.
            for (auto* mats : {&bodyMats, &stickerMats}) {
                const std::string key = (mats == &bodyMats ? "body" : "sticker") + std::to_string(i + 1);
                mats->push_back(std::make_shared<ve::Material>(key));
                authoring.name(key, mats->back());
            }
            authoring.set(*data, "BodyMat", "body" + std::to_string(i + 1));
            authoring.set(*data, "StickerMat", "sticker" + std::to_string(i + 1));
            // Only the first vehicle goes into the catalogue's template list; the others exist
            // only in the row.
            if (i == 0) catalogue->VehicleTemplates.emplace_back(car);
        }
        ve::SceneObject* mapHolder = w.createObject("MapContainer");
        mapRow = mapHolder;
        auto* mapContainer = mapHolder->addComponent<MapContainer>();
        ve::SceneObject* firstMap = nullptr;
        for (int i = 0; i < mapCount; ++i) {
            const MapEntry& e = kMaps[i];
            ve::SceneObject* map = w.createObject(e.codeName, mapHolder);
            auto* data = map->addComponent<MapData>();
            authoring.set(*data, "MapName", e.name);
            authoring.set(*data, "MapCodeName", e.codeName);
            authoring.set(*data, "MapId", i + 1);
            authoring.set(*data, "Cost", i + 1 == negativePriceMap ? -500 : e.cost);
            if (i == 0) firstMap = map;
        }
        // With mapCount at 0 the manager still needs an initial map, so a lone object outside the
        // row takes that place. It carries no MapData.
        if (!firstMap) firstMap = w.createObject("LoneMap");

        ve::SceneObject* canvas = w.createObject("Canvas");
        ve::SceneObject* main = w.createObject("MainMenu", canvas);
        ve::SceneObject* maps = w.createObject("MapsMenu", canvas);
        ve::SceneObject* shop = w.createObject("ShopMenu", canvas);
        ve::SceneObject* garage = w.createObject("GarageMenu", canvas);
        // Only the main screen is shown at first.
        for (ve::SceneObject* s : {maps, shop, garage}) s->setActive(false);
        // The one name serves both as the object's name and as its authoring key, so it must be
        // unique across all screens.
        auto label = [&](const char* name, ve::SceneObject* parent) {
            auto* t = w.createObject(name, parent)->addComponent<ve::Text>();
            authoring.name(name, t);
            return t;
        };
        // Takes the key apart from the object name, because shop and garage both have an
        // EngineSlider, a BrakeSlider and a HandlingSlider; one shared key could not tell them
        // apart.
        auto gauge = [&](const char* key, const char* name, ve::SceneObject* parent) {
            auto* s = w.createObject(name, parent)->addComponent<ve::Slider>();
            s->setMaxValue(10.0f);
            authoring.name(key, s);
            return s;
        };
        // Hangs on the canvas itself rather than on a screen, so it stays visible whichever screen
        // is shown.
        moneyText = label("MoneyText", canvas);
        shopName = label("VehicleName", shop);
        shopCost = label("VehicleCost", shop);
        shopEngine = gauge("shopEngine", "EngineSlider", shop);
        shopBrakes = gauge("shopBrakes", "BrakeSlider", shop);
        shopHandling = gauge("shopHandling", "HandlingSlider", shop);
        buyButton = w.createObject("BuyButton", shop);
        selectButton = w.createObject("SelectButton", shop);
        mapNameLabel = label("MapName", maps);
        mapCostLabel = label("MapCost", maps);
        ve::SceneObject* buyOrSelect = w.createObject("BuyOrSelectButton", maps);
        auto* buyOrSelectButton = buyOrSelect->addComponent<ve::Button>();
        // Gets no authoring name, since no field refers to it; the fixture keeps it for tests to
        // read.
        mapCaption = w.createObject("Caption", buyOrSelect)->addComponent<ve::Text>();
        enginePrice = label("EnginePrice", garage);
        brakesPrice = label("BrakesPrice", garage);
        handlingPrice = label("HandlingPrice", garage);
        garageEngine = gauge("garageEngine", "EngineSlider", garage);
        garageBrakes = gauge("garageBrakes", "BrakeSlider", garage);
        garageHandling = gauge("garageHandling", "HandlingSlider", garage);

        ve::SceneObject* problem = w.createObject("ProfileProblem");
        // Starts hidden, so a test that finds it active knows that something has shown it.
        problem->setActive(false);
        auto* problemText = problem->addComponent<ve::Text>();

        ve::SceneObject* managerObject = w.createObject("MenuSceneManager");
        manager = managerObject->addComponent<MenuSceneManager>();
        // Every name must be known before the set calls below use it. The names are keys of this
        // table and need not match the object's name: "buy" is the object BuyButton.
        authoring.name("catalogue", catalogue)
            .name("initialMap", firstMap)
            .name("problem", problem)
            .name("problemText", problemText)
            .name("main", main)
            .name("maps", maps)
            .name("shop", shop)
            .name("garage", garage)
            .name("vehicleRow", vehicleRow.get())
            .name("mapRow", mapContainer)
            .name("manager", manager.get())
            .name("buy", buyButton.get())
            .name("select", selectButton.get())
            .name("buyOrSelect", buyOrSelectButton);
        // This one is the number itself; the lines after it pass keys for objects named above.
        authoring.set(*manager, "initialMoney", initialMoney);
        authoring.set(*manager, "vehicleListSO", "catalogue");
        authoring.set(*manager, "initialMap", "initialMap");
        authoring.set(*manager, "ProfileProblemPanel", "problem");
        authoring.set(*manager, "ProfileProblemText", "problemText");
        authoring.set(*manager, "MenuScreens", "main");

        ve::SceneObject* handlerObject = w.createObject("MainMenuHandler");
        handler = handlerObject->addComponent<MainMenuHandler>();
        // Shares its object with the menu handler, as another component on it.
        livery = handlerObject->addComponent<ChangeLivery>();
        // Each pair is a field of the handler and the authoring key of what goes into it. A new
        // field of the handler needs a line here and, if its target has no key yet, a name above.
        const std::vector<std::pair<const char*, const char*>> fields = {
            {"menuSceneManager", "manager"}, {"vehicleContainer", "vehicleRow"}, {"mapContainer", "mapRow"},
            {"mainMenu", "main"}, {"mapsMenu", "maps"}, {"shopMenu", "shop"}, {"garageMenu", "garage"},
            {"shopVehCost", "VehicleName"}, {"shopVehName", "VehicleCost"}, {"shopEngineSlider", "shopEngine"},
            {"shopBrakeSlider", "shopBrakes"}, {"shopHandlingSlider", "shopHandling"}, {"BuyBtn", "buy"},
            {"SelectBtn", "select"}, {"engineText", "EnginePrice"}, {"brakesText", "BrakesPrice"},
            {"handlingText", "HandlingPrice"}, {"garageEngineSlider", "garageEngine"},
            {"garageBrakeSlider", "garageBrakes"}, {"garageHandlingSlider", "garageHandling"},
            {"mapCost", "MapName"}, {"mapName", "MapCost"}, {"mapBuyOrSelectBtn", "buyOrSelect"},
            {"moneyText", "MoneyText"}};
        for (const auto& [field, key] : fields) authoring.set(*handler, field, key);
        // Kept so that tests can check which screen is active.
        mainMenu = main;
        mapsMenu = maps;
        shopMenu = shop;
        garageMenu = garage;
        return {};
    }

    // What the fixture builds; tests may change these before startMenu.
    int vehicleCount = 3;
    int mapCount = 3;
    int initialMoney = 1000;
    // The id of the one vehicle, and below it of the one map, to be given a price of -500; 0 means
    // none.
    int negativePriceVehicle = 0;
    int negativePriceMap = 0;

    // Members are destroyed in reverse order, so the world goes first, while the log still listens
    // and the data folder still exists. Keep these two above it.
    test::TempDir dir;
    test::LogCapture log;
    test::Authoring authoring;
    std::unique_ptr<ve::Engine> world;
    // Empty until buildMenu() has run, and set again by each load of the menu scene.
    ve::Ref<MenuSceneManager> manager;
    ve::Ref<MainMenuHandler> handler;
    ve::Ref<ChangeLivery> livery;
    // Each vehicle's own materials, in row order.
    std::vector<std::shared_ptr<ve::Material>> bodyMats, stickerMats;
    ve::ObjectRef vehicleRow, mapRow, mainMenu, mapsMenu, shopMenu, garageMenu, buyButton, selectButton;
    ve::Ref<ve::Text> moneyText, shopName, shopCost, mapNameLabel, mapCostLabel, mapCaption;
    ve::Ref<ve::Text> enginePrice, brakesPrice, handlingPrice;
    ve::Ref<ve::Slider> shopEngine, shopBrakes, shopHandling, garageEngine, garageBrakes, garageHandling;
};

}  // namespace Veltra::menutest
