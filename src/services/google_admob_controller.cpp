/*
 * Loads and shows ads of four formats through the advertising SDK and reads the settings they
 * need. awake() picks the instance that stays and parses the settings, start() configures and
 * initialises the SDK, and the completion callback requests the first rewarded and interstitial
 * ads. Later SDK callbacks post their work through a copied PostBack, and that work raises events
 * or drops handles. Rewarded ads carry serial numbers, because the replacement is already
 * requested while the shown ad is still up. A failed load is not retried by its callback; another
 * request has to be made.
 */
#include "services/google_admob_controller.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/log.h"
#include "platform/scene.h"
#include "platform/settings.h"

std::string AdEventTypeName(AdEventType type) {
    switch (type) {
        case AdEventType::FUEL: return "FUEL";
        case AdEventType::DAMAGE: return "DAMAGE";
    }
    return std::to_string(static_cast<std::int32_t>(type));
}

// Compares instead of casting, so a number such as 2 gives nullopt and not an enum value without a
// name. A new purpose has to be added here as well as in AdEventTypeName().
std::optional<AdEventType> AdEventTypeFromInt(int value) {
    if (value == static_cast<int>(AdEventType::FUEL)) return AdEventType::FUEL;
    if (value == static_cast<int>(AdEventType::DAMAGE)) return AdEventType::DAMAGE;
    return std::nullopt;
}

// ---- Settings ----

namespace {

// A missing key and a value of another type give the same error. An empty text is accepted.
ve::Result<std::string> textMember(const nlohmann::json& doc, const char* key) {
    const auto found = doc.find(key);
    if (found == doc.end() || !found->is_string()) return ve::makeError(std::string("\"") + key + "\" must be a text");
    return found->get<std::string>();
}

GoogleAdMobController::RaiseObserver& raiseObserver() {
    // A function-local static is built on first use, so the observer can be set at any point of
    // start-up, whatever the order of static initialisation.
    static GoogleAdMobController::RaiseObserver observer;
    return observer;
}

}  // namespace

// Strict in both directions: a key outside the known set is an error, and so is a known key that
// is absent. The first problem ends the parse, so the caller gets complete settings or an error,
// never a half-filled struct.
ve::Result<AdSettings> AdSettings::FromJson(const nlohmann::json& doc) {
    static const std::set<std::string> known = {"interstitialAdUnitId", "rewardedAdUnitId",
                                                "rewardedInterstitialAdUnitId", "appOpenAdUnitId", "testDeviceIds",
                                                "requestKeyword"};
    // Unknown keys are looked for first, so a misspelt "rewardedAdUnitID" is reported under the
    // name that was written and not as a missing "rewardedAdUnitId".
    for (const auto& [key, value] : doc.items()) {
        if (!known.contains(key)) return ve::makeError("unknown key \"" + key + "\"");
    }
    AdSettings s;
    // Each entry points into s, so the loop below fills the struct in place. A new text setting
    // needs an entry here and in the known set above.
    std::pair<const char*, std::string*> texts[] = {
        {"interstitialAdUnitId", &s.interstitialAdUnitId},
        {"rewardedAdUnitId", &s.rewardedAdUnitId},
        {"rewardedInterstitialAdUnitId", &s.rewardedInterstitialAdUnitId},
        {"appOpenAdUnitId", &s.appOpenAdUnitId},
        {"requestKeyword", &s.requestKeyword},
    };
    for (auto& [key, out] : texts) {
        auto text = textMember(doc, key);
        if (!text) return text.error();
        *out = std::move(*text);
    }
    const auto devices = doc.find("testDeviceIds");
    if (devices == doc.end() || !devices->is_array()) return ve::makeError("\"testDeviceIds\" must be a list of texts");
    // One element of another type refuses the whole file; an empty list passes.
    for (const auto& device : *devices) {
        if (!device.is_string()) return ve::makeError("\"testDeviceIds\" must be a list of texts");
        s.testDeviceIds.push_back(device.get<std::string>());
    }
    return s;
}

// ---- Creation and start-up ----

