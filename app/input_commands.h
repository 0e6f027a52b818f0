#pragma once

#include "engine/runner/runner.h"

namespace veltra_app {

// pad and focus (docs/runner.md).
void addInputCommands(ve::runner::Runner& runner);

}  // namespace veltra_app
