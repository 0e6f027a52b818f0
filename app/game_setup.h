#pragma once
// What the program adds on top of the engine for this game: its component types and the script
// commands that only make sense for it.

#include "engine/runner/runner.h"

namespace veltra_app {

// Registers the game's component and asset types, after the engine's.
void registerGameTypes();

// Adds the game's own commands to the script runner.
void addGameCommands(ve::runner::Runner& runner);

}  // namespace veltra_app
