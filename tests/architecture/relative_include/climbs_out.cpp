// A game file for the Architecture.relative_include_* probes, never compiled: a quoted include
// that climbs out of its folder reaches the engine past the include roots.
#include "platform/object.h"
#include "../engine/world.h"
