#pragma once
// The mobile advertising SDK: interstitial, rewarded, rewarded-interstitial and app-open ads, the
// request configuration and the ad inspector.
//
// Threads: every callback may come on a thread of the SDK's own, never inside the call that
// caused it. A callback must not touch scene objects; hand the work to the main thread
// (platform/threads.h). Each full-screen ad answers a load with loaded or failed to load, and a
// show with failed to show, or with opening and, later, closed (a rewarded ad may earn its reward
// before or after closing). An ad on screen stays alive inside the SDK until it is closed, even
// when nothing else refers to it or it was destroyed, so its last callbacks still arrive.
//
// The SDK is a service the program installs; without one, sdk() is null.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ve::ads {

enum class TagForChildDirectedTreatment { Unspecified, False, True };

struct RequestConfiguration {
    TagForChildDirectedTreatment tagForChildDirectedTreatment = TagForChildDirectedTreatment::Unspecified;
    std::vector<std::string> testDeviceIds;
};

struct InitializationStatus {
    // Each ad source the SDK knows, and whether it is ready.
    std::vector<std::pair<std::string, bool>> adapters;
};

struct AdRequest {
    std::vector<std::string> keywords;
};

struct AdError {
    int code = 0;
    std::string message;
};

struct Reward {
    std::string type;
    double amount = 0.0;
};

struct AdValue {
    std::int64_t valueMicros = 0;
    std::string currencyCode;
};

enum class ScreenOrientation { Portrait, Landscape };

// The callbacks of one full-screen ad; any may be left empty. "opening" is the ad being
// presented, "closed" its dismissal.
struct AdCallbacks {
    std::function<void()> loaded;
    std::function<void(const AdError&)> failedToLoad;
    std::function<void()> opening;
    std::function<void()> closed;
    std::function<void()> impressionRecorded;
    std::function<void(const AdError&)> failedToShow;
    std::function<void(const AdValue&)> paid;
    std::function<void(const Reward&)> userEarnedReward;
};

// One full-screen ad. The calls are for the main thread.
class FullScreenAd {
public:
    virtual ~FullScreenAd() = default;
    // Takes effect for the calls that follow.
    virtual void setCallbacks(AdCallbacks callbacks) = 0;
    virtual void load(const AdRequest& request) = 0;
    // As of the answers the main thread has been given (a load answered on the SDK's thread but
    // not yet handed over still reads as not loaded).
    virtual bool isLoaded() const = 0;
    virtual void show() = 0;
    // An ad on screen is released once it closes; one that is not answers nothing more.
    virtual void destroy() = 0;
};

using AdHandle = std::shared_ptr<FullScreenAd>;
// A load of a format that comes as a finished ad: the ad, or the reason there is none.
using LoadCompletion = std::function<void(AdHandle ad, std::optional<AdError> error)>;

class AdsSdk {
public:
    virtual ~AdsSdk() = default;

    // An iOS-only option: pause the application while a full-screen ad is shown.
    virtual void setiOSAppPauseOnBackground(bool pause) = 0;
    virtual void setRequestConfiguration(RequestConfiguration configuration) = 0;
    virtual void initialize(std::function<void(const InitializationStatus&)> onComplete) = 0;

    virtual AdHandle createInterstitialAd(std::string adUnitId) = 0;
    virtual AdHandle createRewardedAd(std::string adUnitId) = 0;
    // The finished ad comes with no callbacks set; a rewarded-interstitial ad reports its reward
    // through userEarnedReward.
    virtual void loadRewardedInterstitialAd(std::string adUnitId, AdRequest request, LoadCompletion onLoaded) = 0;
    virtual void loadAppOpenAd(std::string adUnitId, ScreenOrientation orientation, AdRequest request,
                               LoadCompletion onLoaded) = 0;

    virtual void openAdInspector(std::function<void(std::optional<AdError>)> onClosed) = 0;
};

// The installed SDK, or null. Installed and read on the main thread.
AdsSdk* sdk();
void install(std::shared_ptr<AdsSdk> sdk);

}  // namespace ve::ads
