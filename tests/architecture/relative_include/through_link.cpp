// A game file for the Architecture.relative_include_* probes, never compiled: ".." after a linked
// folder of an include root climbs out through the link, into the whole of src/.
#include "platform/object.h"
#  include "core/../engine/world.h"
