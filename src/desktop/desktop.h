#pragma once
// The desktop run of the program: a window with the map seen from above and the interface panel,
// played with the keyboard and the mouse at a fixed 60 frames a second.

#include <cstdint>
#include <functional>
#include <string>

#include "engine/runner/headless.h"

namespace veltra_desktop {

struct WindowOptions {
    int width = 1280;
    int height = 720;
    // The player's window: it opens at the size and state it was last left in (else at the size
    // above) and keeps them in the settings. A window a test opens keeps its own size.
    bool keepWindowSize = false;
    // When set, no window opens: the first scene starts, the script of the run options plays (if
    // one is named), then one more frame is drawn on a software surface and written to this PNG.
    std::string screenshot;
    // Asks the player for a picture's path when the gallery opens and no file chooser is
    // installed; it answers the gallery request itself.
    std::function<void()> askForPicturePath;
    // When set, the window's play is written to this file as a play script (see PlayRecorder).
    std::string record;
    // When set, this recording plays in the window at its own pace instead of the player: Space
    // pauses and resumes, F plays it four times as fast while held. The run ends with the recording.
    std::string replay;
    // Called before each frame's events are read, with the frames run so far: tests put their
    // events on SDL's queue here.
    std::function<void(std::uint64_t frame, const class Frontend& frontend)> beforeEvents;
};

// Sets up the services as a headless run does (data folder, seed, content), adds the game's
// commands and starts build index 0. With a window, the run ends when it is closed or the game
// calls ve::quitApplication(); the script and the frame time of the options are used only for a
// screenshot. Returns ve::runner::kExitOk, kExitCannotStart, or for a screenshot run whose
// script fails, kExitScriptError.
int runDesktop(const ve::runner::HeadlessOptions& options, const ve::runner::CommandSetup& addCommands = {},
               const WindowOptions& window = {});

}  // namespace veltra_desktop
