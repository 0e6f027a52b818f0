#pragma once
// The headless run of the program: no window, a play script drives the world frame by frame and
// every log entry goes to standard output as "<kind>: <text>".

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/runner/runner.h"

namespace ve::runner {

struct HeadlessOptions {
    // A script file, "-" for standard input, or empty for demo.play in the content folder.
    std::string script;
    // Empty: ve::files::defaultPersistentDataPath().
    std::string dataDir;
    std::string contentDir;
    // Drawn at start when absent, and then written to standard error (never standard output,
    // which belongs to the script's output).
    std::optional<std::uint64_t> seed;
    double frameTime = kDefaultFrameTime;
};

// Adds the game's own commands before the script starts.
using CommandSetup = std::function<void(Runner&)>;

// Sets up the services for a headless run (data folder, seed, links recorded instead of opened),
// makes the world, installs the content, starts build index 0 and plays the script. Returns the
// exit status: kExitOk, kExitCannotStart or kExitScriptError.
int runHeadless(const HeadlessOptions& options, const CommandSetup& addCommands = {});

}  // namespace ve::runner
