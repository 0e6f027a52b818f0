// The simulated push-notification service.

#include "packages/push_service.h"

#include <cctype>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "platform/threads.h"

namespace ve::packages {

namespace {

// Checks an application id on a worker thread and reports the outcome to the main thread as posted
// work. The worker never touches the MainView itself; it only passes the pointer on to the posted
// work that changes it. The first well-formed id to arrive fixes the registration, and later calls
// only raise the call count. A rejected id leaves an error that a later good one clears.
bool isUuid(std::string_view id) {
    constexpr std::size_t groups[] = {8, 4, 4, 4, 12};
    std::size_t at = 0;
    for (std::size_t g = 0; g < 5; ++g) {
        for (std::size_t i = 0; i < groups[g]; ++i, ++at) {
            if (at >= id.size() || !std::isxdigit(static_cast<unsigned char>(id[at]))) return false;
        }
        if (g < 4) {
            if (at >= id.size() || id[at] != '-') return false;
            ++at;
        }
    }
    // Rejects trailing characters: a match is exactly 36 long, 32 digits and 4 hyphens. A short id
    // such as "abc" fails earlier, when the first group runs past its end.
    return at == id.size();
}

// The same device registers under the same id for the same application, run after run.
std::string subscriptionIdFor(std::string_view appId) {
    std::uint64_t hash = 1469598103934665603ull;  // FNV-1a
    for (char c : appId) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    const std::uint64_t other = hash * 0x9E3779B97F4A7C15ull;
    // Each mask keeps its group to its width: 16 bits fill four digits, 12 bits fill three after a
    // fixed 4 or a, and 48 bits fill twelve. The result therefore has the form isUuid accepts.
    return fmt::format("{:08x}-{:04x}-4{:03x}-a{:03x}-{:012x}", hash >> 32, (hash >> 16) & 0xFFFF, hash & 0xFFF,
                       (other >> 52) & 0xFFF, other & 0xFFFFFFFFFFFFull);
}

struct MainView {
    bool initialised = false;
    std::string appId;
    std::string subscriptionId;
    std::optional<std::string> error;
    int initializeCalls = 0;
};

}  // namespace

struct SimulatedPushService::Impl {
    std::shared_ptr<threads::MainThreadQueue> queue = threads::mainThread();
    std::shared_ptr<MainView> view = std::make_shared<MainView>();
    threads::Worker worker{"push"};
};

SimulatedPushService::SimulatedPushService() : impl_(std::make_shared<Impl>()) {}

SimulatedPushService::~SimulatedPushService() = default;

void SimulatedPushService::initialize(std::string appId) {
    // Counted at once, before the id is checked, so rejected and repeated calls count too.
    ++impl_->view->initializeCalls;
    impl_->worker.submit([queue = impl_->queue, view = impl_->view, appId = std::move(appId)] {
        if (!isUuid(appId)) {
            queue->post([view, appId] {
                // A bad id after a successful registration changes nothing, not even the error.
                if (view->initialised) return;
                view->appId = appId;
                view->error = "the application id \"" + appId + "\" is not a UUID";
            });
            return;
        }
        std::string subscription = subscriptionIdFor(appId);
        queue->post([view, appId, subscription] {
            // Initialising again keeps the first registration, as the service keeps its state.
            if (view->initialised) return;
            view->initialised = true;
            view->appId = appId;
            view->subscriptionId = subscription;
            view->error.reset();
        });
    });
}

nlohmann::ordered_json SimulatedPushService::state() const {
    const MainView& v = *impl_->view;
    return {{"initialised", v.initialised},
            {"appId", v.appId.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(v.appId)},
            {"subscriptionId",
             v.subscriptionId.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(v.subscriptionId)},
            {"error", v.error ? nlohmann::ordered_json(*v.error) : nlohmann::ordered_json(nullptr)},
            {"initializeCalls", v.initializeCalls}};
}

// Waits for the worker alone; the outcome shows in state() once the main thread has run the posted
// work.
void SimulatedPushService::waitIdle() { impl_->worker.waitIdle(); }

SimulatedPushService* SimulatedPushService::installed() {
    return dynamic_cast<SimulatedPushService*>(push::defaultInstance());
}

}  // namespace ve::packages
