#pragma once
// The type table entries of src/menu: the menu scene's managers. A new component or asset type of
// this folder is added in menu_types.cpp; the program calls this once at start-up.

namespace Veltra {
void registerMenuTypes();
}  // namespace Veltra
