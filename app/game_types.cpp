/*
 * Fills the type table with the game's own types by calling each game folder's registration in
 * turn, core first, world last.
 */
#include "game_types.h"

#include "core/core_types.h"
#include "drive/drive_types.h"
#include "menu/menu_types.h"
#include "services/services_types.h"
#include "ui/ui_types.h"
#include "world/world_types.h"

namespace Veltra {

void registerGameTypes() {
    registerCoreTypes();
    registerMenuTypes();
    registerDriveTypes();
    registerServicesTypes();
    registerUiTypes();
    registerWorldTypes();
}

}  // namespace Veltra
