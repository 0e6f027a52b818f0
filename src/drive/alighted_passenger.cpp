/*
 * Walks a passenger in a straight line at a fixed speed until the set distance is covered, then
 * leaves it standing.
 */
#include "drive/alighted_passenger.h"

#include <algorithm>
#include <cmath>

#include "platform/time.h"

namespace Veltra {

AlightedPassenger* AlightedPassenger::Mark(ve::SceneObject& passenger, ve::Vec3 direction) {
    direction.y = 0.0f;
    const float length = std::hypot(direction.x, direction.z);
    passenger.setTag(kTag);
    auto* walker = passenger.addComponent<AlightedPassenger>();
    // Without a direction on the ground the default, +z, stays, and nothing is divided by zero.
    if (length > 1e-6f) walker->direction_ = direction / length;
    return walker;
}

void AlightedPassenger::update() {
    if (walked_ >= kWalkDistance) return;
    // The last step is cut short, so the walk does not overshoot its 10 metres.
    const float step = std::min(kWalkDistance - walked_, kWalkSpeed * static_cast<float>(ve::time::deltaTime()));
    if (step <= 0.0f) return;
    walked_ += step;
    object().setPosition(object().position() + direction_ * step);
}

void AlightedPassenger::describe(ve::TypeBuilder<AlightedPassenger>&) {}

}  // namespace Veltra
