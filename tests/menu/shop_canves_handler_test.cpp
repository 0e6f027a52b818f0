/*
 * Exercises the alternate shop, where one button is captioned "Select" or "Buy" for whichever
 * vehicle of a row is shown. A test plants a profile, then startShop() loads a scene built in
 * code, in which the manager supplies the player and the handler shows one child of its own
 * object. The tests page through the row and compare the shown index, the visible child, the
 * caption and the log. The profile has to be planted before the scene starts, because the first
 * vehicle shown depends on it.
 */
#include "menu/shop_canves_handler.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "menu/menu_fixture.h"

namespace Veltra::menutest {
namespace {

using ve::LogKind;

// The alternate shop: its manager, the row of vehicles under the handler's own object, and the
// single control it captions.
class AltShopTest : public MenuScreensTest {
protected:
    // The base fixture goes first, since the world used on the next lines comes from it.
    void SetUp() override {
        MenuScreensTest::SetUp();
        world->setBuildList({"AltShop", "MenuScene"});
        world->registerScene("AltShop", [this](ve::Engine& w, std::string_view) { return buildShop(w); });
    }

    ve::Result<void> buildShop(ve::Engine& w) {
        auto catalogue = std::make_shared<VehicleList>();
        ve::SceneObject* managerObject = w.createObject("TestManager");
        testManager = managerObject->addComponent<TestManager>();
        ve::SceneObject* row = w.createObject("ShopCanves");
        for (int i = 0; i < 3; ++i) {
            // The vehicles are children of the row in id order, so the vehicle with id n is shown
            // at index n - 1; id 3 is index 2.
            ve::SceneObject* car = w.createObject("Vehicle" + std::to_string(i + 1), row);
            auto* data = car->addComponent<VehicleData>();
            authoring.set(*data, "VehicleName", kVehicles[i].name);
            authoring.set(*data, "VehicleId", i + 1);
            // One vehicle in the catalogue is enough for the manager. The row the shop pages
            // through comes from the children, not from this list.
            if (i == 0) catalogue->VehicleTemplates.emplace_back(car);
        }
        ve::SceneObject* map = w.createObject("Map1");
        auto* mapData = map->addComponent<MapData>();
        authoring.set(*mapData, "MapId", 1);
        ve::SceneObject* control = w.createObject("BuyOrSelectButton");
        auto* button = control->addComponent<ve::Button>();
        // The handler is given just the button; the text it captions is this child of it.
        caption = w.createObject("Caption", control)->addComponent<ve::Text>();
        shop = row->addComponent<ShopCanvesHandler>();
        authoring.name("shopCatalogue", catalogue).name("shopMap", map).name("testManager", testManager.get());
        authoring.name("control", button);
        authoring.set(*testManager, "initialMoney", 1000);
        authoring.set(*testManager, "vehicleListSO", "shopCatalogue");
        authoring.set(*testManager, "initialMap", "shopMap");
        authoring.set(*shop, "testManager", "testManager");
        authoring.set(*shop, "BuyOrSelectBtn", "control");
        shopRow = row;
        return {};
    }

    void startShop() {
        world->loadSceneNow("AltShop");
        world->frame(1.0 / 60);
    }

    ve::Ref<TestManager> testManager;
    ve::Ref<ShopCanvesHandler> shop;
    ve::Ref<ve::Text> caption;
    ve::ObjectRef shopRow;
};

// The player owns 1 and 3, so the middle vehicle is the one for sale. The indices run 2, 0, 1, 0,
// 2, 1: both ends wrap once, and index 1 is reached from either side, which accounts for the two
// log lines.
TEST_F(AltShopTest, ShowsTheCurrentVehicleAsSelectAndPagesWithWrapAround) {
    Player p = profile(0, {1, 3});
    p.SetCurrentVehicle(3);
    plant(p);
    startShop();
    EXPECT_EQ(shop->ShownIndex(), 2);
    EXPECT_EQ(shown(*shopRow), std::vector<std::string>{"Vehicle3"});
    EXPECT_EQ(caption->text(), "Select");
    const std::string before = readProfile();

    shop->OnNextClicked();  // past the end: the first, owned
    EXPECT_EQ(shop->ShownIndex(), 0);
    EXPECT_EQ(caption->text(), "Select");
    shop->OnNextClicked();  // an unowned one
    EXPECT_EQ(caption->text(), "Buy");
    shop->OnPrevClicked();
    shop->OnPrevClicked();  // before the start: the last
    EXPECT_EQ(shop->ShownIndex(), 2);
    EXPECT_EQ(shown(*shopRow), std::vector<std::string>{"Vehicle3"});
    shop->OnPrevClicked();
    EXPECT_EQ(caption->text(), "Buy");

    // Each time an unowned vehicle is shown the log says so again.
    EXPECT_EQ(std::count(log.entries.begin(), log.entries.end(), test::LogEntry{LogKind::Log, "Not bought yet :Metro Runner"}),
              2);
    // Paging changes what is on display and nothing else: the file is the same byte for byte and
    // the current vehicle is still 3.
    EXPECT_EQ(readProfile(), before);
    EXPECT_EQ(testManager->getCurrentPlayer()->GetCurrentVehicle(), 3);
}

// Id 9 would be index 8 in a row of three. Owning it does not help: the shop falls back to index 0
// and reports the problem once.
TEST_F(AltShopTest, AnIdOutsideTheRowShowsTheFirstWithOneError) {
    Player p = profile(0, {1, 9});
    p.SetCurrentVehicle(9);
    plant(p);
    startShop();
    EXPECT_EQ(shop->ShownIndex(), 0);
    EXPECT_EQ(shown(*shopRow), std::vector<std::string>{"Vehicle1"});
    EXPECT_EQ(log.count(LogKind::Error), 1u);
}

}  // namespace
}  // namespace Veltra::menutest
