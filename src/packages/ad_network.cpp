// The simulated advertising network: requests go to its worker, answers come back as the SDK's
// callbacks on that worker and as posted work that updates what the main thread knows.

#include "packages/ad_network.h"

#include <array>
#include <cctype>
#include <nlohmann/json.hpp>
#include <utility>

#include "platform/audio.h"
#include "platform/threads.h"

namespace ve::packages {

namespace {

enum class Format { Interstitial, Rewarded, RewardedInterstitial, AppOpen };

const char* formatName(Format format) {
    switch (format) {
        case Format::Interstitial: return "interstitial";
        case Format::Rewarded: return "rewarded";
        case Format::RewardedInterstitial: return "rewardedInterstitial";
        case Format::AppOpen: return "appOpen";
    }
    return "?";
}

// Decides whether a completed ad pays a reward at all; endShowing ignores a Reward ending for the
// other formats.
bool rewardedFormat(Format format) { return format == Format::Rewarded || format == Format::RewardedInterstitial; }

bool digits(std::string_view text, std::size_t count) {
    if (text.size() != count) return false;
    for (char c : text) {
        // The cast matters: isdigit is undefined for a negative char, which a non-ASCII byte can
        // be.
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    }
    return true;
}

// The network's unit identifiers read "sim-app-pub-" + 16 digits (the account) + "/" + 10 digits.
bool wellFormedUnitId(std::string_view id) {
    constexpr std::string_view prefix = "sim-app-pub-";
    if (id.substr(0, prefix.size()) != prefix) return false;
    id.remove_prefix(prefix.size());
    const auto slash = id.find('/');
    // After the 12-character prefix exactly 27 characters must remain, with the slash at index 16.
    // A second slash fails because it would have to count as a digit.
    return slash != std::string_view::npos && digits(id.substr(0, slash), 16) && digits(id.substr(slash + 1), 10);
}

// One table serves both directions, so a name given by adFillName is read back by adFillFromName.
// A value without a row here prints as "?".
constexpr std::array<std::pair<AdFill, const char*>, 5> kFillNames = {{
    {AdFill::Fill, "fill"}, {AdFill::NoFill, "nofill"}, {AdFill::Fail, "fail"}, {AdFill::Skip, "skip"},
    {AdFill::Hold, "hold"},
}};

const char* childDirectedName(ads::TagForChildDirectedTreatment tag) {
    switch (tag) {
        case ads::TagForChildDirectedTreatment::Unspecified: return "unspecified";
        case ads::TagForChildDirectedTreatment::False: return "false";
        case ads::TagForChildDirectedTreatment::True: return "true";
    }
    return "?";
}

// One ad. `callbacks`, `loaded` and `destroyed` belong to the main thread; `stage` and
// `destroyedOnWorker` to the worker. Jobs and the ad on screen hold it, so it lives as long as
// the SDK still has something to say about it.
struct AdCore {
    // New becomes Loaded or Failed when a load is answered, and Loaded becomes Used when a show is
    // accepted. A further load sets Loaded or Failed again from any stage, so a used ad can be
    // loaded once more.
    enum class Stage { New, Loaded, Failed, Used };

    AdCore(Format f, std::string unit) : format(f), adUnitId(std::move(unit)) {}

    const Format format;
    const std::string adUnitId;

    ads::AdCallbacks callbacks;
    // The main thread's echo of stage, changed only by posted work, so it lags behind the worker
    // until that work has run.
    bool loaded = false;
    bool destroyed = false;

    Stage stage = Stage::New;
    bool destroyedOnWorker = false;
};

// What the main thread knows of the network; posted work updates it and may outlive the network.
struct MainView {
    bool initialised = false;
    std::optional<SimulatedAdNetwork::OnScreen> onScreen;
};

}  // namespace

const char* adFillName(AdFill fill) {
    for (const auto& [value, name] : kFillNames) {
        if (value == fill) return name;
    }
    return "?";
}

std::optional<AdFill> adFillFromName(std::string_view name) {
    for (const auto& [value, text] : kFillNames) {
        if (name == text) return value;
    }
    return std::nullopt;
}

struct SimulatedAdNetwork::Impl : std::enable_shared_from_this<Impl> {
    // ---- main thread ----
    std::shared_ptr<threads::MainThreadQueue> queue = threads::mainThread();
    std::shared_ptr<MainView> view = std::make_shared<MainView>();
    AdFill fill = AdFill::Fill;
    bool rewardFirst = true;
    bool pauseOnBackground = false;
    ads::RequestConfiguration configuration;
    int loadsRequested = 0;
    int showsRequested = 0;

    // ---- worker ----
    bool initialisedOnWorker = false;
    // Non-null from an accepted show until endShowing; this is what limits the network to one ad
    // at a time.
    std::shared_ptr<AdCore> showing;
    ads::AdCallbacks showingCallbacks;
    // Taken along with the show request, so changing the order while an ad is up does not affect
    // that ad.
    bool showingRewardFirst = true;

