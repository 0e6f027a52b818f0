/*
 * Adds the world components to the shared type table, each under a string equal to its class name;
 * renaming a class leaves its entry unchanged until the string changes too.
 */
#include "world/world_types.h"

#include "platform/reflect.h"
#include "world/motion.h"
#include "world/movement_example.h"
#include "world/pedestrians.h"

namespace Veltra {

void registerWorldTypes() {
    ve::types().add<MovementExample>("MovementExample");
    ve::types().add<Rotate>("Rotate");
    ve::types().add<RotateObj>("RotateObj");
    ve::types().add<Oscillate>("Oscillate");
    ve::types().add<RotateRigidbody>("RotateRigidbody");
    ve::types().add<VeryBasicWanderAI>("VeryBasicWanderAI");
    ve::types().add<WalkerManager>("WalkerManager");
}

}  // namespace Veltra
