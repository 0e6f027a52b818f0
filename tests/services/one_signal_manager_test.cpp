/*
 * Checks that a component starts the push service with the app id from the settings, using a
 * simulated service that counts its initialise calls. The service is installed before the
 * component is created and uninstalled at the end of each test, because it is held outside the
 * test's world.
 */
#include "services/one_signal_manager.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/push.h"
#include "packages/push_service.h"
#include <filesystem>
#include <fstream>

#include "services_fixture.h"
#include "support/temp_dir.h"

namespace Veltra::servicestest {
namespace {

using PushStartUp = ServicesTest;

TEST_F(PushStartUp, StartsThePushServiceWithTheAuthoredAppIdEachTimeItsSceneStarts) {
    auto push = std::make_shared<ve::packages::SimulatedPushService>();
    ve::push::install(push);
    world.createObject("OneSignalManager")->addComponent<OneSignalManager>();
    // A second object stands for the scene starting again. There is no single-instance rule here,
    // so both initialise and the count is 2.
    world.createObject("OneSignalManager")->addComponent<OneSignalManager>();
    frames(2);
    const auto state = push->state();
    EXPECT_EQ(state["initialised"], true);
    EXPECT_EQ(state["appId"], "3f7c2a91-5b4e-4d08-9e6a-1c2b8d4f7a30");
    EXPECT_EQ(state["initializeCalls"], 2);
    EXPECT_TRUE(log.entries.empty()) << "nothing is logged";
    ve::push::install(nullptr);
}

TEST_F(PushStartUp, BrokenSettingsAreReportedAndStartNothing) {
    test::TempDir content;
    std::filesystem::create_directories(content.path() + "/settings");
    std::ofstream(content.path() + "/settings/push.json") << R"({"appID": "3f7c2a91-5b4e-4d08-9e6a-1c2b8d4f7a30"})";
    ve::content::store(world).setDirectory(content.path());
    auto push = std::make_shared<ve::packages::SimulatedPushService>();
    ve::push::install(push);
    world.createObject("OneSignalManager")->addComponent<OneSignalManager>();
    frames(2);
    // The misspelt key stops the start before the service is called at all.
    EXPECT_EQ(push->state()["initializeCalls"], 0);
    EXPECT_TRUE(log.containsPrefix(ve::LogKind::Error, "The push service is not started: settings/push.json: unknown key"));
    ve::push::install(nullptr);
}

}  // namespace
}  // namespace Veltra::servicestest
