// Compiled as a file of src/core by the Architecture tests, and expected not to compile: core is
// the base of the game and sees no other game folder.
#include "core/player.h"
#include "drive/quest_manager.h"