    // Last, so it stops before anything its jobs use goes away.
    threads::Worker worker{"ads"};

    void post(std::function<void()> work) const { queue->post(std::move(work)); }

    void load(const std::shared_ptr<AdCore>& core, ads::AdRequest request);
    void loadFinished(Format format, std::string adUnitId, ads::LoadCompletion onLoaded);
    void show(const std::shared_ptr<AdCore>& core);
    void destroy(const std::shared_ptr<AdCore>& core);

    // Worker side.
    std::optional<ads::AdError> loadAnswer(const AdCore& core, AdFill mode) const;
    void settleLoad(const std::shared_ptr<AdCore>& core, bool filled);
    void answerShow(const std::shared_ptr<AdCore>& core, const ads::AdCallbacks& cb, AdFill mode, bool rewardFirst);
    void endShowing(AdEnding ending);
};

namespace {

// The handle the game holds. It refers to the network weakly: once the network is gone, load and
// show do nothing, while isLoaded and destroy still work on the core.
class SimulatedAd final : public ads::FullScreenAd {
public:
    SimulatedAd(std::weak_ptr<SimulatedAdNetwork::Impl> network, std::shared_ptr<AdCore> core)
        : network_(std::move(network)), core_(std::move(core)) {}

    void setCallbacks(ads::AdCallbacks callbacks) override { core_->callbacks = std::move(callbacks); }
    void load(const ads::AdRequest& request) override {
        if (auto network = network_.lock()) network->load(core_, request);
    }
    bool isLoaded() const override { return core_->loaded && !core_->destroyed; }
    void show() override {
        if (auto network = network_.lock()) network->show(core_);
    }
    void destroy() override {
        if (core_->destroyed) return;
        // Set at once, so isLoaded turns false before the call returns. The worker's own flag
        // follows by a job, and a load or show that reaches the worker earlier is still answered.
        core_->destroyed = true;
        if (auto network = network_.lock()) network->destroy(core_);
    }

private:
    std::weak_ptr<SimulatedAdNetwork::Impl> network_;
    std::shared_ptr<AdCore> core_;
};

}  // namespace

// An empty result means the load succeeds. The id is checked first, so a malformed one gives error
// 1 even under NoFill. The Fail mode passes here and is refused only when the ad is shown.
std::optional<ads::AdError> SimulatedAdNetwork::Impl::loadAnswer(const AdCore& core, AdFill mode) const {
    if (!wellFormedUnitId(core.adUnitId)) return ads::AdError{1, "Invalid ad unit id \"" + core.adUnitId + "\"."};
    if (mode == AdFill::NoFill) return ads::AdError{3, "No fill."};
    return std::nullopt;
}

// Runs on the worker: stage changes at once, while loaded belongs to the main thread and is
// changed through its queue.
void SimulatedAdNetwork::Impl::settleLoad(const std::shared_ptr<AdCore>& core, bool filled) {
    core->stage = filled ? AdCore::Stage::Loaded : AdCore::Stage::Failed;
    post([core, filled] { core->loaded = filled; });
}

void SimulatedAdNetwork::Impl::load(const std::shared_ptr<AdCore>& core, ads::AdRequest request) {
    ++loadsRequested;
    (void)request;  // the simulation fills every request alike, whatever its keywords
    // Callbacks and fill mode are copied on the main thread, as they are at the time of the
    // request. The worker therefore never reads fields the main thread may be changing, and a
    // later setCallbacks or setFill does not reach this load.
    worker.submit([this, core, cb = core->callbacks, mode = fill] {
        if (core->destroyedOnWorker) return;
        const std::optional<ads::AdError> error = loadAnswer(*core, mode);
        // Comes before the callbacks, so the update of loaded is already queued when a callback
        // posts work of its own.
        settleLoad(core, !error);
        if (error) {
            if (cb.failedToLoad) cb.failedToLoad(*error);
        } else if (cb.loaded) {
            cb.loaded();
        }
    });
}

// Here the ad does not exist for the caller until it has loaded: the completion gets either a
// handle or a null one with the error. No check for a destroyed ad is needed, as nobody else holds
// the core yet.
void SimulatedAdNetwork::Impl::loadFinished(Format format, std::string adUnitId, ads::LoadCompletion onLoaded) {
    ++loadsRequested;
    auto core = std::make_shared<AdCore>(format, std::move(adUnitId));
    // self goes into the new ad and stays weak; a shared pointer inside the worker's own job would
    // let the network keep itself alive.
    worker.submit([this, self = weak_from_this(), core, onLoaded = std::move(onLoaded), mode = fill] {
        const std::optional<ads::AdError> error = loadAnswer(*core, mode);
        settleLoad(core, !error);
        // The load is settled even when nobody asked for the answer.
        if (!onLoaded) return;
        if (error) {
            onLoaded(nullptr, error);
        } else {
            onLoaded(std::make_shared<SimulatedAd>(self, core), std::nullopt);
        }
    });
}

// Counts the request even if it is refused later; the counter tells how often a show was asked
// for, not how often one appeared.
void SimulatedAdNetwork::Impl::show(const std::shared_ptr<AdCore>& core) {
    ++showsRequested;
    worker.submit([this, core, cb = core->callbacks, mode = fill, first = rewardFirst] {
        answerShow(core, cb, mode, first);
    });
}

// The order of the checks decides which answer the caller gets: used or not loaded gives 1,
// another ad on screen 2, the Fail mode 3.
void SimulatedAdNetwork::Impl::answerShow(const std::shared_ptr<AdCore>& core, const ads::AdCallbacks& cb,
                                          AdFill mode, bool rewardFirst) {
    if (core->destroyedOnWorker) return;  // a destroyed ad answers nothing more
    auto refuse = [&](int code, std::string message) {
        if (cb.failedToShow) cb.failedToShow(ads::AdError{code, std::move(message)});
    };
    if (core->stage == AdCore::Stage::Used) return refuse(1, "The ad has already been shown.");
    if (core->stage != AdCore::Stage::Loaded) return refuse(1, "The ad is not ready.");
    // Refused before anything is consumed: this ad stays Loaded and can be shown once the other
    // has closed.
    if (showing) return refuse(2, "Another ad is already showing.");
    // Used here for its posted loaded = false. It also sets the stage to Failed, so Used has to be
    // assigned after it.
    settleLoad(core, false);
    core->stage = AdCore::Stage::Used;
    // By now the ad is spent: a show that fails this way needs a new load before the next try.
    if (mode == AdFill::Fail) return refuse(3, "The ad could not be shown.");

    showing = core;
    showingCallbacks = cb;
    showingRewardFirst = rewardFirst;
    // The job carries the view and not the network, so it may still run after the network is gone.
    post([view = view, on = OnScreen{formatName(core->format), core->adUnitId, rewardedFormat(core->format), false}] {
        view->onScreen = on;
        audio::setCovered(true);
    });
    if (cb.opening) cb.opening();
    if (cb.impressionRecorded) cb.impressionRecorded();
    if (cb.paid) cb.paid(ads::AdValue{1500, "USD"});
    // Fill and Skip end the ad within the same job. Hold does neither, so the ad stays on screen
    // until finish is called.
    if (mode == AdFill::Fill) endShowing(AdEnding::Reward);
    if (mode == AdFill::Skip) endShowing(AdEnding::Skip);
}

// Called by answerShow or by the job finish submits. If the ad has ended in the meantime, it does
// nothing.
void SimulatedAdNetwork::Impl::endShowing(AdEnding ending) {
    if (!showing) return;
    // The ad is taken out of the shared state before its callbacks run. The explicit clearing
    // matters for the callbacks, because a moved-from std::function may still hold something.
    const std::shared_ptr<AdCore> core = std::move(showing);
    const ads::AdCallbacks cb = std::move(showingCallbacks);
    showing.reset();
    showingCallbacks = {};
    post([view = view] {
        view->onScreen.reset();
        audio::setCovered(false);
    });
    // A Reward ending on an interstitial or app-open ad is therefore just a close.
    const bool reward = ending == AdEnding::Reward && rewardedFormat(core->format);
    const ads::Reward earned{"Reward", 10.0};
    // The two reward lines exclude each other, so the reward is paid at most once, before or after
    // closed as the flag says.
    if (reward && showingRewardFirst && cb.userEarnedReward) cb.userEarnedReward(earned);
    if (cb.closed) cb.closed();
    if (reward && !showingRewardFirst && cb.userEarnedReward) cb.userEarnedReward(earned);
}

void SimulatedAdNetwork::Impl::destroy(const std::shared_ptr<AdCore>& core) {
    // Only marks the core. An ad already on screen stays there, and endShowing still calls its
    // callbacks.
    worker.submit([core] { core->destroyedOnWorker = true; });
}

// ---- The network ----

SimulatedAdNetwork::SimulatedAdNetwork() : impl_(std::make_shared<Impl>()) {}

SimulatedAdNetwork::~SimulatedAdNetwork() = default;

// Applies to loads and shows requested from now on; those already submitted carry their own copy.
void SimulatedAdNetwork::setFill(AdFill fill) { impl_->fill = fill; }
AdFill SimulatedAdNetwork::fill() const { return impl_->fill; }
void SimulatedAdNetwork::setRewardBeforeClose(bool rewardFirst) { impl_->rewardFirst = rewardFirst; }

// Tells what the main thread has been told so far, which may be behind the worker.
std::optional<SimulatedAdNetwork::OnScreen> SimulatedAdNetwork::onScreen() const { return impl_->view->onScreen; }

Result<void> SimulatedAdNetwork::finish(AdEnding ending) {
    std::optional<OnScreen>& on = impl_->view->onScreen;
    if (!on) return makeError("no ad is on screen");
    if (on->ending) return makeError("the ad on screen is already closing");
    // Set here and not by the worker, so a second finish is refused even before the first has been
    // carried out. The flag goes away with the view's onScreen entry.
    on->ending = true;
    impl_->worker.submit([impl = impl_.get(), ending] { impl->endShowing(ending); });
    return {};
}

// Reads only main-thread fields, so it needs no wait for the worker but may trail it. onScreen is
// JSON null when there is no ad.
nlohmann::ordered_json SimulatedAdNetwork::state() const {
    const Impl& s = *impl_;
    nlohmann::ordered_json on = nullptr;
    if (s.view->onScreen) {
        on = {{"format", s.view->onScreen->format},
              {"adUnitId", s.view->onScreen->adUnitId},
              {"rewarded", s.view->onScreen->rewarded},
              {"ending", s.view->onScreen->ending}};
    }
    return {{"initialised", s.view->initialised},
            {"fill", adFillName(s.fill)},
            {"rewardFirst", s.rewardFirst},
            {"pauseOnBackground", s.pauseOnBackground},
            {"childDirected", childDirectedName(s.configuration.tagForChildDirectedTreatment)},
            {"testDevices", s.configuration.testDeviceIds},
            {"loadsRequested", s.loadsRequested},
            {"showsRequested", s.showsRequested},
            {"onScreen", on}};
}

// Waits for the worker only. What its jobs posted still has to run on the main thread before
// onScreen, isLoaded or state show it.
void SimulatedAdNetwork::waitIdle() { impl_->worker.waitIdle(); }

// Null when no SDK is installed or when it is a different one.
SimulatedAdNetwork* SimulatedAdNetwork::installed() { return dynamic_cast<SimulatedAdNetwork*>(ads::sdk()); }

// Only recorded and reported by state; nothing here acts on it.
void SimulatedAdNetwork::setiOSAppPauseOnBackground(bool pause) { impl_->pauseOnBackground = pause; }

void SimulatedAdNetwork::setRequestConfiguration(ads::RequestConfiguration configuration) {
    impl_->configuration = std::move(configuration);
}

void SimulatedAdNetwork::initialize(std::function<void(const ads::InitializationStatus&)> onComplete) {
    impl_->worker.submit([impl = impl_.get(), onComplete = std::move(onComplete)] {
        // There is one flag per thread: this one for openAdInspector's job, the view's for state.
        // Loads and shows check neither.
        impl->initialisedOnWorker = true;
        impl->post([view = impl->view] { view->initialised = true; });
        if (onComplete) onComplete(ads::InitializationStatus{{{"SimulatedNetwork", true}}});
    });
}

// The id is not checked here; a malformed one shows up as a failed load.
ads::AdHandle SimulatedAdNetwork::createInterstitialAd(std::string adUnitId) {
    return std::make_shared<SimulatedAd>(impl_, std::make_shared<AdCore>(Format::Interstitial, std::move(adUnitId)));
}

ads::AdHandle SimulatedAdNetwork::createRewardedAd(std::string adUnitId) {
    return std::make_shared<SimulatedAd>(impl_, std::make_shared<AdCore>(Format::Rewarded, std::move(adUnitId)));
}

void SimulatedAdNetwork::loadRewardedInterstitialAd(std::string adUnitId, ads::AdRequest request,
                                                    ads::LoadCompletion onLoaded) {
    (void)request;
    impl_->loadFinished(Format::RewardedInterstitial, std::move(adUnitId), std::move(onLoaded));
}

void SimulatedAdNetwork::loadAppOpenAd(std::string adUnitId, ads::ScreenOrientation orientation,
                                       ads::AdRequest request, ads::LoadCompletion onLoaded) {
    (void)orientation;
    (void)request;
    impl_->loadFinished(Format::AppOpen, std::move(adUnitId), std::move(onLoaded));
}

void SimulatedAdNetwork::openAdInspector(std::function<void(std::optional<ads::AdError>)> onClosed) {
    impl_->worker.submit([impl = impl_.get(), onClosed = std::move(onClosed)] {
        if (!onClosed) return;
        // Asks the worker's flag, so an initialisation that has run there counts even if the main
        // thread has not heard of it yet.
        if (impl->initialisedOnWorker) {
            onClosed(std::nullopt);
        } else {
            onClosed(ads::AdError{0, "The ad inspector needs the SDK to be initialised."});
        }
    });
}

}  // namespace ve::packages
