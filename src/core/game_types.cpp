#include "core/game_types.h"

#include "core/catalogue.h"
#include "menu/menu_scene_manager.h"

namespace Veltra {

void registerGameTypes() {
    registerCoreTypes();
    registerMenuTypes();
}

}  // namespace Veltra
