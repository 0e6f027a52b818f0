#pragma once
// The type table entries of src/ui: the interface components. A new component or asset type of
// this folder is added in ui_types.cpp; the program calls this once at start-up.

namespace Veltra {
void registerUiTypes();
}  // namespace Veltra
