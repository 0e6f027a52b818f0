#include "menu/menu_types.h"

#include "menu/achievements_screen.h"
#include "menu/menu_scene_manager.h"

namespace Veltra {

void registerMenuTypes() {
    ve::types().add<MenuSceneManager>("Veltra::MenuSceneManager");
    ve::types().add<TestManager>("Veltra::TestManager");
    ve::types().add<AchievementsScreen>("Veltra::AchievementsScreen");
}

}  // namespace Veltra
