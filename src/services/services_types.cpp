/*
 * Adds two classes to the type table, each under a string that matches its class name.
 */
#include "services/services_types.h"

#include "services/google_admob_controller.h"
#include "services/one_signal_manager.h"

namespace Veltra {

void registerServicesTypes() {
    ve::types().add<GoogleAdMobController>("GoogleAdMobController");
    ve::types().add<OneSignalManager>("OneSignalManager");
}

}  // namespace Veltra
