#pragma once
// The game's one owner of the advertising SDK. It lives from the first scene that has it to the
// end of the run, keeps one interstitial and one rewarded ad loaded, shows them when asked, and
// turns the SDK's callbacks into six events that carry the purpose of the rewarded ad.
//
// The SDK answers on a thread of its own; every callback's work is posted to the main thread, so
// the controller's fields change, and its events are raised, on the main thread only.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/ads.h"
#include "platform/events.h"
#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/result.h"
#include "platform/threads.h"
#include "platform/widgets.h"
#include "services/ad_event_type.h"

// The identifiers of the settings file "ads" (content/settings/ads.json).
struct AdSettings {
    std::string interstitialAdUnitId;
    std::string rewardedAdUnitId;
    std::string rewardedInterstitialAdUnitId;
    std::string appOpenAdUnitId;
    std::vector<std::string> testDeviceIds;
    std::string requestKeyword;

    static ve::Result<AdSettings> FromJson(const nlohmann::json& doc);
};

class GoogleAdMobController : public ve::Component {
public:
    static constexpr const char* kSettingsName = "ads";

    // The registered controller, or null.
    static GoogleAdMobController* Instance() { return _instance.get(); }

    static inline ve::Event<AdEventType> OnAdLoadedEvent;
    static inline ve::Event<AdEventType> OnAdFailedToLoadEvent;
    static inline ve::Event<AdEventType> OnAdOpeningEvent;
    static inline ve::Event<AdEventType> OnAdFailedToShowEvent;
    static inline ve::Event<AdEventType> OnUserEarnedRewardEvent;
    static inline ve::Event<AdEventType> OnAdClosedEvent;

    void ShowInterstitialAd();
    void ShowRewardedAdByEventType(AdEventType eventType);
    void RequestAndLoadInterstitialAd();
    void DestroyInterstitialAd();
    void RequestAndLoadRewardedAd();
    void RequestAndLoadRewardedInterstitialAd();
    void ShowRewardedInterstitialAd();
    void RequestAndLoadAppOpenAd();
    void ShowAppOpenAd();
    void OpenAdInspector();

    AdEventType CurrentAdEventType() const { return adEventType; }
    bool IsShowingAppOpenAd() const { return isShowingAppOpenAd; }
    // What the controller holds, for the runner's `ads state`.
    nlohmann::ordered_json DescribeState() const;

    // Sees every event as it is raised, before its listeners (the runner's `ads trace`).
    using RaiseObserver = std::function<void(std::string_view eventName, AdEventType argument)>;
    static void SetRaiseObserver(RaiseObserver observer);

    static void describe(ve::TypeBuilder<GoogleAdMobController>& t);

protected:
    void awake() override;
    void start() override;
    void onApplicationPause(bool paused) override;

private:
    ve::ads::AdRequest CreateAdRequest() const;
    // Called on the SDK's thread: reads only what awake set and posts the rest.
    void HandleInitCompleteAction(const ve::ads::InitializationStatus& status);
    ve::ads::AdCallbacks LoadAndOpenCallbacks();
    ve::ads::AdCallbacks InterstitialCallbacks();
    ve::ads::AdCallbacks RewardedCallbacks(std::uint64_t serial);
    void Raise(ve::Event<AdEventType>& event, std::string_view eventName);
    void RewardedAdDone(std::uint64_t serial);
    void ShowRewardedInterstitialOver();
    void AppOpenAdOver();
    // Binding form of ShowRewardedAdByEventType: the purpose as its number.
    void ShowRewardedAdByEventTypeNumber(int eventType);

    ve::ads::AdHandle appOpenAd;
    [[maybe_unused]] ve::ads::AdHandle bannerView;  // the game has no banner
    ve::ads::AdHandle interstitialAd;
    ve::ads::AdHandle rewardedAd;
    ve::ads::AdHandle rewardedInterstitialAd;
    [[maybe_unused]] float deltaTime = 0.0f;
    bool isShowingAppOpenAd = false;
    bool showFpsMeter = true;
    ve::Ref<ve::Text> fpsMeter;
    ve::Ref<ve::Text> statusText;
    AdEventType adEventType = AdEventType::FUEL;
    static inline ve::Ref<GoogleAdMobController> _instance;

    AdSettings settings_;
    ve::threads::PostBack post_;
    bool duplicate_ = false;
    bool initialised_ = false;
    // The rewarded ads asked to show whose closing (or failure to show) has not come back yet:
    // while there is one, a further show request is a double tap.
    std::vector<std::uint64_t> rewardedOnScreen_;
    std::uint64_t rewardedSerial_ = 0;
};
