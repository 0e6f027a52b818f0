#include "game_types.h"

#include "core/core_types.h"
#include "drive/drive_types.h"
#include "menu/menu_types.h"
#include "ui/ui_types.h"
#include "world/world_types.h"

namespace Veltra {

void registerGameTypes() {
    registerCoreTypes();
    registerMenuTypes();
    registerDriveTypes();
    registerUiTypes();
    registerWorldTypes();
}

}  // namespace Veltra
