#pragma once
// The outside packages the program runs with (the simulated advertising, review and push
// services) and the script commands that steer and show them.

#include "engine/runner/runner.h"

namespace veltra_app {

// Installs the simulated packages; needs the world, so call it once the world exists.
void installPackages();

// ads, review, push, prefs, app and audio (see docs/runner.md).
void addServiceCommands(ve::runner::Runner& runner);

}  // namespace veltra_app
