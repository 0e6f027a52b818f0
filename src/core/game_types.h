#pragma once

namespace Veltra {
// Registers every component and asset type of the game in the type table.
void registerGameTypes();
}  // namespace Veltra
