// Compiled as a file of src/desktop by the Architecture tests, and expected not to compile: the
// front end draws the scenes through the engine and the packages, and sees no game folder.
#include "engine/world.h"
#include "packages/gallery.h"
#include "menu/menu_types.h"