void GoogleAdMobController::awake() {
    // Passes to the other branch when no controller is registered or when this one already is.
    if (_instance && _instance.get() != this) {
        // The controller of an earlier scene is kept for the whole run; this one goes.
        duplicate_ = true;
        ve::destroy(&object());
    } else {
        _instance = this;
    }
    ve::keepAcrossSceneLoads(&object());
    if (duplicate_) return;

    // Has to be set before any callback is built, since the callbacks copy post_ when they are
    // created.
    post_ = ve::threads::PostBack(*this);
    auto doc = ve::settings::read(kSettingsName);
    // A read error is carried over into the parse result, so the branch below reports both kinds
    // of failure.
    auto parsed = doc ? AdSettings::FromJson(*doc) : ve::Result<AdSettings>(doc.error());
    if (parsed) {
        settings_ = std::move(*parsed);
    } else {
        ve::log::error("The advertising settings could not be read (settings/" + std::string(kSettingsName) +
                           ".json: " + parsed.error().message + "); no ad will load.",
                       &object());
    }
}

void GoogleAdMobController::start() {
    // The duplicate flag is tested again here so that a second controller does not initialise the
    // SDK once more.
    if (duplicate_) return;
    ve::ads::AdsSdk* sdk = ve::ads::sdk();
    if (!sdk) {
        ve::log::warning("No advertising SDK is installed; no ad will be shown.", &object());
        return;
    }
    sdk->setiOSAppPauseOnBackground(true);
    // The emulator marker and the device hash come from the settings, in that order.
    ve::ads::RequestConfiguration configuration;
    configuration.tagForChildDirectedTreatment = ve::ads::TagForChildDirectedTreatment::Unspecified;
    configuration.testDeviceIds = settings_.testDeviceIds;
    // Set before initialize(), whose completion makes the first ad requests, so the test devices
    // already apply to them.
    sdk->setRequestConfiguration(std::move(configuration));
    sdk->initialize([this](const ve::ads::InitializationStatus& status) { HandleInitCompleteAction(status); });
}

void GoogleAdMobController::HandleInitCompleteAction(const ve::ads::InitializationStatus& status) {
    (void)status;  // whichever ad sources are ready, the game asks for its ads the same way
    post_([this] {
        // This flag is only reported by DescribeState(). The request methods check that an SDK
        // exists, not that it has finished initialising.
        initialised_ = true;
        ve::log::message("Initialization complete.");
        RequestAndLoadRewardedAd();
        RequestAndLoadInterstitialAd();
    });
}

ve::ads::AdRequest GoogleAdMobController::CreateAdRequest() const {
    ve::ads::AdRequest request;
    request.keywords.push_back(settings_.requestKeyword);
    return request;
}

// ---- Events ----

void GoogleAdMobController::SetRaiseObserver(RaiseObserver observer) { raiseObserver() = std::move(observer); }

// The purpose is read when the posted work runs, not when the SDK called back. All formats that
// raise events pass through here, so an interstitial's events also carry the purpose last stored
// by a rewarded ad.
void GoogleAdMobController::Raise(ve::Event<AdEventType>& event, std::string_view eventName) {
    // An empty std::function tests false, so setting an empty observer switches the tracing off.
    if (const RaiseObserver& observer = raiseObserver()) observer(eventName, adEventType);
    event.raise(adEventType);
}

// ---- Interstitial ----

// The callbacks both formats share: loaded, failed to load and opening raise their events.
ve::ads::AdCallbacks GoogleAdMobController::LoadAndOpenCallbacks() {
    ve::ads::AdCallbacks cb;
    // Each callback holds its own copy of the PostBack, so the SDK's thread uses that copy and
    // does not touch the post_ field.
    ve::threads::PostBack post = post_;
    cb.loaded = [this, post] { post([this] { Raise(OnAdLoadedEvent, "OnAdLoadedEvent"); }); };
    cb.failedToLoad = [this, post](const ve::ads::AdError&) {
        post([this] { Raise(OnAdFailedToLoadEvent, "OnAdFailedToLoadEvent"); });
    };
    cb.opening = [this, post] { post([this] { Raise(OnAdOpeningEvent, "OnAdOpeningEvent"); }); };
    return cb;
}

