#include "game_setup.h"

#include "core/game_types.h"

namespace veltra_app {

void registerGameTypes() { Veltra::registerGameTypes(); }

void addGameCommands(ve::runner::Runner& /*runner*/) {
    // The game's commands (profile, teleport, drive, ads, review, pick, screenshot) join here,
    // each through runner.addCommand.
}

}  // namespace veltra_app
