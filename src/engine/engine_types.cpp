/*
 * Runs the widget, physics and navigation registrations in that order, one call each.
 */
#include "engine/engine_types.h"

#include "platform/navigation.h"
#include "platform/physics.h"
#include "platform/widgets.h"

namespace ve {

void registerEngineTypes() {
    registerWidgetTypes();
    registerPhysicsTypes();
    registerNavigationTypes();
}

}  // namespace ve
