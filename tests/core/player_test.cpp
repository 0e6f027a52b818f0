/*
 * Checks the player profile, its vehicles and maps, and the JSON list helper in memory, without
 * touching a file. The expected JSON is spelled out member by member, so a renamed, moved or added
 * member fails here. The other tests cover money at the limits of int, the lookup of the current
 * vehicle and map by id, and what a reset keeps.
 */
#include "core/player.h"

#include <gtest/gtest.h>

#include <limits>

#include "core/data_saver.h"

namespace Veltra {
namespace {

// The selected vehicle is the second in the list, so a lookup that merely took the first entry
// would be noticed.
Player sampleProfile() {
    Player p;
    p.SetPlayerName("player");
    p.AddMoney(1500);
    p.SetCurrentVehicle(2);
    p.SetCurrentMap(1);
    p.AddToPlayerVehicleList(Vehicle("City Hopper", 1, 0, 300, 250, 200, 80, 100));
    p.AddToPlayerVehicleList(Vehicle("Coach", 2, 40000, 450, 300, 260, 120, 150));
    p.AddToPlayerMapList(Map("Harbour Town", 1, 0, "Map1"));
    return p;
}

TEST(Player, WritesEveryMemberInDeclarationOrder) {
    Player p;
    p.SetPlayerName("player");
    // A balance may go below zero; nothing clamps it at 0.
    p.AddMoney(-200);
    p.SetCurrentVehicle(1);
    p.SetCurrentMap(1);
    p.AddToPlayerVehicleList(Vehicle("Bus", 1, 0, 300, 250, 200, 80, 100));
    p.AddToPlayerMapList(Map("Town", 1, 0, "Map1"));
    // The constructor takes eight values but twelve members are written: the three levels start at
    // 1 and UpdateCost at 5000. A map's code name is its last argument yet its second member.
    EXPECT_EQ(p.PlayerToString(),
              R"({"PlayerName":"player","PlayerMoney":-200,"currentVehicle":1,"currentMap":1,"achievements":[],)"
              R"("vehiclesOwned":[{"VehicleName":"Bus","VehicleId":1,"Cost":0,"EnginePower":300,"Brakes":250,)"
              R"("Handling":200,"EnginePowerLevel":1,"BrakeLevel":1,"HandlingLevel":1,"UpdateCost":5000,)"
              R"("GasCapacity":80,"MaxDamage":100}],"mapsOwned":[{"MapName":"Town","MapCodeName":"Map1","MapId":1,"Cost":0}]})");
}

TEST(Player, IndentedTextReadsBackEqual) {
    const Player p = sampleProfile();
    const std::string text = ve::json::toText(p, true);
    EXPECT_NE(text.find("\n    \"PlayerName\": \"player\""), std::string::npos);
    auto back = ve::json::fromText<Player>(text);
    ASSERT_TRUE(back.ok()) << back.error().message;
    EXPECT_EQ(*back, p);
}

TEST(Player, CurrentVehicleLookupTakesFirstMatchOrNone) {
    Player p = sampleProfile();
    // Shares id 2 with the Coach that was added earlier, and the earlier entry must win.
    p.AddToPlayerVehicleList(Vehicle("Coach copy", 2, 1, 1, 1, 1, 1, 1));
    ASSERT_NE(p.GetCurrantVehicleData(), nullptr);
    EXPECT_EQ(p.GetCurrantVehicleData()->GetVehicleName(), "Coach");
    p.SetCurrentVehicle(7);
    // An id that matches nothing gives a null pointer, not the first entry, so callers have to
    // check it.
    EXPECT_EQ(p.GetCurrantVehicleData(), nullptr);
    p.SetCurrentMap(3);
    EXPECT_EQ(p.GetCurrantMapData(), nullptr);
}

TEST(Player, MoneySaturatesInsteadOfOverflowing) {
    struct Case {
        int start;
        int add;
        int reduce;
        int expected;
    };
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    // Both ends clamp: kMax - 5 + 10 stops at kMax and kMin + 5 - 10 at kMin. The last case
    // reduces by kMin, whose negation does not fit an int, although the true result -1 +
    // 2147483648 = 2147483647 does. Negating the argument first would go wrong there.
    for (const Case c : {Case{kMax - 5, 10, 0, kMax}, Case{kMin + 5, 0, 10, kMin}, Case{100, 0, 300, -200},
                         Case{0, kMin, 1, kMin}, Case{-1, 0, kMin, kMax}}) {
        Player p;
        p.AddMoney(c.start);
        p.AddMoney(c.add);
        p.ReduceMoney(c.reduce);
        EXPECT_EQ(p.GetCurrentPlayerMoney(), c.expected) << c.start << " + " << c.add << " - " << c.reduce;
    }
}

TEST(Player, ResetKeepsFirstVehicleAndMapAndSelection) {
    Player p = sampleProfile();
    p.AddToPlayerMapList(Map("Hills", 2, 9000, "Map2"));
    p.ResetPlayer();
    // A fixed amount that replaces the balance; the 1500 from before is not added to it.
    EXPECT_EQ(p.GetCurrentPlayerMoney(), 30000);
    ASSERT_EQ(p.GetPlayerVehicleList().size(), 1u);
    EXPECT_EQ(p.GetPlayerVehicleList()[0].GetVehicleId(), 1);
    EXPECT_EQ(p.GetPlayerMapList().size(), 1u);
    // The selected id is not adjusted: it stays 2 although only vehicle 1 is left.
    EXPECT_EQ(p.GetCurrentVehicle(), 2);
}

TEST(Records, MapKeepsNameAndCodeNameApartAndVehicleStartsAtLevelOne) {
    // The two names differ, so swapping the first and last arguments would be caught.
    const Map m("Harbour Town", 3, 12000, "Map3");
    EXPECT_EQ(m.GetMapName(), "Harbour Town");
    EXPECT_EQ(m.GetMapCodeName(), "Map3");
    EXPECT_EQ(m.MapToString(), R"({"MapName":"Harbour Town","MapCodeName":"Map3","MapId":3,"Cost":12000})");
    const Vehicle v("Bus", 4, 9, 999, 888, 777, 60, 70);
    EXPECT_EQ(v.GetVehicleEngineLevel(), 1);
    EXPECT_EQ(v.GetVehicleBrakesLevel(), 1);
    EXPECT_EQ(v.GetVehicleHandlingLevel(), 1);
    EXPECT_EQ(v.GetVehicleUpdateCost(), 5000);
}

TEST(JsonHelper, WrapsArraysInItems) {
    // The list is wrapped in an object under "Items", also when it is empty.
    EXPECT_EQ(JsonHelper::ToJson(std::vector<Map>{}), R"({"Items":[]})");
    auto empty = JsonHelper::FromJson<Map>(R"({"Items":[]})");
    ASSERT_TRUE(empty.ok());
    EXPECT_TRUE(empty->empty());
    const std::vector<Map> maps{Map("A", 1, 0, "MapA"), Map("B", 2, 5, "MapB")};
    auto back = JsonHelper::FromJson<Map>(JsonHelper::ToJson(maps, true));
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(*back, maps);
    // An object where the list belongs is an error, not an empty list.
    EXPECT_FALSE(JsonHelper::FromJson<Map>(R"({"Items":{}})").ok());
}

}  // namespace
}  // namespace Veltra
