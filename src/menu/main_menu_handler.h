#pragma once
// The menu scene's screens: the main menu, the map browser, the vehicle shop and the garage. The
// handler pages through the display rows of vehicles and maps, buys and selects them, upgrades
// the current vehicle and starts the current map; every change to the profile and every save goes
// through the menu scene's manager.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/catalogue.h"
#include "core/player.h"
#include "menu/menu_scene_manager.h"
#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/widgets.h"

namespace Veltra {

class MainMenuHandler : public ve::Component {
public:
    void selectCurrentCar();
    void selectCurrentMap();

    void OnShopNextClicked();
    void OnShopPrevClicked();
    void OnMapNextClicked();
    void OnMapPrevClicked();

    // Buys the shown vehicle after a confirmation window, or selects it when it is owned.
    void OnShopBuyClicked();
    // The confirmed purchase of the vehicle the window asked about; a second confirmation of the
    // same vehicle buys nothing.
    void OnShopBuySuccess(const VehicleData& tempVehicleData);
    void OnShopSelectClicked();
    // Maps are bought at once, without a window.
    void OnMapBuyClicked();
    void OnMapSelectClicked();

    void onStartGameBtn();
    void onClickActiveWindow(ve::SceneObject* menuToActive);
    void onBackClicked();
    // Asks in a window before the profile is replaced.
    void OnResetClicked();
    void ResetPlayerData();

    void EngineBtnListner();
    void BrakesBtnListner();
    void HandlingBtnListner();

    const std::vector<ve::ObjectRef>& GetVehicleList() const { return carList; }
    // The catalogue entry of the vehicle at the shop's index, or null when the row is empty.
    VehicleData* GetCurrantVehicleGO() const;
    int ShownVehicleIndex() const { return currentVehicleindex; }
    int ShownMapIndex() const { return currentMapindex; }

    static void describe(ve::TypeBuilder<MainMenuHandler>& t);

protected:
    void start() override;

private:
    // Problems of the authored rows or the profile, each reported once per menu visit.
    enum Problem : std::uint8_t {
        kNoVehicles = 1,
        kNoMaps = 2,
        kVehicleOutOfRange = 4,
        kMapOutOfRange = 8,
        kVehicleNotOwned = 16,
        kMapNotOwned = 32,
    };

    void InitMenu();
    // Paints every vehicle of the row with its stored liveries.
    void MaterialInit();
    void shopUpdateUI();
    void mapUpdateUI();
    void garageUpdateUI();
    void showMoney();

    Player* player() const;
    VehicleData* vehicleAt(int index) const;
    MapData* mapAt(int index) const;
    // The list position of a catalogue id; the first entry (and one error) when it is outside.
    int indexForId(int id, std::size_t count, Problem outOfRange, const char* what);
    void pageVehicles(int step);
    void pageMaps(int step);
    void upgrade(GarageUpdateType type, int (Vehicle::*level)() const);
    void showNotEnoughMoney(const VehicleData& entry, int money);
    void showSelectCaption(const std::string& caption);
    // An upgrade at the top level reads "Max" in place of its price, its face muted; the line
    // under it tells the level ("Level 3 of 6").
    void showUpgrade(const ve::Ref<ve::Button>& button, const ve::Ref<ve::Text>& price,
                     const ve::Ref<ve::Text>& levelLine, int level, int cost, bool affordable);
    void askToBuy(VehicleData& entry);
    void report(Problem problem, const std::string& message);
    // A price reads in its authored colour while the money covers it, else in unaffordableColor.
    void showPrice(const ve::Ref<ve::Text>& label, int price, bool affordable);

    // Main references.
    ve::Ref<MenuSceneManager> menuSceneManager;
    ve::ObjectRef vehicleContainer;
    ve::Ref<MapContainer> mapContainer;
    // The four screens.
    ve::ObjectRef mainMenu;
    ve::ObjectRef mapsMenu;
    ve::ObjectRef shopMenu;
    ve::ObjectRef garageMenu;
    // Controls bound in the scene; kept for the author's reference.
    ve::Ref<ve::Button> startBtn;
    ve::Ref<ve::Button> mapsBtn;
    ve::Ref<ve::Button> shopBtn;
    ve::Ref<ve::Button> garageBtn;
    ve::Ref<ve::Button> nextBtn;
    ve::Ref<ve::Button> prevBtn;
    // Shop: the label authored as shopVehCost shows the name, shopVehName the price.
    ve::Ref<ve::Text> shopVehCost;
    ve::Ref<ve::Text> shopVehName;
    ve::Ref<ve::Slider> shopEngineSlider;
    ve::Ref<ve::Slider> shopHandlingSlider;
    ve::Ref<ve::Slider> shopBrakeSlider;
    ve::ObjectRef BuyBtn;
    ve::ObjectRef SelectBtn;
    // Garage.
    ve::Ref<ve::Button> engineBtn;
    ve::Ref<ve::Button> brakesBtn;
    ve::Ref<ve::Button> handlingBtn;
    ve::Ref<ve::Button> liveryBtn;
    ve::Ref<ve::Text> engineText;
    ve::Ref<ve::Text> brakesText;
    ve::Ref<ve::Text> handlingText;
    ve::Ref<ve::Slider> garageEngineSlider;
    ve::Ref<ve::Slider> garageHandlingSlider;
    ve::Ref<ve::Slider> garageBrakeSlider;
    // Map browser: the label authored as mapCost shows the name, mapName the price.
    ve::Ref<ve::Button> mapNextBtn;
    ve::Ref<ve::Button> mapPrevBtn;
    ve::Ref<ve::Text> mapCost;
    ve::Ref<ve::Text> mapName;
    ve::Ref<ve::Button> mapBuyOrSelectBtn;
    // Shown on every screen.
    ve::Ref<ve::Text> moneyText;
    ve::Color unaffordableColor{0.55f, 0.57f, 0.62f, 1.0f};
    ve::Ref<ve::Text> engineLevelText;
    ve::Ref<ve::Text> brakesLevelText;
    ve::Ref<ve::Text> handlingLevelText;
    // The face of an upgrade button that can go no higher.
    ve::Color maxedColor{0.3f, 0.32f, 0.36f, 1.0f};

    int currentVehicleindex = 0;
    std::vector<ve::ObjectRef> carList;
    std::vector<ve::ObjectRef> mapList;
    int currentMapindex = 0;
    std::uint8_t reported_ = 0;
    // The price labels' authored colours, taken before the first price is shown.
    std::vector<std::pair<ve::Ref<ve::Text>, ve::Color>> priceColors_;
    // The upgrade buttons' authored face colours, taken before the first one is muted.
    std::vector<std::pair<ve::Ref<ve::Image>, ve::Color>> faceColors_;
};

// Money as the menu writes it: 25000 reads "25000/=".
std::string MenuMoney(int money);

}  // namespace Veltra
