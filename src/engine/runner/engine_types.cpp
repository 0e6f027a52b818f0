#include "engine/runner/engine_types.h"

// Engine systems join here as they are built; each registers its own types.
#if __has_include("platform/widgets.h")
#include "platform/widgets.h"
#define VE_HAS_WIDGET_TYPES 1
#endif
#if __has_include("platform/physics.h")
#include "platform/physics.h"
#define VE_HAS_PHYSICS_TYPES 1
#endif

namespace ve {

void registerEngineTypes() {
#ifdef VE_HAS_WIDGET_TYPES
    registerWidgetTypes();
#endif
#ifdef VE_HAS_PHYSICS_TYPES
    registerPhysicsTypes();
#endif
}

}  // namespace ve
