#pragma once
// The simulated advertising network behind platform/ads.h. It answers on a worker thread of its
// own, as a real SDK does, and the way it answers is set from outside (the headless runner's
// `ads` command, the window's ad card, tests):
//   Fill    loads fill; a show opens and closes at once (a rewarded ad earns its reward)
//   NoFill  loads fail with "No fill."
//   Fail    loads fill; shows fail
//   Skip    loads fill; a show opens and closes without a reward
//   Hold    loads fill; a show opens and stays on screen until finish() ends it
// The way of answering is taken when a request is made, so a change applies to later requests.
// Only one full-screen ad is on screen at a time: a show while one is up fails; so does the show
// of an ad that has not loaded, was shown already, or was destroyed.
//
// Everything here is for the main thread except what the worker runs. The worker and the main
// thread share nothing but the job queue and the world's posted work: the main thread's picture
// of the network (loaded ads, the ad on screen) changes only through work the worker posts, so
// it is the same on every run.

#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "platform/ads.h"
#include "platform/result.h"

namespace ve::packages {

enum class AdFill { Fill, NoFill, Fail, Skip, Hold };
enum class AdEnding { Reward, Skip };

const char* adFillName(AdFill fill);
std::optional<AdFill> adFillFromName(std::string_view name);

class SimulatedAdNetwork final : public ads::AdsSdk {
public:
    // Needs a world: its answers reach the main thread through the world's posted work.
    SimulatedAdNetwork();
    ~SimulatedAdNetwork() override;
    SimulatedAdNetwork(const SimulatedAdNetwork&) = delete;
    SimulatedAdNetwork& operator=(const SimulatedAdNetwork&) = delete;

    void setFill(AdFill fill);
    AdFill fill() const;
    // Whether a rewarded ad that ends with its reward reports the reward before it closes.
    void setRewardBeforeClose(bool rewardFirst);

    struct OnScreen {
        std::string format;  // "interstitial", "rewarded", "rewardedInterstitial", "appOpen"
        std::string adUnitId;
        bool rewarded = false;
        bool ending = false;  // finish() was asked and the answer is on its way
    };
    // The ad on screen as the main thread knows it.
    std::optional<OnScreen> onScreen() const;
    // Ends the ad on screen (a held one, or one a player closes): with its reward, or skipped. An
    // error when no ad is on screen or it is already ending.
    Result<void> finish(AdEnding ending);

    // Configuration, counts and the ad on screen, for the runner's `ads state`.
    nlohmann::ordered_json state() const;
    // Returns once the worker has answered everything it was asked.
    void waitIdle();

    // The installed SDK when it is this simulation, else null.
    static SimulatedAdNetwork* installed();

    // ---- ads::AdsSdk ----
    void setiOSAppPauseOnBackground(bool pause) override;
    void setRequestConfiguration(ads::RequestConfiguration configuration) override;
    void initialize(std::function<void(const ads::InitializationStatus&)> onComplete) override;
    ads::AdHandle createInterstitialAd(std::string adUnitId) override;
    ads::AdHandle createRewardedAd(std::string adUnitId) override;
    void loadRewardedInterstitialAd(std::string adUnitId, ads::AdRequest request,
                                    ads::LoadCompletion onLoaded) override;
    void loadAppOpenAd(std::string adUnitId, ads::ScreenOrientation orientation, ads::AdRequest request,
                       ads::LoadCompletion onLoaded) override;
    void openAdInspector(std::function<void(std::optional<ads::AdError>)> onClosed) override;

    struct Impl;

private:
    std::shared_ptr<Impl> impl_;
};

}  // namespace ve::packages
