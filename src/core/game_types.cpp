/*
 * Fills the type table for the whole game by calling each area's own registration function, core
 * first.
 */
#include "core/game_types.h"

#include "core/catalogue.h"
#include "drive/quest_manager.h"
#include "menu/menu_scene_manager.h"
#include "ui/go_to_scene.h"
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
