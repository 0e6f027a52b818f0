#include "game_setup.h"

#if __has_include("core/game_types.h")
#include "core/game_types.h"
#define VELTRA_HAS_GAME_TYPES 1
#endif

namespace veltra_app {

void registerGameTypes() {
#ifdef VELTRA_HAS_GAME_TYPES
    Veltra::registerGameTypes();
#endif
}

void addGameCommands(ve::runner::Runner& /*runner*/) {
    // The game's commands (profile, teleport, drive, ads, review, pick, screenshot) join here,
    // each through runner.addCommand.
}

}  // namespace veltra_app
