/*
 * Sets up the menu from the profile and keeps the rows of vehicles and maps in step with two shown
 * indices. At start the rows are rebuilt from their containers, the profile's current entries are
 * brought into view, the screens' texts are filled, and stored liveries are then painted onto the
 * vehicles. Paging moves an index, swaps the visible object and refreshes the matching screen. The
 * profile is reached through the scene manager, and without one these steps do nothing beyond
 * hiding the money. The small helpers at the top accept unbound references, so a scene lacking a
 * label or button still runs.
 */
#include "menu/main_menu_handler.h"

#include <algorithm>
#include <string>

#include "core/livery_files.h"
#include "menu/main_menu_helpers.h"
#include "platform/image.h"
#include "platform/log.h"

namespace Veltra {

void setShown(const ve::ObjectRef& object, bool shown) {
    if (object) object->setActive(shown);
}

void setText(const ve::Ref<ve::Text>& label, std::string text) {
    if (label) label->setText(std::move(text));
}

// A rating of 45 reads 0.45 on its gauge.
void setRating(const ve::Ref<ve::Slider>& slider, int stat) {
    // The division is done in floating point; in whole numbers 45 / 100 would give 0, and a gauge
    // would stay empty for every rating below 100.
    if (slider) slider->setValue(static_cast<float>(static_cast<double>(stat) / 100.0));
}

void setCaption(const ve::Ref<ve::Button>& button, std::string caption) {
    if (!button) return;
    // The caption is a text found from the button's object; a button without one is left as it is.
    if (ve::Text* text = ve::findText(button->object())) text->setText(std::move(caption));
}

// The result points at an element of the player's vehicle list, so don't hold it across a purchase
// or a reset that may change that list.
const Vehicle* ownedVehicle(const Player& player, int id) {
    const auto& owned = player.GetPlayerVehicleList();
    auto it = std::find_if(owned.begin(), owned.end(), [id](const Vehicle& v) { return v.GetVehicleId() == id; });
    return it == owned.end() ? nullptr : &*it;
}

bool ownsMap(const Player& player, int id) {
    const auto& owned = player.GetPlayerMapList();
    return std::any_of(owned.begin(), owned.end(), [id](const Map& m) { return m.GetMapId() == id; });
}

namespace {

// Clearing first lets InitMenu run again without doubling the row. A null parent leaves the list
// empty, which InitMenu then reports.
void fillFromChildren(std::vector<ve::ObjectRef>& list, const ve::SceneObject* parent) {
    list.clear();
    if (!parent) return;
    for (ve::SceneObject* child : parent->children()) list.emplace_back(child);
}

}  // namespace

std::string MenuMoney(int money) { return std::to_string(money) + "/="; }

void MainMenuHandler::start() {
    // Must come before MaterialInit, which walks the carList filled here. Without a profile the
    // list stays empty and nothing is painted.
    InitMenu();
    MaterialInit();
}

void MainMenuHandler::MaterialInit() {
    // Every vehicle's two files are read and decoded at once, then applied in the order they are
    // told: all bodies (a missing one says nothing), then all stickers.
    std::vector<std::string> paths;
    std::vector<VehicleData*> vehicles;
    for (std::size_t i = 0; i < carList.size(); ++i) {
        // Objects without VehicleData are skipped, so positions in this vector can differ from
        // those in carList; the loops below index this vector only.
        if (VehicleData* data = vehicleAt(static_cast<int>(i))) vehicles.push_back(data);
    }
    // All body paths go in before all sticker paths. With 3 vehicles, bodies take positions 0 to 2
    // and stickers 3 to 5, so the sticker of vehicle 1 is at 3 + 1 = 4. The two loops that apply
    // the textures depend on this layout.
    for (LiveryLayer layer : {LiveryLayer::Body, LiveryLayer::Sticker}) {
        for (const VehicleData* data : vehicles) paths.push_back(LiveryPath(layer, data->GetVehicleId()));
    }
    const auto textures = ReadLiveries(paths);
    for (std::size_t i = 0; i < vehicles.size(); ++i) {
        if (textures[i] && vehicles[i]->GetBodyMat()) vehicles[i]->GetBodyMat()->setMainTexture(*textures[i]);
    }
    for (std::size_t i = 0; i < vehicles.size(); ++i) {
        const auto& sticker = textures[vehicles.size() + i];
        if (sticker && vehicles[i]->GetStickerMat()) {
            vehicles[i]->GetStickerMat()->setMainTexture(*sticker);
        } else {
            // Reached when the sticker picture was not read, and also when the vehicle has no
            // sticker material to paint.
            ve::log::message("file not found");
        }
    }
}

// Null when the manager is unbound or has no profile. It is asked for on each call rather than
// kept in a field, so code running after a reset does not work with an earlier pointer.
Player* MainMenuHandler::player() const { return menuSceneManager ? menuSceneManager->getCurrentPlayer() : nullptr; }

// Null covers an index outside the row, an empty entry and an object without VehicleData, so
// callers need a single test.
VehicleData* MainMenuHandler::vehicleAt(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= carList.size() || !carList[index]) return nullptr;
    return carList[index]->getComponent<VehicleData>();
}