// Adds only the closing event to the shared callbacks. Interstitials have no serial number, as
// nothing tracks which of them is on screen.
ve::ads::AdCallbacks GoogleAdMobController::InterstitialCallbacks() {
    ve::ads::AdCallbacks cb = LoadAndOpenCallbacks();
    cb.closed = [this, post = post_] { post([this] { Raise(OnAdClosedEvent, "OnAdClosedEvent"); }); };
    return cb;
}

void GoogleAdMobController::RequestAndLoadInterstitialAd() {
    ve::ads::AdsSdk* sdk = ve::ads::sdk();
    if (!sdk) return;
    if (interstitialAd) interstitialAd->destroy();
    interstitialAd = sdk->createInterstitialAd(settings_.interstitialAdUnitId);
    // The callbacks go on before load(), so a result that comes back quickly already has its
    // handlers.
    interstitialAd->setCallbacks(InterstitialCallbacks());
    interstitialAd->load(CreateAdRequest());
}

void GoogleAdMobController::ShowInterstitialAd() {
    if (interstitialAd && interstitialAd->isLoaded()) {
        interstitialAd->show();
        ve::log::message("Interstitial ad shown by the ad network, outside the engine's editor.");
    }
    RequestAndLoadInterstitialAd();
}

void GoogleAdMobController::DestroyInterstitialAd() {
    if (interstitialAd) interstitialAd->destroy();
    // With the handle empty, ShowInterstitialAd() has nothing to show, and the next request
    // creates an ad without destroying this one again.
    interstitialAd.reset();
}

// ---- Rewarded ----

ve::ads::AdCallbacks GoogleAdMobController::RewardedCallbacks(std::uint64_t serial) {
    ve::ads::AdCallbacks cb = LoadAndOpenCallbacks();
    ve::threads::PostBack post = post_;
    cb.failedToShow = [this, post, serial](const ve::ads::AdError&) {
        post([this, serial] {
            // The serial is removed before the event is raised, so a listener that asks for
            // another rewarded ad at once is not turned away as a double tap.
            RewardedAdDone(serial);
            Raise(OnAdFailedToShowEvent, "OnAdFailedToShowEvent");
        });
    };
    cb.userEarnedReward = [this, post](const ve::ads::Reward&) {
        post([this] {
            // Earning the reward does not end the ad: its serial stays listed until it closes.
            // While it is listed no other request can change adEventType, so the reward is raised
            // with the purpose it was shown for.
            Raise(OnUserEarnedRewardEvent, "OnUserEarnedRewardEvent");
            ve::log::message("earned : " + AdEventTypeName(adEventType));
        });
    };
    cb.closed = [this, post, serial] {
        post([this, serial] {
            RewardedAdDone(serial);
            Raise(OnAdClosedEvent, "OnAdClosedEvent");
        });
    };
    return cb;
}

// Does nothing for a serial that is not listed, so a second report about the same ad is harmless.
void GoogleAdMobController::RewardedAdDone(std::uint64_t serial) { std::erase(rewardedOnScreen_, serial); }

void GoogleAdMobController::RequestAndLoadRewardedAd() {
    ve::ads::AdsSdk* sdk = ve::ads::sdk();
    if (!sdk) return;
    // The previous ad is left to the SDK, which keeps it while it is on screen.
    rewardedAd = sdk->createRewardedAd(settings_.rewardedAdUnitId);
    // The first ad gets serial 1, and rewardedSerial_ then names the ad in rewardedAd until the
    // next request. ShowRewardedAdByEventType() relies on that pairing.
    rewardedAd->setCallbacks(RewardedCallbacks(++rewardedSerial_));
    rewardedAd->load(CreateAdRequest());
}

