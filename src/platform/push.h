#pragma once
// The push-notification service: initialised once with the application's identifier, after which
// it registers the device on a thread of its own. The game asks nothing else of it.
//
// The service is installed by the program; without one, defaultInstance() is null.

#include <memory>
#include <string>

namespace ve::push {

class PushService {
public:
    virtual ~PushService() = default;
    virtual void initialize(std::string appId) = 0;
};

// The service's shared default instance.
PushService* defaultInstance();
void install(std::shared_ptr<PushService> service);

}  // namespace ve::push
