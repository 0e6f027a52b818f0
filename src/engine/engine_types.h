#pragma once

namespace ve {

// Registers every component and asset type the engine provides (widgets, physics, navigation) in the type
// table. The program calls it once at start, before the game registers its own types.
void registerEngineTypes();

}  // namespace ve
