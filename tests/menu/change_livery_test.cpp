/*
 * Checks the path of a player's picture from the gallery to a vehicle's paint. A livery button
 * asks the gallery for a picture, the test plays the player with answer(), and the picture is then
 * stored as a file for one vehicle and layer and put on that vehicle's material. The tests also
 * cover picks that are refused, late or fail to be written, and the menu start, which reads the
 * stored files back. The gallery is shared between tests, so the fixture resets it before and
 * after each one.
 */
#include "menu/change_livery.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/livery_files.h"
#include "menu/menu_fixture.h"
#include "platform/gallery.h"
#include "packages/gallery.h"

namespace Veltra::menutest {
namespace {

using ve::LogKind;

class LiveryTest : public MenuScreensTest {
protected:
    void SetUp() override {
        MenuScreensTest::SetUp();
        ve::packages::gallery::reset();
    }
    void TearDown() override {
        ve::packages::gallery::reset();
        MenuScreensTest::TearDown();
    }

    // A PNG picture of one colour, written where the player's photos are.
    std::string picture(const std::string& name, int width, int height, ve::Rgba8 colour) {
        ve::Texture image(width, height);
        // One colour throughout, so a test can tell pictures apart by a single pixel.
        for (ve::Rgba8& p : image.pixels()) p = colour;
        const std::string path = dir.path() + "/" + name;
        auto png = ve::encodePng(image);
        EXPECT_TRUE(png.ok());
        test::writeFile(path, std::string(png->begin(), png->end()));
        return path;
    }
    // The fixture makes dir the game's data folder, so this is where the game's own code puts the
    // file.
    std::string stored(LiveryLayer layer, int id) const { return dir.path() + "/" + LiveryFileName(layer, id); }
    // Without a material, a texture or pixels this gives a default colour instead of failing, so a
    // missing livery shows up as a plain mismatch.
    static ve::Rgba8 topLeft(const std::shared_ptr<ve::Material>& material) {
        auto texture = material ? material->mainTexture() : nullptr;
        return texture && !texture->empty() ? texture->at(0, 0) : ve::Rgba8{};
    }

    // The self-closing window that tells the player about a picture, or null.
    static ToastModalWindow* toast() {
        // Looks at the top window only: a toast with another window above it counts as none.
        ve::SceneObject* top = ve::ui::topModal();
        return top ? top->getComponent<ToastModalWindow>() : nullptr;
    }

