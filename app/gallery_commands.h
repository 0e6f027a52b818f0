#pragma once

#include "engine/runner/runner.h"

namespace veltra_app {

// pick, permission, datafile and material (docs/runner.md).
void addGalleryCommands(ve::runner::Runner& runner);

}  // namespace veltra_app
