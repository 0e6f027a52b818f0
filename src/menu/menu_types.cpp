/*
 * Pairs menu component classes with the text names the type table finds them by, so a name changed
 * here must change wherever it is used; of the managers only the two concrete classes are entered,
 * not their shared base.
 */
#include "menu/menu_types.h"

#include "menu/achievements_screen.h"
#include "menu/change_livery.h"
#include "menu/main_menu_handler.h"
#include "menu/menu_scene_manager.h"
#include "menu/shop_canves_handler.h"
#include "menu/shop_labels.h"

namespace Veltra {

void registerMenuTypes() {
    ve::types().add<MenuSceneManager>("Veltra::MenuSceneManager");
    ve::types().add<TestManager>("Veltra::TestManager");
    ve::types().add<AchievementsScreen>("Veltra::AchievementsScreen");
    ve::types().add<MainMenuHandler>("Veltra::MainMenuHandler");
    ve::types().add<ShopCanvesHandler>("Veltra::ShopCanvesHandler");
    ve::types().add<VehicleContainer>("Veltra::VehicleContainer");
    ve::types().add<ChangeLivery>("Veltra::ChangeLivery");
    ve::types().add<ShopLabels>("Veltra::ShopLabels");
}

}  // namespace Veltra
