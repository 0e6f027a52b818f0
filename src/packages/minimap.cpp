// The minimap: the target's place on the map, every frame.

#include "platform/minimap.h"

#include <algorithm>

#include "packages/ground.h"

namespace ve {

namespace {

// 0 at `low`, 1 at `high`, clamped; a map with no extent along an axis keeps the marker centred.
float across(float value, float low, float high) {
    const float extent = high - low;
    if (extent == 0.0f) return 0.5f;
    return std::clamp((value - low) / extent, 0.0f, 1.0f);
}

}  // namespace

void Minimap::setTarget(SceneObject* target) {
    target_ = target;
    if (target) follow(*target);
}

void Minimap::update() {
    if (const SceneObject* target = target_.get()) follow(*target);
}

void Minimap::follow(const SceneObject& target) {
    const Vec3 p = target.position();
    marker_ = {across(p.x, worldMin.x, worldMax.x), across(p.z, worldMin.z, worldMax.z)};
    heading_ = packages::yawDegrees(packages::flatForward(target));
}

void Minimap::describe(TypeBuilder<Minimap>& t) {
    t.field("worldMin", &Minimap::worldMin)
        .field("worldMax", &Minimap::worldMax)
        .operation("setTarget", &Minimap::setTarget);
}

void registerMinimapTypes() { types().add<Minimap>("ve::Minimap"); }

}  // namespace ve