// Shows the held ad and requests its replacement. With ad 1 held, a tap lists 1 and requests ad 2;
// a second tap finds the list filled and is ignored; closing ad 1 empties the list, and the next
// tap shows and lists ad 2.
void GoogleAdMobController::ShowRewardedAdByEventType(AdEventType eventType) {
    if (!rewardedOnScreen_.empty()) {
        // A second tap while the first ad is opening or up: showing the replacement now would fail
        // and end a run whose first ad is about to pay.
        ve::log::message("A rewarded ad is already on screen; the request for " + AdEventTypeName(eventType) +
                         " is ignored.");
        return;
    }
    if (rewardedAd) {
        // Loading is not checked here, unlike for the interstitial. Once listed, the serial leaves
        // only through the closed or failedToShow callback.
        rewardedAd->show();
        // Has to come before the request below, which raises rewardedSerial_. Listed after it, the
        // entry would name the replacement, and closing the shown ad would not remove it.
        rewardedOnScreen_.push_back(rewardedSerial_);
        ve::log::message("in ad manager : " + AdEventTypeName(eventType));
        adEventType = eventType;
    }
    // Also runs when no ad was held, so a tap that could show nothing still starts a load.
    RequestAndLoadRewardedAd();
}

// Registered in describe() under the name ShowRewardedAdByEventType, which is why the error text
// uses that name. A number without a purpose is logged and shows nothing.
void GoogleAdMobController::ShowRewardedAdByEventTypeNumber(int eventType) {
    const std::optional<AdEventType> purpose = AdEventTypeFromInt(eventType);
    if (!purpose) {
        ve::log::error("ShowRewardedAdByEventType: " + std::to_string(eventType) +
                           " is no purpose of a rewarded ad (0 is FUEL, 1 is DAMAGE)",
                       &object());
        return;
    }
    ShowRewardedAdByEventType(*purpose);
}

// ---- Rewarded interstitial ----

void GoogleAdMobController::RequestAndLoadRewardedInterstitialAd() {
    ve::ads::AdsSdk* sdk = ve::ads::sdk();
    if (!sdk) return;
    ve::threads::PostBack post = post_;
    // This format is handed over by the SDK when its load ends, so there is no handle to keep
    // before the callback.
    sdk->loadRewardedInterstitialAd(
        settings_.rewardedInterstitialAdUnitId, CreateAdRequest(),
        [this, post](ve::ads::AdHandle ad, std::optional<ve::ads::AdError> error) {
            // A failed load raises no event and leaves an ad loaded earlier in place.
            if (error || !ad) return;
            // The handle is captured by value, because the callback's parameter is gone by the
            // time the posted work runs.
            post([this, post, ad] {
                rewardedInterstitialAd = ad;
                ve::ads::AdCallbacks cb;
                cb.closed = [this, post] { post([this] { ShowRewardedInterstitialOver(); }); };
                cb.failedToShow = [this, post](const ve::ads::AdError&) {
                    post([this] { ShowRewardedInterstitialOver(); });
                };
                ad->setCallbacks(std::move(cb));
            });
        });
}

// Called on closing and on failure to show. With the handle empty, further show calls return at
// once until a new ad has been loaded.
void GoogleAdMobController::ShowRewardedInterstitialOver() { rewardedInterstitialAd.reset(); }

void GoogleAdMobController::ShowRewardedInterstitialAd() {
    if (!rewardedInterstitialAd) return;
    rewardedInterstitialAd->show();
}

// ---- App open ----

void GoogleAdMobController::RequestAndLoadAppOpenAd() {
    ve::ads::AdsSdk* sdk = ve::ads::sdk();
    if (!sdk) return;
    ve::threads::PostBack post = post_;
    sdk->loadAppOpenAd(settings_.appOpenAdUnitId, ve::ads::ScreenOrientation::Portrait, CreateAdRequest(),
                       [this, post](ve::ads::AdHandle ad, std::optional<ve::ads::AdError> error) {
                           if (error || !ad) return;
                           // The handle is stored on the main thread, where ShowAppOpenAd() reads
                           // it. A newly loaded ad replaces the one held before.
                           post([this, ad] { appOpenAd = ad; });
                       });
}

