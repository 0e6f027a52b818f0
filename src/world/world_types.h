#pragma once

namespace Veltra {
// Registers the ambient world's components (state machines, motion scripts, pedestrians).
void registerWorldTypes();
}  // namespace Veltra
