#pragma once
// The headless run of the program: no window, a play script drives the world frame by frame and
// every log entry goes to standard output as "<kind>: <text>".

#include <cstdint>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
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

// ---- The start-up every kind of run shares (the headless one and the desktop window) ----

// Writes "veltra: <text>" on standard error: why a run cannot start.
void complain(const std::string& text);

// Refuses a frame time that is not a number of seconds above 0, saying why.
bool frameTimeUsable(double frameTime);

// The data folder, the seed (drawn and written to standard error when absent) and whether links
// are only recorded. Removes the temporary files interrupted saves left in the data folder, and
// logs an error naming the data folder when it cannot be written.
// Gives the seed.
std::uint64_t setUpServices(const HeadlessOptions& options, bool recordLinksOnly);

// False, saying which folder, when the content folder is not there.
bool contentFolderPresent(const std::string& contentDir);

// Installs the content into the world; logs an error and gives false when it cannot.
bool installContent(detail::World& world, const std::string& contentDir);

// A play script: standard input for "-", else the file.
class ScriptSource {
public:
    // An error when the file cannot be read.
    static Result<ScriptSource> open(const std::string& path);
    std::istream& stream() { return file_ ? *file_ : std::cin; }

private:
    std::unique_ptr<std::ifstream> file_;
};

// Sets up the services for a headless run (data folder, seed, links recorded instead of opened),
// makes the world, installs the content, starts build index 0 and plays the script. Returns the
// exit status: kExitOk, kExitCannotStart or kExitScriptError.
int runHeadless(const HeadlessOptions& options, const CommandSetup& addCommands = {});

}  // namespace ve::runner
