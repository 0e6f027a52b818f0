// The installed outside packages: one slot each, set by the program (or a test) on the main thread.

#include "platform/ads.h"
#include "platform/push.h"
#include "platform/review.h"

namespace ve {

namespace {
template <class T>
std::shared_ptr<T>& slot() {
    static std::shared_ptr<T> installed;
    return installed;
}
}  // namespace

namespace ads {
AdsSdk* sdk() { return slot<AdsSdk>().get(); }
void install(std::shared_ptr<AdsSdk> sdk) { slot<AdsSdk>() = std::move(sdk); }
}  // namespace ads

namespace review {
ReviewService* service() { return slot<ReviewService>().get(); }
void install(std::shared_ptr<ReviewService> service) { slot<ReviewService>() = std::move(service); }
}  // namespace review

namespace push {
PushService* defaultInstance() { return slot<PushService>().get(); }
void install(std::shared_ptr<PushService> service) { slot<PushService>() = std::move(service); }
}  // namespace push

}  // namespace ve
