#pragma once
// Game time. Scaled time is frame time multiplied by the time scale; a time scale of 0 stops
// scaled time, fixed steps, timers and timed waits. Inside fixedUpdate, deltaTime() is the fixed step.

#include <cstdint>

namespace ve::time {

double deltaTime();
double unscaledDeltaTime();
// An average of recent scaled frame times.
double smoothDeltaTime();
// Scaled seconds since the start.
double time();
double unscaledTime();
double timeScale();
void setTimeScale(double scale);
double fixedDeltaTime();
std::uint64_t frameCount();

}  // namespace ve::time