MapData* MainMenuHandler::mapAt(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= mapList.size() || !mapList[index]) return nullptr;
    return mapList[index]->getComponent<MapData>();
}

VehicleData* MainMenuHandler::GetCurrantVehicleGO() const { return vehicleAt(currentVehicleindex); }

void MainMenuHandler::report(Problem problem, const std::string& message) {
    // Each problem has its own bit: after an empty vehicle row (1) and a map out of range (8),
    // reported_ is 9. InitMenu runs again on every return to the main menu, and without this test
    // it would log the same errors each time.
    if (reported_ & problem) return;
    reported_ |= problem;
    ve::log::error(message, &object());
}

void MainMenuHandler::showPrice(const ve::Ref<ve::Text>& label, int price, bool affordable) {
    if (!label) return;
    auto known = std::find_if(priceColors_.begin(), priceColors_.end(),
                              [&label](const auto& entry) { return entry.first == label; });
    // The label's colour is remembered before setColor below first changes it; otherwise the
    // unaffordable colour could be taken for the authored one.
    if (known == priceColors_.end()) known = priceColors_.insert(priceColors_.end(), {label, label->color()});
    label->setText(std::to_string(price));
    label->setColor(affordable ? known->second : unaffordableColor);
}

// Ids are taken to run from 1 in row order: with 5 entries, id 3 gives index 2, while ids 0 and 6
// are reported and give 0. An empty row also gives 0, without a second report, and vehicleAt and
// mapAt turn that index into null.
int MainMenuHandler::indexForId(int id, std::size_t count, Problem outOfRange, const char* what) {
    if (count == 0) return 0;
    if (id >= 1 && static_cast<std::size_t>(id) <= count) return id - 1;
    report(outOfRange, std::string("The profile's current ") + what + " " + std::to_string(id) +
                           " is not in the catalogue of " + std::to_string(count) + "; showing the first");
    return 0;
}

// Runs at start, on the way back to the main menu and after a reset. It rebuilds the rows and
// indices from the profile, so any paging done since is dropped.
void MainMenuHandler::InitMenu() {
    Player* profile = player();
    if (moneyText) moneyText->object().setActive(profile != nullptr);
    // Without a profile the manager shows why in place of the screens; nothing here may act.
    if (!profile) return;

    fillFromChildren(carList, vehicleContainer.get());
    if (carList.empty()) report(kNoVehicles, "The menu has no vehicles to show: the vehicle container is empty");
    // Needs the filled list, because the id is checked against its size.
    currentVehicleindex = indexForId(profile->GetCurrentVehicle(), carList.size(), kVehicleOutOfRange, "vehicle");

    fillFromChildren(mapList, mapContainer ? &mapContainer->object() : nullptr);
    if (mapList.empty()) report(kNoMaps, "The menu has no maps to show: the map container is empty");
    currentMapindex = indexForId(profile->GetCurrentMap(), mapList.size(), kMapOutOfRange, "map");

    // An unowned current vehicle is only reported; the set-up goes on, and the selection below
    // falls back to the vehicle at the index.
    if (!profile->GetCurrantVehicleData()) {
        report(kVehicleNotOwned,
               "The profile's current vehicle " + std::to_string(profile->GetCurrentVehicle()) + " is not owned");
    }
    if (!profile->GetCurrantMapData()) {
        report(kMapNotOwned, "The profile's current map " + std::to_string(profile->GetCurrentMap()) + " is not owned");
    }

    // The selections and the screen updates use the lists and indices set above, so they come
    // last.
    selectCurrentCar();
    selectCurrentMap();
    mapUpdateUI();
    shopUpdateUI();
    garageUpdateUI();
}

