#pragma once
// The game's own types in the type table: every game folder's registration, in one place. A new
// game folder adds its register...Types() call here.

namespace Veltra {
// Registers every component and asset type of the game (after the engine's).
void registerGameTypes();
}  // namespace Veltra
