#pragma once
// The simulated gallery picker behind platform/gallery.h, and the controls that answer it: the
// headless runner's pick and permission commands, the desktop's file chooser and dropped files.

#include <optional>
#include <string>

#include "platform/gallery.h"

namespace ve::packages::gallery {

// What the next pickImage returns (and so whether it opens a picker). Granted at start.
void setNextPermission(ve::gallery::Permission permission);
ve::gallery::Permission nextPermission();

// Answers the open request with a path, or with nothing as a cancel. Calls the caller's callback
// at once, on this thread. An error when no request is open.
Result<void> answer(std::optional<std::string> path);

// Called whenever a picker opens (the desktop starts its file chooser here). Replaces the last.
void onOpened(std::function<void()> listener);

// Back to the start state: no open request, Granted next, no listener. For tests and new runs.
void reset();

}  // namespace ve::packages::gallery
