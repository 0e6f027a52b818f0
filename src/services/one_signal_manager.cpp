#include "services/one_signal_manager.h"

#include <nlohmann/json.hpp>

#include "platform/log.h"
#include "platform/push.h"
#include "platform/settings.h"

ve::Result<std::string> OneSignalManager::ReadAppId() {
    auto doc = ve::settings::read(kSettingsName);
    if (!doc) return doc.error();
    for (const auto& [key, value] : doc->items()) {
        if (key != "appId") return ve::makeError("settings/push.json: unknown key \"" + key + "\"");
    }
    const auto appId = doc->find("appId");
    if (appId == doc->end() || !appId->is_string()) return ve::makeError("settings/push.json: \"appId\" must be a text");
    return appId->get<std::string>();
}

void OneSignalManager::start() {
    // Nothing is awaited: the service registers the device on its own.
    ve::push::PushService* service = ve::push::defaultInstance();
    if (!service) return;
    auto appId = ReadAppId();
    if (!appId) {
        // A settings error is the content's, not the service's: say so, as for any broken content file.
        ve::log::error("The push service is not started: " + appId.error().message, &object());
        return;
    }
    service->initialize(std::move(*appId));
}

void OneSignalManager::describe(ve::TypeBuilder<OneSignalManager>&) {}
