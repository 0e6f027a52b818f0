// Collisions into damage. The level only ever changes here and in Repair; everything the damage
// does to the vehicle reads the level, so there is nothing else to undo.

#include <algorithm>

#include "platform/time.h"
#include "platform/vehicle.h"

namespace ve {

namespace {
// Game time adds up frame by frame; a hit exactly one timeout later must not miss by a rounding.
constexpr double kTimeEpsilon = 1e-9;
}  // namespace

bool DamageHandler::ignored(const Collider& other) const {
    // A car's collider may sit on a child of its tagged body, so the body's tag counts too.
    const Rigidbody* body = other.attachedRigidbody();
    return std::any_of(ignoreTags.begin(), ignoreTags.end(), [&](const std::string& tag) {
        return other.compareTag(tag) || (body && body->object().compareTag(tag));
    });
}

bool DamageHandler::counts(const Collision& collision) const {
    if (!isActiveAndEnabled() || !collision.collider) return false;
    if (collision.impulseMagnitude <= impulseThreshold) return false;
    if (ignored(*collision.collider)) return false;
    return !lastCounted_ || time::time() - *lastCounted_ + kTimeEpsilon >= timeout;
}

void DamageHandler::onCollisionEnter(const Collision& collision) {
    if (isActiveAndEnabled() && collision.collider) CollisionHeard.raise(&object(), collision.impulseMagnitude);
    if (!counts(collision)) return;
    level_ = std::clamp(level_ + (collision.impulseMagnitude - impulseThreshold) * damagePerImpulse, 0.0f, 1.0f);
    ++counted_;
    lastCounted_ = time::time();
    if (level_ >= 1.0f) DamageFull.raise();
}

void DamageHandler::Repair() { level_ = 0.0f; }

void DamageHandler::describe(TypeBuilder<DamageHandler>& t) {
    t.field("impulseThreshold", &DamageHandler::impulseThreshold)
        .field("damagePerImpulse", &DamageHandler::damagePerImpulse)
        .field("timeout", &DamageHandler::timeout)
        .field("ignoreTags", &DamageHandler::ignoreTags)
        .operation("Repair", &DamageHandler::Repair);
}

}  // namespace ve
