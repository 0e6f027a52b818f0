#pragma once
// Starts the push-notification service when its scene starts, so the device is registered and
// can receive the service's notifications. The game does nothing else with push notifications.

#include <string>

#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/result.h"

class OneSignalManager : public ve::Component {
public:
    // content/settings/push.json: {"appId": "<UUID>"}
    static constexpr const char* kSettingsName = "push";

    static ve::Result<std::string> ReadAppId();

    static void describe(ve::TypeBuilder<OneSignalManager>& t);

protected:
    void start() override;
};
