#pragma once
// The simulated push-notification service behind platform/push.h. Initialising hands the
// registration of the device to a worker of its own, which checks the application identifier (a
// UUID: 8-4-4-4-12 hexadecimal digits) and, when it is well formed, registers the device under a
// subscription id made from it. What the main thread knows changes through posted work.

#include <memory>

#include <nlohmann/json_fwd.hpp>

#include "platform/push.h"

namespace ve::packages {

class SimulatedPushService final : public push::PushService {
public:
    // Needs a world: the registration's outcome reaches the main thread through its posted work.
    SimulatedPushService();
    ~SimulatedPushService() override;
    SimulatedPushService(const SimulatedPushService&) = delete;
    SimulatedPushService& operator=(const SimulatedPushService&) = delete;

    void initialize(std::string appId) override;

    // {"initialised", "appId", "subscriptionId", "error", "initializeCalls"} for the runner's `push`.
    nlohmann::ordered_json state() const;
    void waitIdle();

    static SimulatedPushService* installed();

    struct Impl;

private:
    std::shared_ptr<Impl> impl_;
};

}  // namespace ve::packages
