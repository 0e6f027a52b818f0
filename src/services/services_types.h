#pragma once
// The type table entries of src/services: the ad controller and the push start-up. A new
// component or asset type of this folder is added in services_types.cpp; the program calls this
// once at start-up.

namespace Veltra {
void registerServicesTypes();
}  // namespace Veltra
