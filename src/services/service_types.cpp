/*
 * Adds the advertising controller to the type registry under its name.
 */
#include "services/google_admob_controller.h"

namespace Veltra {

void registerServicesTypes() { ve::types().add<GoogleAdMobController>("GoogleAdMobController"); }

}  // namespace Veltra
