// Compiled as a file of src/ui by the Architecture tests, and expected not to compile: a game
// folder sees only the game folders it uses, and ui uses core and services only.
#include "ui/ui_types.h"
#include "world/motion.h"
