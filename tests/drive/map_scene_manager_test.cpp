/*
 * Checks what loading the map does to the player's bus, interface, log, liveries and saved money,
 * and how stands and showrooms behave in that map. Most tests prepare files or extra objects, load
 * through the fixture, then compare the manager's results with the scene references the fixture
 * filled. Livery files and profile changes have to be in place before the load, because they are
 * read during it. Log expectations list every plain message in order, so a new one in the load
 * path changes several tests.
 */
#include "drive/map_scene_manager.h"

#include <gtest/gtest.h>

#include "platform/files.h"


#include "drive/drive_fixture.h"

namespace Veltra::drivetest {
namespace {

using ve::LogKind;

// Each pixel holds its own coordinates, so a picture that was scaled, flipped or shifted no longer
// compares equal. The values wrap at 256: column 300 stores 44.
ve::Texture gradient(int width, int height) {
    ve::Texture t(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            t.at(x, y) = {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 7, 255};
        }
    }
    return t;
}

// A failed assertion here returns to the test, which goes on without the file but is already
// marked as failed.
void writePng(const std::string& path, const ve::Texture& texture) {
    auto bytes = ve::encodePng(texture);
    ASSERT_TRUE(bytes.ok());
    ASSERT_TRUE(ve::files::writeAllBytes(path, *bytes).ok());
}

using MapSceneManagerTest = DriveTest;

TEST_F(MapSceneManagerTest, SpawnsTheProfilesVehicleAtTheSpawnPointAndBindsEveryPackageToIt) {
    loadMap();
    ve::SceneObject* bus = manager->GetPlayerVehicle();
    ASSERT_NE(bus, nullptr);
    EXPECT_EQ(bus->getComponent<VehicleData>()->GetVehicleId(), 2);
    EXPECT_FALSE(bus->isTemplate());
    // The bus must not hang under the spawn point, which is removed soon after and would take the
    // bus with it.
    EXPECT_EQ(bus->parent(), nullptr);
    expectSamePose(*bus, *spawnPoint);
    EXPECT_TRUE(bus->getComponent<ve::VehicleController>()->isActiveAndEnabled());

    EXPECT_EQ(controls->controller(), bus->getComponent<ve::VehicleController>());
    EXPECT_EQ(dashboard->boundVehicle(), bus);
    EXPECT_EQ(minimap->target(), bus);
    EXPECT_EQ(traffic->followTarget(), bus);
    EXPECT_EQ(MapSceneManager::Instance(), manager.get());
    ASSERT_NE(manager->getPlayer(), nullptr);
    EXPECT_EQ(manager->getPlayer()->GetCurrentPlayerMoney(), 100);
}

// Notes in each frame's update whether the watched object is still there.
class Watcher : public ve::Component {
public:
    ve::ObjectRef watched;
    std::vector<bool> seen;

protected:
    // The reference turns false once the object has been removed, so `seen` gets one entry per
    // frame.
    void update() override { seen.push_back(static_cast<bool>(watched)); }
};

TEST_F(MapSceneManagerTest, SpawnPointStaysThroughTheSpawnFrameAndIsGoneFromTheNext) {
    Watcher* watcher = nullptr;
    // Set directly, because loadMap would overwrite it and would also load outside a frame. The
    // spawn point already exists when this runs, since extra objects are built last.
    extraBuild = [&] {
        watcher = world->createObject("Watcher")->addComponent<Watcher>();
        watcher->watched = spawnPoint;
    };
    // The way the game arrives: a scene change asked for in one frame is built at its end, and
    // the new scene's first frame is the next one.
    world->loadScene("Map1");
    world->frame(kFrame);
    ASSERT_EQ(world->activeSceneName(), "Map1");
    ASSERT_NE(manager->GetPlayerVehicle(), nullptr);

    run(2);
    // Exactly two entries: the watcher did not update in the frame that built the scene, it saw
    // the point in the first frame after that and missed it in the second.
    EXPECT_EQ(watcher->seen, (std::vector<bool>{true, false}));
    EXPECT_FALSE(spawnPoint);
    EXPECT_NE(manager->GetPlayerVehicle(), nullptr);
}

TEST_F(MapSceneManagerTest, SecondManagerRemovesItselfAndTheFirstStaysInCharge) {
    loadMap();
    ve::SceneObject* first = manager->GetPlayerVehicle();
    const std::size_t objectsBefore = world->objectCount();
    log.entries.clear();

    ve::Ref<MapSceneManager> second;
    ve::ObjectRef otherSpawn;
    // The second manager gets a spawn point, catalogue and interface of its own, so its holding
    // back can't be put down to missing fields.
    build([&] {
        otherSpawn = place("OtherSpawn", {50.0f, 0.0f, 50.0f});
        second = world->createObject("SecondManager")->addComponent<MapSceneManager>();
        authoring.name("OtherSpawn", otherSpawn.get());
        authoring.set(*second, "spawnPoint", "OtherSpawn");
        authoring.set(*second, "vehicleListSO", "vehicles");
        authoring.set(*second, "demoUICanves", "UI");
        authoring.set(*second, "MiniMap", "Minimap");
    });
    // Only the data directory is logged. A profile line would show that the second manager had
    // gone on to load the player.
    EXPECT_EQ(plainMessages(), std::vector<std::string>{dir.path()});
    EXPECT_TRUE(second->object().removalPending());
    EXPECT_EQ(MapSceneManager::Instance(), manager.get());
    EXPECT_EQ(second->GetPlayerVehicle(), nullptr);
    // The two are OtherSpawn and SecondManager, which still counts because its removal is only
    // pending.
    EXPECT_EQ(world->objectCount(), objectsBefore + 2) << "no second vehicle";
    EXPECT_FALSE(otherSpawn->removalPending());
    EXPECT_EQ(dashboard->boundVehicle(), first);
    EXPECT_EQ(minimap->target(), first);

    run(1);
    // The frame carried out the pending removal, which must not clear the instance held by the
    // first manager.
    EXPECT_FALSE(second);
    EXPECT_EQ(MapSceneManager::Instance(), manager.get());
}

TEST_F(MapSceneManagerTest, WithoutLiveryFilesTheLogReadsDataDirectoryProfileAndTwoMisses) {
    loadMap();
    const Player expected = *savedProfile();
    // The body's miss is logged without its path, while the sticker's path is logged before its
    // miss. That gives five lines and not six.
    EXPECT_EQ(plainMessages(), (std::vector<std::string>{dir.path(), expected.PlayerToString(), "file not found",
                                                         dir.path() + "/sticker_texture_2.png", "file not found"}));
    EXPECT_EQ(bodyMat->mainTexture(), nullptr);
    EXPECT_EQ(stickerMat->mainTexture(), nullptr);
}

TEST_F(MapSceneManagerTest, LiveryImagesAreAppliedAtTheirOwnSize) {
    // Sizes that differ in scale and proportion, so a fixed texture size or a mix-up of the two
    // files would show.
    const ve::Texture body = gradient(1024, 512);
    const ve::Texture sticker = gradient(3, 2);
    writePng((dir / "body_texture_2.png"), body);
    writePng((dir / "sticker_texture_2.png"), sticker);
    // Another bus's livery is not this one's.
    writePng((dir / "body_texture_1.png"), gradient(4, 4));
    loadMap();

    ASSERT_NE(bodyMat->mainTexture(), nullptr);
    EXPECT_EQ(bodyMat->mainTexture()->width(), 1024);
    EXPECT_EQ(bodyMat->mainTexture()->height(), 512);
    EXPECT_TRUE(*bodyMat->mainTexture() == body);
    ASSERT_NE(stickerMat->mainTexture(), nullptr);
    EXPECT_TRUE(*stickerMat->mainTexture() == sticker);
    // With both files found, the body adds no line at all and the sticker only its path.
    EXPECT_EQ(plainMessages(), (std::vector<std::string>{dir.path(), savedProfile()->PlayerToString(),
                                                         dir.path() + "/sticker_texture_2.png"}));
}

TEST_F(MapSceneManagerTest, LiveryFileThatIsNoImageCountsAsMissing) {
    // The file exists but can't be decoded. It must leave the material without a texture, log the
    // same message as a missing file, and not keep the sticker from loading.
    ASSERT_TRUE(ve::files::writeAllBytes((dir / "body_texture_2.png"), std::string_view("not a picture")).ok());
    writePng((dir / "sticker_texture_2.png"), gradient(8, 8));
    loadMap();

    EXPECT_EQ(bodyMat->mainTexture(), nullptr);
    ASSERT_NE(stickerMat->mainTexture(), nullptr);
    EXPECT_EQ(stickerMat->mainTexture()->width(), 8);
    EXPECT_EQ(plainMessages(), (std::vector<std::string>{dir.path(), savedProfile()->PlayerToString(),
                                                         "file not found", dir.path() + "/sticker_texture_2.png"}));
}

TEST_F(MapSceneManagerTest, MoneyChangesAreSavedAndShownWithoutABoundCheck) {
    loadMap();
    run(3);
    EXPECT_EQ(moneyText->text(), "Money") << "the label waits for the first change";

    manager->AddMoneyToPlayer(50);
    EXPECT_EQ(moneyText->text(), "150");
    EXPECT_EQ(savedProfile()->GetCurrentPlayerMoney(), 150);

    // There is no floor at zero: 150 - 350 gives -200, and the label, the file and the player in
    // memory must all agree on it.
    manager->ReduceMoneyFromPlayer(350);
    EXPECT_EQ(moneyText->text(), "-200");
    EXPECT_EQ(savedProfile()->GetCurrentPlayerMoney(), -200);
    EXPECT_EQ(manager->getPlayer()->GetCurrentPlayerMoney(), -200);
}

// A full disk in the middle of a drive: the player is told at once, the last good file stays, and
// the next change saves everything earned so far.
TEST_F(MapSceneManagerTest, AFailedSaveIsToldOnScreenAndTheNextChangeTriesAgain) {
    loadMap();
    run(1);
    EXPECT_FALSE(saveProblem->activeSelf());
    {
        // Writes fail until the closing brace; after that they work again, which the last change
        // relies on.
        ve::files::testing::ScopedInterruptedWrites fullDisk(10);
        manager->AddMoneyToPlayer(50);
        EXPECT_TRUE(saveProblem->activeSelf());
        // The file still holds the amount SetUp saved, so the failed write did not damage it.
        EXPECT_EQ(savedProfile()->GetCurrentPlayerMoney(), 100);
        manager->AddMoneyToPlayer(25);
        EXPECT_TRUE(saveProblem->activeSelf());
    }
    manager->AddMoneyToPlayer(5);
    EXPECT_FALSE(saveProblem->activeSelf());
    // 100 + 50 + 25 + 5: the two amounts that could not be saved stayed with the player in memory
    // and went out with the third.
    EXPECT_EQ(savedProfile()->GetCurrentPlayerMoney(), 180);
}

// Each case is a tag and whether a vehicle with that tag should bring up the panel.
class StandTagTest : public DriveTest, public ::testing::WithParamInterface<std::pair<const char*, bool>> {};

TEST_P(StandTagTest, StandPanelShowsOnlyForTheVehicle) {
    const auto [tag, shows] = GetParam();
    loadMap();
    build([&] {
        // Thirty units from the spawn point, so the player's own bus is not inside the trigger.
        ve::SceneObject* stand = place("Stand", {0.0f, 0.0f, 30.0f});
        auto* trigger = stand->addComponent<ve::BoxCollider>();
        trigger->setTrigger(true);
        trigger->setSize({4.0f, 1.0f, 4.0f});
        stand->addComponent<StandChecker>();
    });
    // Across the stand, back out, and in a second time.
    ve::SceneObject* car = addCar("Car", tag, {-10.0f, 0.0f, 30.0f}, {20.0f, 0.0f, 0.0f});
    // At 20 units a second for 1.2 s the car goes from x = -10 to about 14, right through the
    // trigger between -2 and 2.
    run(60);
    EXPECT_EQ(standPanel->activeSelf(), shows);
    car->getComponent<ve::Rigidbody>()->setVelocity({-20.0f, 0.0f, 0.0f});
    run(60);
    // The car has left the stand twice by now, so this also checks that leaving does not hide the
    // panel.
    EXPECT_EQ(standPanel->activeSelf(), shows);
}

INSTANTIATE_TEST_SUITE_P(Tags, StandTagTest,
                         ::testing::Values(std::pair{"Vehicle", true}, std::pair{"Traffic", false},
                                           std::pair{"Untagged", false}));

TEST_F(MapSceneManagerTest, SpawnerFillsItselfWithQuietCopiesOfEveryCatalogueVehicle) {
    loadMap();
    ve::SceneObject* spawner = nullptr;
    build([&] {
        spawner = place("Showroom", {5.0f, 1.0f, -3.0f}, 45.0f);
        authoring.set(*spawner->addComponent<VehicleSpawner>(), "vehicleListSO", "vehicles");
    });

    ASSERT_EQ(spawner->childCount(), 2u);
    // The copies must follow the catalogue's order, since the ids are checked as index + 1.
    for (std::size_t i = 0; i < 2; ++i) {
        ve::SceneObject* copy = spawner->child(i);
        SCOPED_TRACE(copy->name());
        EXPECT_EQ(copy->getComponent<VehicleData>()->GetVehicleId(), static_cast<int>(i) + 1);
        EXPECT_FALSE(copy->isTemplate());
        expectSamePose(*copy, *spawner);
        // All copies stand at the same pose, so live colliders would overlap.
        EXPECT_FALSE(copy->getComponent<ve::BoxCollider>()->enabled());
        EXPECT_FALSE(copy->getComponent<ve::BoxCollider>()->inPhysics());
        EXPECT_FALSE(copy->getComponent<ve::VehicleController>()->enabled());
        EXPECT_FALSE(copy->findChild("Cabin")->getComponent<ve::AudioListener>()->enabled());
        // The body itself stays enabled; only the collider, the controller and the listener are
        // switched off.
        EXPECT_TRUE(copy->getComponent<ve::Rigidbody>()->enabled());
    }
    // The catalogue itself is left as authored.
    const ve::SceneObject& original = *vehicles->VehicleTemplates[0];
    // Switching parts off must touch the copies alone. Done on the templates, it would carry over
    // to every vehicle spawned from them later.
    EXPECT_TRUE(original.getComponent<ve::BoxCollider>()->enabled());
    EXPECT_TRUE(original.getComponent<ve::VehicleController>()->enabled());
}

}  // namespace
}  // namespace Veltra::drivetest
