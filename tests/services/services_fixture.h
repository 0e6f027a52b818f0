#pragma once
// Shared pieces of the advertising, review and push tests: a fresh world whose content folder is
// the game's own (for its settings), the simulated packages installed, a component that writes
// down every advertising event it hears, and hand-driven frames.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game_types.h"
#include "engine/content/content.h"
#include "engine/content/store.h"
#include "engine/world.h"
#include "platform/ads.h"
#include "platform/scene.h"
#include "packages/ad_network.h"
#include "services/google_admob_controller.h"
#include "support/log_capture.h"

namespace Veltra::servicestest {

using Lines = std::vector<std::string>;

// Listens to the six events and writes "<event> <argument>" for each.
class AdEventLog : public ve::Component {
public:
    Lines lines;
    Lines take() {
        Lines out;
        out.swap(lines);
        return out;
    }

protected:
    void onEnable() override {
        GoogleAdMobController::OnAdLoadedEvent.add(this, &AdEventLog::Loaded);
        GoogleAdMobController::OnAdFailedToLoadEvent.add(this, &AdEventLog::FailedToLoad);
        GoogleAdMobController::OnAdOpeningEvent.add(this, &AdEventLog::Opening);
        GoogleAdMobController::OnAdFailedToShowEvent.add(this, &AdEventLog::FailedToShow);
        GoogleAdMobController::OnUserEarnedRewardEvent.add(this, &AdEventLog::Earned);
        GoogleAdMobController::OnAdClosedEvent.add(this, &AdEventLog::Closed);
    }

private:
    void write(const char* what, AdEventType type) { lines.push_back(std::string(what) + " " + AdEventTypeName(type)); }
    void Loaded(AdEventType t) { write("Loaded", t); }
    void FailedToLoad(AdEventType t) { write("FailedToLoad", t); }
    void Opening(AdEventType t) { write("Opening", t); }
    void FailedToShow(AdEventType t) { write("FailedToShow", t); }
    void Earned(AdEventType t) { write("Earned", t); }
    void Closed(AdEventType t) { write("Closed", t); }
};

class ServicesTest : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 60.0;

    ServicesTest() {
        registerGameTypes();
        ve::content::store(world).setDirectory(VELTRA_TEST_CONTENT);
        network = std::make_shared<ve::packages::SimulatedAdNetwork>();
        ve::ads::install(network);
        events = world.createObject("EventLog")->addComponent<AdEventLog>();
    }
    ~ServicesTest() override { ve::ads::install(nullptr); }

    void frames(int count = 1) {
        for (int i = 0; i < count; ++i) world.frame(kFrame);
    }

    // A controller that has started, initialised and loaded its first two ads.
    GoogleAdMobController* startedController() {
        auto* controller = world.createObject("Ads")->addComponent<GoogleAdMobController>();
        frames(3);
        events->take();
        return controller;
    }

    test::LogCapture log;
    ve::Engine world;
    std::shared_ptr<ve::packages::SimulatedAdNetwork> network;
    AdEventLog* events = nullptr;
};

}  // namespace Veltra::servicestest
