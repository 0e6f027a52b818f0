// Compiled as a file of src/packages by the Architecture tests, and expected not to compile: a
// simulated package knows the platform interfaces it sits behind, not the game that calls them.
#include "packages/gallery.h"
#include "core/player.h"
