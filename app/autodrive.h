#pragma once
// The autopilot from outside: the play-script command that hands it the controls, and the
// headless shift the program plays with it (--autodrive).

#include <optional>
#include <string>

#include "engine/runner/headless.h"
#include "engine/runner/runner.h"

namespace veltra_app {

// autodrive on|off|state (docs/runner.md).
void addAutodriveCommands(ve::runner::Runner& runner);

// The longest shift the program plays: a week, like the longest wait of a script.
inline constexpr double kMostShiftMinutes = 7.0 * 24.0 * 60.0;

// Plays `minutes` of game time on the map (the profile's current one when none is named) with the
// autopilot driving, from the profile in the data folder (a new one when there is none), then
// prints "shift: {...}". Returns the exit status of a headless run.
int runAutodriveShift(const ve::runner::HeadlessOptions& options, double minutes, const std::optional<std::string>& map,
                      const ve::runner::CommandSetup& addCommands);

}  // namespace veltra_app