void MainMenuHandler::selectCurrentCar() {
    Player* profile = player();
    if (!profile) return;
    const Vehicle* current = profile->GetCurrantVehicleData();
    bool shown = false;
    for (const ve::ObjectRef& car : carList) {
        if (!car) continue;
        const VehicleData* data = car->getComponent<VehicleData>();
        // Vehicles are matched by id, not by position. With no owned current vehicle nothing
        // matches, every object is hidden and the fallback after the loop decides what is seen.
        const bool match = current && data && data->GetVehicleId() == current->GetVehicleId();
        car->setActive(match);
        shown = shown || match;
    }
    // A current vehicle that is not owned, or not in the row, still leaves one vehicle in view.
    if (!shown && vehicleAt(currentVehicleindex)) carList[currentVehicleindex]->setActive(true);
}

void MainMenuHandler::selectCurrentMap() {
    Player* profile = player();
    if (!profile) return;
    bool shown = false;
    for (const ve::ObjectRef& map : mapList) {
        if (!map) continue;
        const MapData* data = map->getComponent<MapData>();
        // Compared with the id stored in the profile, not with an owned record, so a current map
        // that is not owned still comes into view.
        const bool match = data && data->GetMapId() == profile->GetCurrentMap();
        map->setActive(match);
        shown = shown || match;
    }
    if (!shown && mapAt(currentMapindex)) mapList[currentMapindex]->setActive(true);
}

void MainMenuHandler::showMoney() {
    if (const Player* profile = player()) setText(moneyText, MenuMoney(profile->GetCurrentPlayerMoney()));
}

// ---- Paging: changes only what is shown, never the profile ----

namespace {
// In C++ the remainder of a negative number is not positive, hence the added n. With 5 entries,
// stepping back from 0 gives -1 % 5 = -1, then -1 + 5 = 4; stepping on from 4 gives 5 % 5 = 0. The
// count must not be zero, which both callers check first.
int wrapped(int index, int step, std::size_t count) {
    const int n = static_cast<int>(count);
    return ((index + step) % n + n) % n;
}
}  // namespace

void MainMenuHandler::pageVehicles(int step) {
    if (!player() || carList.empty()) return;
    // Hiding comes before the index moves and showing after it. In a row of one the index wraps to
    // itself, and the reverse order would leave that vehicle hidden. The direct indexing holds
    // because InitMenu and wrapped() keep the index inside a row that is not empty.
    setShown(carList[currentVehicleindex], false);
    currentVehicleindex = wrapped(currentVehicleindex, step, carList.size());
    setShown(carList[currentVehicleindex], true);
    shopUpdateUI();
}

void MainMenuHandler::pageMaps(int step) {
    if (!player() || mapList.empty()) return;
    setShown(mapList[currentMapindex], false);
    currentMapindex = wrapped(currentMapindex, step, mapList.size());
    setShown(mapList[currentMapindex], true);
    // Refreshed after the step, since mapUpdateUI reads the new index for the name, price and
    // caption.
    mapUpdateUI();
}

void MainMenuHandler::OnShopNextClicked() { pageVehicles(1); }
void MainMenuHandler::OnShopPrevClicked() { pageVehicles(-1); }
void MainMenuHandler::OnMapNextClicked() { pageMaps(1); }
void MainMenuHandler::OnMapPrevClicked() { pageMaps(-1); }

