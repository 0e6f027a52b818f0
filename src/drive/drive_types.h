#pragma once
// The type table entries of src/drive: the driving scene's components. A new component or asset type of
// this folder is added in drive_types.cpp; the program calls this once at start-up.

namespace Veltra {
void registerDriveTypes();
}  // namespace Veltra
