// Compiled as a file of src/engine by the Architecture tests, and expected not to compile: the
// engine implements the platform interfaces and never reaches into the game.
#include "engine/world.h"
#include "drive/quest_point.h"