// The names are plain text, so renaming a member does not rename its entry here. Working state
// such as the indices, the lists and the remembered colours is not registered.
void MainMenuHandler::describe(ve::TypeBuilder<MainMenuHandler>& t) {
    t.field("menuSceneManager", &MainMenuHandler::menuSceneManager)
        .field("vehicleContainer", &MainMenuHandler::vehicleContainer)
        .field("mapContainer", &MainMenuHandler::mapContainer)
        .field("mainMenu", &MainMenuHandler::mainMenu)
        .field("mapsMenu", &MainMenuHandler::mapsMenu)
        .field("shopMenu", &MainMenuHandler::shopMenu)
        .field("garageMenu", &MainMenuHandler::garageMenu)
        .field("startBtn", &MainMenuHandler::startBtn)
        .field("mapsBtn", &MainMenuHandler::mapsBtn)
        .field("shopBtn", &MainMenuHandler::shopBtn)
        .field("garageBtn", &MainMenuHandler::garageBtn)
        .field("nextBtn", &MainMenuHandler::nextBtn)
        .field("prevBtn", &MainMenuHandler::prevBtn)
        .field("shopVehCost", &MainMenuHandler::shopVehCost)
        .field("shopVehName", &MainMenuHandler::shopVehName)
        .field("shopEngineSlider", &MainMenuHandler::shopEngineSlider)
        .field("shopHandlingSlider", &MainMenuHandler::shopHandlingSlider)
        .field("shopBrakeSlider", &MainMenuHandler::shopBrakeSlider)
        .field("BuyBtn", &MainMenuHandler::BuyBtn)
        .field("SelectBtn", &MainMenuHandler::SelectBtn)
        .field("engineBtn", &MainMenuHandler::engineBtn)
        .field("brakesBtn", &MainMenuHandler::brakesBtn)
        .field("handlingBtn", &MainMenuHandler::handlingBtn)
        .field("liveryBtn", &MainMenuHandler::liveryBtn)
        .field("engineText", &MainMenuHandler::engineText)
        .field("brakesText", &MainMenuHandler::brakesText)
        .field("handlingText", &MainMenuHandler::handlingText)
        .field("garageEngineSlider", &MainMenuHandler::garageEngineSlider)
        .field("garageHandlingSlider", &MainMenuHandler::garageHandlingSlider)
        .field("garageBrakeSlider", &MainMenuHandler::garageBrakeSlider)
        .field("mapNextBtn", &MainMenuHandler::mapNextBtn)
        .field("mapPrevBtn", &MainMenuHandler::mapPrevBtn)
        .field("mapCost", &MainMenuHandler::mapCost)
        .field("mapName", &MainMenuHandler::mapName)
        .field("mapBuyOrSelectBtn", &MainMenuHandler::mapBuyOrSelectBtn)
        .field("moneyText", &MainMenuHandler::moneyText)
        .field("unaffordableColor", &MainMenuHandler::unaffordableColor)
        .field("engineLevelText", &MainMenuHandler::engineLevelText)
        .field("brakesLevelText", &MainMenuHandler::brakesLevelText)
        .field("handlingLevelText", &MainMenuHandler::handlingLevelText)
        .field("maxedColor", &MainMenuHandler::maxedColor)
        .operation("selectCurrentCar", &MainMenuHandler::selectCurrentCar)
        .operation("selectCurrentMap", &MainMenuHandler::selectCurrentMap)
        .operation("OnShopNextClicked", &MainMenuHandler::OnShopNextClicked)
        .operation("OnShopPrevClicked", &MainMenuHandler::OnShopPrevClicked)
        .operation("OnMapNextClicked", &MainMenuHandler::OnMapNextClicked)
        .operation("OnMapPrevClicked", &MainMenuHandler::OnMapPrevClicked)
        .operation("OnShopBuyClicked", &MainMenuHandler::OnShopBuyClicked)
        .operation("OnShopSelectClicked", &MainMenuHandler::OnShopSelectClicked)
        .operation("OnMapBuyClicked", &MainMenuHandler::OnMapBuyClicked)
        .operation("OnMapSelectClicked", &MainMenuHandler::OnMapSelectClicked)
        .operation("onStartGameBtn", &MainMenuHandler::onStartGameBtn)
        .operation("onClickActiveWindow", &MainMenuHandler::onClickActiveWindow)
        .operation("onBackClicked", &MainMenuHandler::onBackClicked)
        .operation("OnResetClicked", &MainMenuHandler::OnResetClicked)
        .operation("ResetPlayerData", &MainMenuHandler::ResetPlayerData)
        .operation("EngineBtnListner", &MainMenuHandler::EngineBtnListner)
        .operation("BrakesBtnListner", &MainMenuHandler::BrakesBtnListner)
        .operation("HandlingBtnListner", &MainMenuHandler::HandlingBtnListner);
}

}  // namespace Veltra
