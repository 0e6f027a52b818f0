#pragma once
// The type table entries of src/core: the catalogue records and the menu's data components. A new component or asset type of
// this folder is added in core_types.cpp; the program calls this once at start-up.

namespace Veltra {
void registerCoreTypes();
}  // namespace Veltra
