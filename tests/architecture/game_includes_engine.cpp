// Compiled as game code by the Architecture tests, and expected not to compile: game code sees
// the platform headers, never the engine's.
#include "platform/object.h"
#include "engine/world.h"