void GoogleAdMobController::ShowAppOpenAd() {
    // Returning to the application also leads here, so a resume while the ad is up must not show
    // it again.
    if (isShowingAppOpenAd || !appOpenAd) return;
    ve::threads::PostBack post = post_;
    ve::ads::AdCallbacks cb;
    cb.opening = [this, post] { post([this] { isShowingAppOpenAd = true; }); };
    cb.closed = [this, post] { post([this] { AppOpenAdOver(); }); };
    cb.failedToShow = [this, post](const ve::ads::AdError&) { post([this] { AppOpenAdOver(); }); };
    appOpenAd->setCallbacks(std::move(cb));
    appOpenAd->show();
}

// Ends the ad after closing and after a failure to show, so the flag is cleared even if the ad
// never opened. No replacement is requested: ShowAppOpenAd() does nothing until another load
// succeeds.
void GoogleAdMobController::AppOpenAdOver() {
    isShowingAppOpenAd = false;
    if (appOpenAd) appOpenAd->destroy();
    appOpenAd.reset();
}

// Only the return to the application matters; without a loaded app-open ad the call has no effect.
void GoogleAdMobController::onApplicationPause(bool paused) {
    if (!paused) ShowAppOpenAd();
}

void GoogleAdMobController::OpenAdInspector() {
    if (ve::ads::AdsSdk* sdk = ve::ads::sdk()) sdk->openAdInspector([](std::optional<ve::ads::AdError>) {});
}

// ---- Inspection and registration ----

nlohmann::ordered_json GoogleAdMobController::DescribeState() const {
    // Separates three cases: null for no ad held, "not loaded" for one still loading or failed,
    // and "loaded".
    auto held = [](const ve::ads::AdHandle& ad) -> nlohmann::ordered_json {
        if (!ad) return nullptr;
        return ad->isLoaded() ? "loaded" : "not loaded";
    };
    // Every inner pair starts with a text, so nlohmann builds an object from the list, and
    // ordered_json keeps the keys in this order.
    return {{"registered", Instance() == this},
            {"initialised", initialised_},
            {"adEventType", AdEventTypeName(adEventType)},
            {"interstitialAd", held(interstitialAd)},
            {"rewardedAd", held(rewardedAd)},
            {"rewardedOnScreen", rewardedOnScreen_.size()},
            {"rewardedInterstitialAd", held(rewardedInterstitialAd)},
            {"appOpenAd", held(appOpenAd)},
            {"isShowingAppOpenAd", isShowingAppOpenAd}};
}

// The text names are what gets registered, separately from the C++ names:
// ShowRewardedAdByEventType is bound to the form that takes a number and checks it.
void GoogleAdMobController::describe(ve::TypeBuilder<GoogleAdMobController>& t) {
    t.field("showFpsMeter", &GoogleAdMobController::showFpsMeter)
        .field("fpsMeter", &GoogleAdMobController::fpsMeter)
        .field("statusText", &GoogleAdMobController::statusText)
        .operation("ShowInterstitialAd", &GoogleAdMobController::ShowInterstitialAd)
        .operation("ShowRewardedAdByEventType", &GoogleAdMobController::ShowRewardedAdByEventTypeNumber)
        .operation("RequestAndLoadInterstitialAd", &GoogleAdMobController::RequestAndLoadInterstitialAd)
        .operation("DestroyInterstitialAd", &GoogleAdMobController::DestroyInterstitialAd)
        .operation("RequestAndLoadRewardedAd", &GoogleAdMobController::RequestAndLoadRewardedAd)
        .operation("RequestAndLoadRewardedInterstitialAd", &GoogleAdMobController::RequestAndLoadRewardedInterstitialAd)
        .operation("ShowRewardedInterstitialAd", &GoogleAdMobController::ShowRewardedInterstitialAd)
        .operation("RequestAndLoadAppOpenAd", &GoogleAdMobController::RequestAndLoadAppOpenAd)
        .operation("ShowAppOpenAd", &GoogleAdMobController::ShowAppOpenAd)
        .operation("OpenAdInspector", &GoogleAdMobController::OpenAdInspector);
}
