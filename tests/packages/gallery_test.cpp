/*
 * Drives the gallery picker by hand: pickImage opens it unless permission is denied, answer()
 * closes it with a path or a cancellation, and the callback from recorder notes the outcome in
 * answers. The picker's state lives outside the fixture, so it is reset before and after each
 * test; otherwise an open pick would leak into the next one.
 */
#include "packages/gallery.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/world.h"
#include "support/log_capture.h"

namespace ve {
namespace {

using gallery::Permission;

class GalleryTest : public ::testing::Test {
protected:
    GalleryTest() { packages::gallery::reset(); }
    ~GalleryTest() override { packages::gallery::reset(); }

    // The label tells which request was answered, and a missing path is written as "cancel". The
    // callback captures this, so it must not run once the fixture is gone.
    gallery::PickCallback recorder(const std::string& who) {
        return [this, who](std::optional<std::string> path) { answers.push_back(who + ":" + path.value_or("cancel")); };
    }

    detail::World world;
    std::vector<std::string> answers;
};

TEST_F(GalleryTest, OneRequestAtATimeAnsweredOnce) {
    test::LogCapture log;
    EXPECT_EQ(gallery::pickImage(recorder("first"), "", "image/*"), Permission::Granted);
    EXPECT_TRUE(gallery::isPicking());
    // A second tap while the player is still choosing opens nothing and is never answered.
    gallery::pickImage(recorder("second"), "", "image/*");
    EXPECT_TRUE(log.contains(LogKind::Warning, "The gallery is already open; this second request is ignored"));

    EXPECT_TRUE(packages::gallery::answer("/photos/a.jpg").ok());
    EXPECT_FALSE(gallery::isPicking());
    EXPECT_FALSE(packages::gallery::answer(std::nullopt).ok());
    // Comparing the whole list also shows that "second" never got a call.
    EXPECT_EQ(answers, (std::vector<std::string>{"first:/photos/a.jpg"}));

    gallery::pickImage(recorder("third"), "", "image/*");
    EXPECT_TRUE(packages::gallery::answer(std::nullopt).ok());
    EXPECT_EQ(answers.back(), "third:cancel");
}

TEST_F(GalleryTest, PermissionDecidesWhetherAPickerOpens) {
    const struct {
        Permission permission;
        bool opens;
    } cases[] = {{Permission::Granted, true}, {Permission::ShouldAsk, true}, {Permission::Denied, false}};
    for (const auto& c : cases) {
        // Granted and ShouldAsk leave a picker open, and a pick made on top of it would be
        // ignored, so each case starts clean.
        packages::gallery::reset();
        packages::gallery::setNextPermission(c.permission);
        EXPECT_EQ(gallery::pickImage(recorder("x"), "", "image/*"), c.permission);
        EXPECT_EQ(gallery::isPicking(), c.opens) << gallery::permissionName(c.permission);
    }
}

TEST_F(GalleryTest, ACallbackMayOpenTheNextPick) {
    int opened = 0;
    packages::gallery::onOpened([&] { ++opened; });
    // The outer pick must already count as closed when its callback runs, or the nested request
    // would be refused as a second one. Two openings and a picker still open show that it was
    // accepted.
    gallery::pickImage(
        [&](std::optional<std::string>) { gallery::pickImage(recorder("again"), "", "image/*"); }, "", "image/*");
    ASSERT_TRUE(packages::gallery::answer("a.png").ok());
    EXPECT_TRUE(gallery::isPicking());
    EXPECT_EQ(opened, 2);
}

}  // namespace
}  // namespace ve
