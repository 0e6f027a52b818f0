/*
 * Drives the menu as a player would, by calling the handler's click operations or tapping buttons
 * in its windows, and checks the outcome in the labels and rows shown, the player in memory, the
 * saved profile and the log. A test first sets up the catalogue and plants a profile, then starts
 * the menu, since both are read at the start. Two kinds of position run through the tests: what is
 * shown, which paging moves, and what is current in the profile, which only selecting, buying or
 * resetting changes. Where an action must be refused, the profile's text is compared before and
 * after.
 */
#include "menu/main_menu_handler.h"

#include <gtest/gtest.h>

#include <climits>

#include "menu/menu_fixture.h"

namespace Veltra::menutest {
namespace {

using ve::LogKind;
using Strings = std::vector<std::string>;

// Ids count from 1 and shown indexes from 0, so vehicle 2 and map 2 are both at index 1. For owned
// vehicles the stats come from the player's record, for others from the catalogue.
TEST_F(MenuScreensTest, StartShowsTheCurrentVehicleAndMapWithTheOwnedRecordsStats) {
    Player p = profile(7000, {1, 2}, {1, 2});
    p.SetCurrentVehicle(2);
    p.SetCurrentMap(2);
    p.GetPlayerVehicleList()[1].AddVehicleEngine(20);  // an upgraded engine: 400
    plant(p);
    startMenu();

    EXPECT_EQ(handler->ShownVehicleIndex(), 1);
    EXPECT_EQ(shown(*vehicleRow), Strings{"Vehicle2"});
    EXPECT_EQ(text(shopName), "Metro Runner");
    EXPECT_EQ(text(shopCost), "2500");
    // The bars show a stat divided by 100. The engine is 380 from the catalogue plus the 20 added
    // above, so 4.0 proves that the owned record was read; the catalogue alone would give 3.8.
    EXPECT_FLOAT_EQ(shopEngine->value(), 4.0f);
    EXPECT_FLOAT_EQ(shopBrakes->value(), 3.0f);
    EXPECT_FLOAT_EQ(shopHandling->value(), 3.2f);
    EXPECT_TRUE(selectButton->activeSelf());
    EXPECT_FALSE(buyButton->activeSelf());

    EXPECT_EQ(handler->ShownMapIndex(), 1);
    EXPECT_EQ(shown(*mapRow), Strings{"Map2"});
    EXPECT_EQ(text(mapNameLabel), "Green Hills");
    EXPECT_EQ(text(mapCostLabel), "4000");
    EXPECT_EQ(text(mapCaption), "Select");
    EXPECT_EQ(text(moneyText), "7000/=");

    // An unowned vehicle shows its catalogue ratings and the buy control.
    handler->OnShopNextClicked();
    EXPECT_EQ(text(shopName), "Coach Liner");
    EXPECT_FLOAT_EQ(shopEngine->value(), 4.5f);
    EXPECT_TRUE(buyButton->activeSelf());
    EXPECT_FALSE(selectButton->activeSelf());
    handler->OnMapNextClicked();
    EXPECT_EQ(text(mapCaption), "Buy");
}

// The colour follows the same rule as the purchase. For maps and upgrades, having exactly the
// price is enough: with 4000 the map at 4000 stays in its normal colour, and the upgrade at 5000
// does so once 1000 is added.
TEST_F(MenuScreensTest, PricesOutOfReachReadInTheMutedColour) {
    plant(profile(4000));
    startMenu();
    // Taken at the start, when the first vehicle's price is shown, so the test does not depend on
    // which colour the label was given.
    const ve::Color authored = shopCost->color();
    const ve::Color muted{0.55f, 0.57f, 0.62f, 1.0f};
    handler->OnShopNextClicked();  // 2500: within reach
    EXPECT_EQ(shopCost->color(), authored);
    handler->OnShopNextClicked();  // 6000: out of reach
    EXPECT_EQ(shopCost->color(), muted);
    handler->OnMapNextClicked();  // exactly the money: a map can be bought with it
    EXPECT_EQ(mapCostLabel->color(), authored);
    handler->OnMapNextClicked();
    EXPECT_EQ(mapCostLabel->color(), muted);
    EXPECT_EQ(enginePrice->color(), muted);  // 5000 for an upgrade
    player().AddMoney(1000);
    // The money was added directly to the player, so the screens need this refresh to take it in.
    handler->onBackClicked();
    EXPECT_EQ(enginePrice->color(), authored);
}

// The vehicle index goes 0, 2, 0, 1 and then the map index does the same; each step also checks
// that the other row stays put. The profile's current entries and its file are compared at the
// end.
TEST_F(MenuScreensTest, PagingWrapsAtBothEndsAndNeverTouchesTheProfile) {
    startMenu();
    const std::string before = readProfile();
    struct Step {
        // Holding the operation as a member pointer lets one table mix the shop's and the maps'
        // paging.
        void (MainMenuHandler::*page)();
        int vehicleIndex, mapIndex;
    };
    // From the first entry back to the last, then forward across the end to the first again.
    const Step steps[] = {{&MainMenuHandler::OnShopPrevClicked, 2, 0}, {&MainMenuHandler::OnShopNextClicked, 0, 0},
                          {&MainMenuHandler::OnShopNextClicked, 1, 0}, {&MainMenuHandler::OnMapPrevClicked, 1, 2},
                          {&MainMenuHandler::OnMapNextClicked, 1, 0},  {&MainMenuHandler::OnMapNextClicked, 1, 1}};
    for (const Step& step : steps) {
        (handler.get()->*step.page)();
        EXPECT_EQ(handler->ShownVehicleIndex(), step.vehicleIndex);
        EXPECT_EQ(handler->ShownMapIndex(), step.mapIndex);
        // Exactly one entry may be active in a row, so the list must hold a single name.
        EXPECT_EQ(shown(*vehicleRow), Strings{"Vehicle" + std::to_string(step.vehicleIndex + 1)});
        EXPECT_EQ(shown(*mapRow), Strings{kMaps[step.mapIndex].codeName});
    }
    EXPECT_EQ(text(shopName), "Metro Runner");
    EXPECT_EQ(text(mapNameLabel), "Green Hills");
    EXPECT_EQ(player().GetCurrentVehicle(), 1);
    EXPECT_EQ(player().GetCurrentMap(), 1);
    EXPECT_EQ(readProfile(), before);
}

// With one entry, the next and the previous are both the entry itself. It must not end up hidden
// by being treated as the one that was left.
TEST_F(MenuScreensTest, ASingleEntryRowKeepsShowingItsEntry) {
    vehicleCount = 1;
    mapCount = 1;
    startMenu();
    handler->OnShopNextClicked();
    handler->OnShopPrevClicked();
    handler->OnMapPrevClicked();
    EXPECT_EQ(handler->ShownVehicleIndex(), 0);
    EXPECT_EQ(shown(*vehicleRow), Strings{"Vehicle1"});
    EXPECT_EQ(shown(*mapRow), Strings{"Map1"});
}

// Paying 4000 out of 4000 leaves 0, which is allowed for maps; a vehicle at exactly the money is
// refused. Buying also makes the map current and saves at once.
TEST_F(MenuScreensTest, AMapCostingExactlyTheMoneyIsBoughtAndSelected) {
    plant(profile(4000));
    startMenu();
    handler->OnMapNextClicked();
    handler->OnMapBuyClicked();
    EXPECT_TRUE(log.contains(LogKind::Log, "Buying :4000"));
    EXPECT_EQ(money(), 0);
    EXPECT_EQ(player().GetCurrentMap(), 2);
    EXPECT_EQ(text(mapCaption), "Select");
    EXPECT_EQ(text(moneyText), "0/=");
    const Player saved = savedProfile();
    EXPECT_EQ(saved.GetCurrentPlayerMoney(), 0);
    EXPECT_EQ(saved.GetCurrentMap(), 2);
    ASSERT_EQ(saved.GetPlayerMapList().size(), 2u);
    EXPECT_EQ(saved.GetPlayerMapList()[1], mapRecord(2));

    // Too little for the next one: only the log says so.
    handler->OnMapNextClicked();
    // Taken after the first purchase, so it proves that the refused one wrote nothing.
    const std::string before = readProfile();
    handler->OnMapBuyClicked();
    EXPECT_TRUE(log.contains(LogKind::Log, "Not enough Money :Old Port"));
    EXPECT_EQ(readProfile(), before);
    EXPECT_EQ(text(mapCaption), "Buy");

    // An owned map is selected without paying again.
    handler->OnMapPrevClicked();
    handler->OnMapPrevClicked();
    // The same control selects a map that is already owned. With no money left, it can work only
    // if nothing is charged.
    handler->OnMapBuyClicked();
    EXPECT_EQ(player().GetCurrentMap(), 1);
    EXPECT_EQ(player().GetPlayerMapList().size(), 2u);
    EXPECT_EQ(savedProfile().GetCurrentMap(), 1);
}

// The purchase is tied to the vehicle passed in, not to the one on screen. The second confirmation
// finds the vehicle already owned, so 2500 is taken once: 10000 becomes 7500. The shop then goes
// back to the vehicle bought.
TEST_F(MenuScreensTest, AConfirmedPurchaseBuysAndSelectsTheVehicleAskedAboutOnce) {
    plant(profile(10000));
    startMenu();
    handler->OnShopNextClicked();
    // Taken while vehicle 2 is shown; after the next page this call would give vehicle 3.
    VehicleData* asked = handler->GetCurrantVehicleGO();
    ASSERT_NE(asked, nullptr);
    // The player pages on before confirming; the confirmation still buys what it asked about.
    handler->OnShopNextClicked();
    handler->OnShopBuySuccess(*asked);
    handler->OnShopBuySuccess(*asked);

    EXPECT_EQ(money(), 7500);
    EXPECT_EQ(player().GetPlayerVehicleList().size(), 2u);
    EXPECT_EQ(player().GetCurrentVehicle(), 2);
    EXPECT_EQ(handler->ShownVehicleIndex(), 1);
    EXPECT_EQ(shown(*vehicleRow), Strings{"Vehicle2"});
    EXPECT_TRUE(selectButton->activeSelf());
    EXPECT_FALSE(buyButton->activeSelf());
    const Player saved = savedProfile();
    EXPECT_EQ(saved.GetCurrentPlayerMoney(), 7500);
    EXPECT_EQ(saved.GetCurrentVehicle(), 2);
    ASSERT_EQ(saved.GetPlayerVehicleList().size(), 2u);
    EXPECT_EQ(saved.GetPlayerVehicleList()[1], vehicleRecord(2));
}

// Paging back from the first entry wraps to vehicle 3, which is owned, so the buy control selects
// it even with no money. One more page back is vehicle 2, which is not owned: selecting it logs an
// error and changes neither the player nor the file.
TEST_F(MenuScreensTest, SelectingAnOwnedVehicleSavesAndAnUnownedOneIsRefused) {
    plant(profile(0, {1, 3}));
    startMenu();
    handler->OnShopPrevClicked();
    handler->OnShopBuyClicked();  // owned: selects, no window
    EXPECT_EQ(savedProfile().GetCurrentVehicle(), 3);

    handler->OnShopPrevClicked();
    const std::string before = readProfile();
    handler->OnShopSelectClicked();
    EXPECT_EQ(player().GetCurrentVehicle(), 3);
    EXPECT_EQ(readProfile(), before);
    EXPECT_EQ(log.count(LogKind::Error), 1u);
}

TEST_F(MenuScreensTest, BackShowsTheCurrentEntriesAgainWithoutDoublingTheRows) {
    startMenu();
    handler->onClickActiveWindow(shopMenu.get());
    EXPECT_FALSE(mainMenu->activeSelf());
    EXPECT_TRUE(shopMenu->activeSelf());
    handler->OnShopNextClicked();
    handler->OnMapNextClicked();
    // Each call refreshes the rows, so collecting the vehicles again without clearing the list
    // first would make it grow past 3.
    for (int i = 0; i < 5; ++i) handler->onBackClicked();

    EXPECT_TRUE(mainMenu->activeSelf());
    for (const ve::ObjectRef& screen : {mapsMenu, shopMenu, garageMenu}) EXPECT_FALSE(screen->activeSelf());
    EXPECT_EQ(handler->GetVehicleList().size(), 3u);
    EXPECT_EQ(handler->ShownVehicleIndex(), 0);
    EXPECT_EQ(handler->ShownMapIndex(), 0);
    EXPECT_EQ(shown(*vehicleRow), Strings{"Vehicle1"});
    EXPECT_EQ(text(shopName), "City Hopper");
    EXPECT_EQ(text(mapNameLabel), "Harbour Town");
}

// The start goes by the profile's current map. Paging on from map 3 wraps to map 1, so loading
// what is shown would open the wrong scene.
TEST_F(MenuScreensTest, StartLoadsTheSceneOfTheOwnedCurrentMap) {
    Player p = profile(0, {1}, {1, 3});
    p.SetCurrentMap(3);
    plant(p);
    startMenu();
    handler->OnMapNextClicked();  // what is shown does not matter
    handler->onStartGameBtn();
    // The scene change is only asked for by the click and takes place in the frames that follow.
    frames();
    EXPECT_EQ(world->activeSceneName(), "Map3");
}

// The new profile has 1000 in money, vehicle 1 and map 1, and it must reach the labels, the rows,
// the garage bars and the file. Liveries are separate files and stay.
TEST_F(MenuScreensTest, ResetGivesANewProfileOnEveryScreenAndKeepsLiveries) {
    Player p = profile(50000, {1, 2}, {1, 2});
    p.SetCurrentVehicle(2);
    p.SetCurrentMap(2);
    p.GetPlayerVehicleList()[0].AddVehicleEngine(50);
    plant(p);
    const std::string livery = dir.path() + "/body_texture_2.png";
    test::writeFile(livery, "png bytes");
    startMenu();
    handler->onClickActiveWindow(garageMenu.get());
    handler->ResetPlayerData();

    // The reset refreshes the open screen but does not move the player to another.
    EXPECT_TRUE(garageMenu->activeSelf());
    EXPECT_EQ(money(), 1000);
    EXPECT_EQ(player().GetPlayerVehicleList().size(), 1u);
    EXPECT_EQ(player().GetPlayerMapList().size(), 1u);
    EXPECT_EQ(shown(*vehicleRow), Strings{"Vehicle1"});
    EXPECT_EQ(shown(*mapRow), Strings{"Map1"});
    EXPECT_EQ(text(shopName), "City Hopper");
    EXPECT_EQ(text(mapNameLabel), "Harbour Town");
    // 300 from the catalogue; the 50 added to the old record is gone.
    EXPECT_FLOAT_EQ(garageEngine->value(), 3.0f);
    EXPECT_EQ(text(moneyText), "1000/=");
    EXPECT_EQ(savedProfile().GetCurrentPlayerMoney(), 1000);
    EXPECT_EQ(test::readFile(livery), "png bytes");
}

// A vehicle needs more money than its price, unlike a map: 2500 against 2500 is refused. The
// refusal comes in a window with one button, and nothing is charged, saved or logged as a
// purchase.
TEST_F(MenuScreensTest, AVehicleCostingExactlyTheMoneyIsRefusedInAWindow) {
    plant(profile(2500));
    startMenu();
    handler->OnShopNextClicked();
    const std::string before = readProfile();
    handler->OnShopBuyClicked();
    ASSERT_NE(window(), nullptr);
    EXPECT_EQ(window()->modalHeader(), "Buy Vehicle");
    EXPECT_EQ(window()->modalBody(), "Oops ! Not enough Money");
    EXPECT_EQ(window()->modalButtonCaptions(), Strings{"OK"});
    tap(windowButton("OK"));
    EXPECT_EQ(window(), nullptr);
    EXPECT_EQ(money(), 2500);
    EXPECT_EQ(readProfile(), before);
    EXPECT_FALSE(log.containsPrefix(LogKind::Log, "Buying :"));
}

// The window's buttons are tapped instead of calling the handler, so this also covers how they are
// connected to the purchase. 3000 less 2500 leaves 500, and a second charge would show.
TEST_F(MenuScreensTest, TheConfirmationWindowBuysOnceAndCancelBuysNothing) {
    plant(profile(3000));
    startMenu();
    handler->OnShopNextClicked();
    handler->OnShopBuyClicked();
    EXPECT_TRUE(log.contains(LogKind::Log, "Buying :Metro Runner"));
    ASSERT_NE(window(), nullptr);
    EXPECT_EQ(window()->modalHeader(), "Buy");
    EXPECT_EQ(window()->modalBody(), "Do you want to buy this vehicle");
    EXPECT_EQ(window()->modalButtonCaptions(), (Strings{"Buy", "Cancel"}));
    // Kept in a Ref because the first tap starts to close the window while the test still needs
    // the button for the second.
    ve::Ref<ve::Button> buy(windowButton("Buy"));
    tap(buy.get());
    tap(buy.get());  // the window is fading out: a second tap buys nothing more
    EXPECT_EQ(money(), 500);
    EXPECT_EQ(player().GetPlayerVehicleList().size(), 2u);
    EXPECT_EQ(player().GetCurrentVehicle(), 2);
    EXPECT_TRUE(selectButton->activeSelf());
    EXPECT_EQ(savedProfile().GetCurrentPlayerMoney(), 500);

    // Cancel, or a tap outside the window, leaves everything as it was.
    player().AddMoney(10000);
    handler->OnShopNextClicked();
    handler->OnShopBuyClicked();
    tap(windowButton("Cancel"));
    EXPECT_EQ(window(), nullptr);
    handler->OnShopBuyClicked();
    ASSERT_NE(window(), nullptr);
    // A working button behind the window. Had the tap gone through to it, the shop would have
    // moved on from index 2.
    auto* behind = world->createObject("NextButton", shopMenu.get())->addComponent<ve::Button>();
    behind->addBinding(ve::Binding::call(handler.get(), "OnShopNextClicked"));
    tap(behind);
    EXPECT_EQ(handler->ShownVehicleIndex(), 2);
    EXPECT_EQ(money(), 10500);
    EXPECT_EQ(player().GetPlayerVehicleList().size(), 2u);
}

// Asking and resetting are separate steps: OnResetClicked opens the window, and the profile
// changes only once "Reset" is tapped.
TEST_F(MenuScreensTest, ResetAsksFirst) {
    plant(profile(9000, {1, 2}));
    startMenu();
    handler->OnResetClicked();
    ASSERT_NE(window(), nullptr);
    EXPECT_EQ(window()->modalHeader(), "Reset");
    EXPECT_EQ(window()->modalButtonCaptions(), (Strings{"Reset", "Cancel"}));
    tap(windowButton("Cancel"));
    EXPECT_EQ(money(), 9000);
    EXPECT_EQ(savedProfile().GetPlayerVehicleList().size(), 2u);

    handler->OnResetClicked();
    tap(windowButton("Reset"));
    EXPECT_EQ(money(), 1000);
    EXPECT_EQ(savedProfile().GetPlayerVehicleList().size(), 1u);
}

// ---- Garage ----

TEST_F(MenuScreensTest, FiveEngineUpgradesReachLevelSixAndThenTheRefusalsSayWhy) {
    // Exactly five upgrades at 5000. Each adds 10 to the engine and one level, from 300 at level 1
    // to 350 at level 6.
    plant(profile(25000));
    startMenu();
    for (int i = 0; i < 5; ++i) handler->EngineBtnListner();
    const Vehicle* veh = owned(1);
    EXPECT_EQ(veh->GetVehicleEngineLevel(), 6);
    EXPECT_EQ(veh->GetVehicleEngine(), 350);
    EXPECT_EQ(money(), 0);
    EXPECT_FLOAT_EQ(garageEngine->value(), 3.5f);
    EXPECT_EQ(text(moneyText), "0/=");

    // Both refusals apply now, with no money and the top level reached. Money is checked first, so
    // only that reason is logged.
    handler->EngineBtnListner();
    EXPECT_TRUE(log.contains(LogKind::Log, "Not enough money"));
    EXPECT_FALSE(log.contains(LogKind::Log, "Maximum Level Reached"));

    // With the price at hand, the level is the one reason left, and the 5000 stays with the
    // player.
    player().AddMoney(5000);
    handler->EngineBtnListner();
    EXPECT_TRUE(log.contains(LogKind::Log, "Maximum Level Reached"));
    EXPECT_EQ(owned(1)->GetVehicleEngine(), 350);
    EXPECT_EQ(money(), 5000);

    const Player saved = savedProfile();
    EXPECT_EQ(saved.GetPlayerVehicleList()[0].GetVehicleEngineLevel(), 6);
    EXPECT_EQ(saved.GetPlayerVehicleList()[0].GetVehicleEngine(), 350);
    // Still 0, though the player holds 5000 in memory: adding money directly does not save, and
    // neither does a refused upgrade.
    EXPECT_EQ(saved.GetCurrentPlayerMoney(), 0);
}

// The garage works on the profile's current vehicle, not on the one the shop shows. Only the
// brakes move, from 300 to 310 and to level 2. The price of the next upgrade stays at 5000.
TEST_F(MenuScreensTest, AnUpgradeTouchesOnlyItsOwnStatOfTheCurrentVehicle) {
    Player p = profile(5000, {1, 2});
    p.SetCurrentVehicle(2);
    plant(p);
    startMenu();
    handler->OnShopNextClicked();  // the shop shows vehicle 3; the garage still works on vehicle 2
    handler->BrakesBtnListner();   // exactly the upgrade price
    const Vehicle* veh = owned(2);
    EXPECT_EQ(veh->GetVehicleBrakesLevel(), 2);
    EXPECT_EQ(veh->GetVehicleBrakes(), 310);
    EXPECT_EQ(veh->GetVehicleEngineLevel(), 1);
    EXPECT_EQ(veh->GetVehicleEngine(), 380);
    EXPECT_EQ(veh->GetVehicleHandlingLevel(), 1);
    EXPECT_EQ(veh->GetVehicleHandling(), 320);
    // The other owned vehicle must still equal a fresh catalogue record, so an upgrade written to
    // the wrong entry would show.
    EXPECT_EQ(*owned(1), vehicleRecord(1));
    EXPECT_EQ(money(), 0);
    EXPECT_FLOAT_EQ(garageBrakes->value(), 3.1f);
    EXPECT_EQ(text(enginePrice), "5000");
    EXPECT_EQ(text(brakesPrice), "5000");
    EXPECT_EQ(text(handlingPrice), "5000");
}

TEST_F(MenuScreensTest, GarageUpdateChangesTheProfilesOwnRecordWhateverItIsGiven) {
    plant(profile(20000));
    startMenu();
    // A separate copy, so the changes seen below must have been made to the profile's own record,
    // found by its id.
    const Vehicle copy = *owned(1);
    manager->GarageUpdate(GarageUpdateType::Handling, copy);
    EXPECT_EQ(owned(1)->GetVehicleHandling(), 310);
    EXPECT_EQ(owned(1)->GetVehicleHandlingLevel(), 2);
    EXPECT_EQ(money(), 15000);

    // An upgrade kind outside the three charges nothing; a vehicle not owned gets nothing.
    manager->GarageUpdate(static_cast<GarageUpdateType>(7), copy);
    // Vehicle 3 is in the catalogue but not in this profile. Each of the two calls logs one error,
    // and the money stays at 15000.
    manager->GarageUpdate(GarageUpdateType::EnginePower, vehicleRecord(3));
    EXPECT_EQ(money(), 15000);
    EXPECT_EQ(log.count(LogKind::Error), 2u);
}

// ---- Content and profile faults ----

TEST_F(MenuScreensTest, AnIdOutsideTheCatalogueShowsTheFirstEntryWithOneErrorAndKeepsTheFile) {
    // Ids 7 and 9 are owned according to the profile but have no entry in the catalogue of three.
    Player p = profile(3000, {1, 7}, {1, 9});
    p.SetCurrentVehicle(7);
    p.SetCurrentMap(9);
    plant(p);
    const std::string before = readProfile();
    // Loaded directly and not through startMenu, so that the errors logged during the start can be
    // counted.
    world->loadSceneNow("MenuScene");
    frames();
    // Each refresh meets the same bad ids again, yet the count below stays at two, one for the
    // vehicle and one for the map.
    for (int i = 0; i < 3; ++i) handler->onBackClicked();

    EXPECT_EQ(handler->ShownVehicleIndex(), 0);
    EXPECT_EQ(handler->ShownMapIndex(), 0);
    EXPECT_EQ(shown(*vehicleRow), Strings{"Vehicle1"});
    EXPECT_EQ(shown(*mapRow), Strings{"Map1"});
    EXPECT_EQ(text(shopName), "City Hopper");
    EXPECT_EQ(log.count(LogKind::Error), 2u);
    // Showing the first entry is a matter of display; the ids in the file are not replaced.
    EXPECT_EQ(readProfile(), before);
}

// These ids are in the catalogue, so the entries can be shown, but the profile has no records for
// them. The start logs two errors, and the refused upgrade and the refused start add one each,
// which makes four.
TEST_F(MenuScreensTest, ACurrentVehicleOrMapNotOwnedIsShownButNeitherUpgradedNorStarted) {
    Player p = profile(20000, {1}, {1});
    p.SetCurrentVehicle(2);
    p.SetCurrentMap(3);
    plant(p);
    const std::string before = readProfile();
    world->loadSceneNow("MenuScene");
    frames();
    EXPECT_EQ(shown(*vehicleRow), Strings{"Vehicle2"});
    EXPECT_EQ(shown(*mapRow), Strings{"Map3"});
    EXPECT_EQ(log.count(LogKind::Error), 2u);

    handler->EngineBtnListner();
    handler->onStartGameBtn();
    // Gives a scene change, had one been asked for, the time to happen before the scene's name is
    // checked.
    frames();
    EXPECT_EQ(world->activeSceneName(), "MenuScene");
    EXPECT_EQ(money(), 20000);
    EXPECT_EQ(readProfile(), before);
    EXPECT_EQ(log.count(LogKind::Error), 4u);
}

// One error for each empty row, not repeated by the refresh. Afterwards paging, buying and
// selecting must cope with having no entry at all, where an index of 0 would already be out of
// range.
TEST_F(MenuScreensTest, EmptyRowsReportOnceAndEveryControlStaysHarmless) {
    vehicleCount = 0;
    mapCount = 0;
    plant(profile(1000));
    world->loadSceneNow("MenuScene");
    frames();
    handler->onBackClicked();
    EXPECT_EQ(log.count(LogKind::Error), 2u);
    const std::string before = readProfile();
    for (auto op : {&MainMenuHandler::OnShopNextClicked, &MainMenuHandler::OnShopPrevClicked,
                    &MainMenuHandler::OnMapNextClicked, &MainMenuHandler::OnMapPrevClicked,
                    &MainMenuHandler::OnShopBuyClicked, &MainMenuHandler::OnShopSelectClicked,
                    &MainMenuHandler::OnMapBuyClicked, &MainMenuHandler::OnMapSelectClicked}) {
        (handler.get()->*op)();
    }
    // Null is the answer for an empty row, so callers have to check it.
    EXPECT_EQ(handler->GetCurrantVehicleGO(), nullptr);
    EXPECT_EQ(readProfile(), before);
}

// Subtracting a negative price would add money, and such a price also passes any check that the
// player has enough. It has to be refused by itself, with an error for each attempt.
TEST_F(MenuScreensTest, ANegativePriceIsAContentErrorAndBuysNothing) {
    negativePriceVehicle = 2;
    negativePriceMap = 2;
    plant(profile(3000));
    startMenu();
    const std::string before = readProfile();
    handler->OnShopNextClicked();
    handler->OnShopBuyClicked();
    handler->OnMapNextClicked();
    handler->OnMapBuyClicked();
    EXPECT_EQ(log.count(LogKind::Error), 2u);
    EXPECT_EQ(money(), 3000);
    EXPECT_EQ(readProfile(), before);

    // The upgrade price comes from the owned record in the profile, so a bad one can arrive there
    // even when the catalogue is right. Charged as it stands, -5000 would turn 9000 into 14000.
    auto records = ve::json::fromText<Player>(
        std::string(R"({"PlayerMoney":9000,"currentVehicle":1,"currentMap":1,"vehiclesOwned":[{"VehicleId":1,)") +
        R"("UpdateCost":-5000}],"mapsOwned":[{"MapId":1,"MapCodeName":"Map1"}]})");
    ASSERT_TRUE(records.ok());
    plant(*records);
    world->loadSceneNow("MenuScene");
    frames();
    // Drops the lines of the load, so the single error counted below belongs to the upgrade.
    log.entries.clear();
    handler->EngineBtnListner();
    EXPECT_EQ(money(), 9000);
    EXPECT_EQ(owned(1)->GetVehicleEngineLevel(), 1);
    EXPECT_EQ(log.count(LogKind::Error), 1u);
}

// The engine is 7 below the largest int, so adding 10 would overflow; it stops at the limit
// instead, while the level still rises. The upgrade costs 0, so the money stays at the limit too.
TEST_F(MenuScreensTest, MoneyAndRatingsSaturateAtTheLimit) {
    auto records = ve::json::fromText<Player>(
        R"({"PlayerMoney":2147483647,"currentVehicle":1,"currentMap":1,"vehiclesOwned":[{"VehicleId":1,)"
        R"("EnginePower":2147483640,"UpdateCost":0}],"mapsOwned":[{"MapId":1,"MapCodeName":"Map1"}]})");
    ASSERT_TRUE(records.ok());
    plant(*records);
    startMenu();
    handler->EngineBtnListner();
    EXPECT_EQ(owned(1)->GetVehicleEngine(), INT_MAX);
    EXPECT_EQ(owned(1)->GetVehicleEngineLevel(), 2);
    EXPECT_EQ(money(), INT_MAX);
    // The limit must survive the trip through the file as well.
    EXPECT_EQ(savedProfile().GetPlayerVehicleList()[0].GetVehicleEngine(), INT_MAX);
}

// The profile is cut off in the middle of its JSON, so no player can be read. Each control must
// then do nothing, and the file must keep its text so that what is left in it is not overwritten.
TEST_F(MenuScreensTest, WithoutAProfileNothingActs) {
    const std::string damaged = "{\"PlayerMoney\": 12";
    test::writeFile(profilePath(), damaged);
    world->loadSceneNow("MenuScene");
    frames();
    ASSERT_EQ(manager->getCurrentPlayer(), nullptr);
    EXPECT_FALSE(moneyText->object().activeSelf());
    // The list includes ResetPlayerData, which would otherwise write a new profile over the
    // damaged one.
    for (auto op : {&MainMenuHandler::OnShopNextClicked, &MainMenuHandler::OnMapNextClicked,
                    &MainMenuHandler::OnShopBuyClicked, &MainMenuHandler::OnShopSelectClicked,
                    &MainMenuHandler::OnMapBuyClicked, &MainMenuHandler::OnMapSelectClicked,
                    &MainMenuHandler::onStartGameBtn, &MainMenuHandler::onBackClicked,
                    &MainMenuHandler::OnResetClicked, &MainMenuHandler::ResetPlayerData,
                    &MainMenuHandler::EngineBtnListner, &MainMenuHandler::BrakesBtnListner,
                    &MainMenuHandler::HandlingBtnListner, &MainMenuHandler::selectCurrentCar}) {
        (handler.get()->*op)();
    }
    handler->onClickActiveWindow(shopMenu.get());
    frames();
    // With no player, asking for a screen opens none, and the main menu stays hidden as well.
    EXPECT_FALSE(shopMenu->activeSelf());
    EXPECT_FALSE(mainMenu->activeSelf());
    EXPECT_EQ(world->activeSceneName(), "MenuScene");
    EXPECT_EQ(readProfile(), damaged);
}

}  // namespace
}  // namespace Veltra::menutest