    const ve::Rgba8 red{200, 20, 20, 255};
    const ve::Rgba8 blue{20, 20, 200, 255};
};

TEST_F(LiveryTest, APickedBodyIsStoredForTheShownVehicleAndPaintedAtOnce) {
    // The profile must be on disk before startMenu(), because the menu reads it as it starts.
    plant(profile(9000, {1, 2}));
    startMenu();
    handler->OnShopNextClicked();  // vehicle 2 shown
    livery->HandleBodyLiveryBtnClick();
    EXPECT_TRUE(log.contains(LogKind::Log, "Permission result: Granted"));
    ASSERT_TRUE(ve::packages::gallery::answer(picture("red.png", 12, 6, red)).ok());

    EXPECT_TRUE(std::filesystem::exists(stored(LiveryLayer::Body, 2)));
    // Vehicle ids count from 1 and the material lists from 0, so vehicle 2 is at index 1.
    EXPECT_EQ(topLeft(bodyMats[1]), red);
    EXPECT_EQ(bodyMats[1]->mainTexture()->width(), 12);
    EXPECT_EQ(stickerMats[1]->mainTexture(), nullptr) << "the sticker is untouched";
    EXPECT_EQ(bodyMats[0]->mainTexture(), nullptr);

    // Picking again for the same vehicle and layer replaces the file.
    livery->HandleBodyLiveryBtnClick();
    // A size other than the first picture's, so the width of 4 read back below proves that the
    // file itself was replaced.
    ASSERT_TRUE(ve::packages::gallery::answer(picture("blue.png", 4, 4, blue)).ok());
    EXPECT_EQ(topLeft(bodyMats[1]), blue);
    auto again = ReadLivery(stored(LiveryLayer::Body, 2));
    ASSERT_TRUE(again.ok());
    EXPECT_EQ((*again)->width(), 4);
}

TEST_F(LiveryTest, CancelledOrUnloadablePicksStoreNothing) {
    startMenu();
    livery->HandleStickerLiveryBtnClick();
    // An empty answer is the player closing the gallery without a choice.
    ASSERT_TRUE(ve::packages::gallery::answer(std::nullopt).ok());
    // startMenu() clears the log, so the whole list can be compared: a cancelled pick adds no
    // message of its own.
    EXPECT_EQ(log.entries, (std::vector<test::LogEntry>{{LogKind::Log, "Permission result: Granted"}}));

    // The name says JPEG but the content is text; the content decides.
    const std::string notAnImage = dir.path() + "/notes.jpg";
    test::writeFile(notAnImage, "not a picture");
    livery->HandleStickerLiveryBtnClick();
    ASSERT_TRUE(ve::packages::gallery::answer(notAnImage).ok());
    EXPECT_TRUE(log.contains(LogKind::Log, "Couldn't load texture from " + notAnImage));
    EXPECT_FALSE(std::filesystem::exists(stored(LiveryLayer::Sticker, 1)));
    ASSERT_NE(toast(), nullptr);
    EXPECT_EQ(toast()->modalHeader(), "Picture not used");
    EXPECT_EQ(toast()->modalBody(),
              "The picture " + notAnImage + " could not be used: the file is neither a JPEG nor a PNG image.");
    // That is 420 frames of 1/60 second, seven seconds in all.
    frames(6 * 60 + 60);  // it goes by itself
    EXPECT_EQ(toast(), nullptr);

    // With permission denied no picker opens, and the state is still logged.
    ve::packages::gallery::setNextPermission(ve::gallery::Permission::Denied);
    livery->HandleBodyLiveryBtnClick();
    EXPECT_TRUE(log.contains(LogKind::Log, "Permission result: Denied"));
    EXPECT_FALSE(ve::gallery::isPicking());
}

TEST_F(LiveryTest, ALatePickGoesToTheVehicleItWasAskedForOrNowhere) {
    plant(profile(9000, {1, 2}));
    startMenu();
    livery->HandleBodyLiveryBtnClick();  // for vehicle 1
    // The vehicle is settled when the gallery opens, not when the answer comes, so vehicle 1 gets
    // the paint although vehicle 2 is shown by then.
    handler->OnShopNextClicked();        // the player pages on while choosing
    ASSERT_TRUE(ve::packages::gallery::answer(picture("red.png", 2, 2, red)).ok());
    EXPECT_TRUE(std::filesystem::exists(stored(LiveryLayer::Body, 1)));
    EXPECT_FALSE(std::filesystem::exists(stored(LiveryLayer::Body, 2)));
    EXPECT_EQ(topLeft(bodyMats[0]), red);
    EXPECT_EQ(bodyMats[1]->mainTexture(), nullptr);

    // The menu ends while the gallery is open: the answer has nowhere to go.
    livery->HandleStickerLiveryBtnClick();
    // The frame that follows carries out the scene change, so the menu's objects are gone before
    // the answer arrives.
    world->loadScene("Map1");
    frames();
    ASSERT_TRUE(ve::packages::gallery::answer(picture("blue.png", 2, 2, blue)).ok());
    EXPECT_FALSE(std::filesystem::exists(stored(LiveryLayer::Sticker, 1)));
}

TEST_F(LiveryTest, AFailedWriteKeepsTheOldFileAndTheMaterial) {
    startMenu();
    livery->HandleBodyLiveryBtnClick();
    ASSERT_TRUE(ve::packages::gallery::answer(picture("red.png", 3, 3, red)).ok());
    const std::string before = test::readFile(stored(LiveryLayer::Body, 1));

    livery->HandleBodyLiveryBtnClick();
    {
        // Interrupts writing only while the answer is handled, so the red picture before it was
        // stored normally.
        ve::files::testing::ScopedInterruptedWrites fullDisk(10);
        ASSERT_TRUE(ve::packages::gallery::answer(picture("blue.png", 3, 3, blue)).ok());
    }
    EXPECT_TRUE(log.containsPrefix(LogKind::Error, "Couldn't store the livery at " + stored(LiveryLayer::Body, 1)));
    ASSERT_NE(toast(), nullptr);
    EXPECT_EQ(toast()->modalHeader(), "Picture not stored");
    // Position 0 means the text begins with this sentence; what follows, the detail of the failed
    // write, is left open.
    EXPECT_EQ(toast()->modalBody().find("The picture could not be stored, so the bus keeps its paint: cannot write"), 0u)
        << toast()->modalBody();
    // The file and the material must agree after the failure: both still red, neither half
    // changed.
    EXPECT_EQ(test::readFile(stored(LiveryLayer::Body, 1)), before);
    EXPECT_EQ(topLeft(bodyMats[0]), red);
}

TEST_F(LiveryTest, TheMenuStartAppliesStoredLiveriesAndTheyOutliveAReset) {
    // No files: one "file not found" per vehicle, from the sticker pass only.
    startMenu();
    // Loaded directly instead of through startMenu(), which would clear the messages counted
    // below.
    world->loadSceneNow("MenuScene");
    world->frame(1.0 / 60);
    const test::LogEntry notFound{LogKind::Log, "file not found"};
    EXPECT_EQ(std::count(log.entries.begin(), log.entries.end(), notFound), 3);

    // Vehicle 3's body, vehicle 1's sticker, and a sticker file that is not an image.
    auto write = [&](LiveryLayer layer, int id, ve::Rgba8 colour) {
        ve::Texture image(2, 2);
        for (ve::Rgba8& p : image.pixels()) p = colour;
        ASSERT_TRUE(StoreLivery(stored(layer, id), image).ok());
    };
    write(LiveryLayer::Body, 3, red);
    write(LiveryLayer::Sticker, 1, blue);
    test::writeFile(stored(LiveryLayer::Sticker, 2), "garbage");
    // The reset concerns the profile; the livery files written above must still be there for the
    // next menu start.
    handler->ResetPlayerData();
    log.entries.clear();
    world->loadSceneNow("MenuScene");
    world->frame(1.0 / 60);

    EXPECT_EQ(topLeft(bodyMats[2]), red);
    EXPECT_EQ(topLeft(stickerMats[0]), blue);
    EXPECT_EQ(stickerMats[1]->mainTexture(), nullptr) << "a file that is no image counts as missing";
    EXPECT_EQ(bodyMats[0]->mainTexture(), nullptr);
    // Vehicle 1 has its sticker now. Vehicle 2's unreadable file and vehicle 3's missing one give
    // one message each, while the missing bodies of vehicles 1 and 2 give none.
    EXPECT_EQ(std::count(log.entries.begin(), log.entries.end(), notFound), 2);
}

}  // namespace
}  // namespace Veltra::menutest
