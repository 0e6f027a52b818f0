// The installed outside packages: one slot each, set by the program (or a test) on the main thread.

#include "platform/ads.h"

namespace ve {

namespace {
std::shared_ptr<ads::AdsSdk>& adsSlot() {
    static std::shared_ptr<ads::AdsSdk> slot;
    return slot;
}
}  // namespace

namespace ads {
AdsSdk* sdk() { return adsSlot().get(); }
void install(std::shared_ptr<AdsSdk> sdk) { adsSlot() = std::move(sdk); }
}  // namespace ads

}  // namespace ve
