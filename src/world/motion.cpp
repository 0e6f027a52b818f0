#include "world/motion.h"

#include <cmath>
#include <string>

#include "platform/log.h"
#include "platform/time.h"

namespace {

// The turn of one frame from the smoothed frame time. The smoothed time only eases towards zero
// after a pause begins, so a paused frame turns nothing at all.
float spinFrameSeconds() {
    return ve::time::deltaTime() > 0.0 ? static_cast<float>(ve::time::smoothDeltaTime()) : 0.0f;
}

}  // namespace

namespace Veltra {

void warnMissingPart(const ve::Component& component, std::string_view part, bool& warned) {
    if (warned) return;
    warned = true;
    ve::log::warning(std::string(component.typeName()) + " on \"" + component.object().name() + "\" has no " +
                         std::string(part) + "; it stays still",
                     &component.object());
}

}  // namespace Veltra

// ---- Rotate, RotateObj ----

void Rotate::start() { _rotate = ve::kForward * rotateSpeed; }

void Rotate::update() { object().rotateLocal(_rotate * spinFrameSeconds()); }

void Rotate::describe(ve::TypeBuilder<Rotate>& t) { t.field("rotateSpeed", &Rotate::rotateSpeed); }

void RotateObj::start() { _rotate = ve::kForward * rotateSpeed; }

void RotateObj::update() { object().rotateLocal(_rotate * spinFrameSeconds()); }

void RotateObj::describe(ve::TypeBuilder<RotateObj>& t) { t.field("rotateSpeed", &RotateObj::rotateSpeed); }

// ---- Oscillate ----

void Oscillate::start() { _initPos = object().position(); }

void Oscillate::update() {
    const double t = ve::time::time();
    const float lift = height * static_cast<float>(std::sin(static_cast<double>(speed) * t));
    object().setPosition({_initPos.x, _initPos.y + lift, _initPos.z});
}

void Oscillate::describe(ve::TypeBuilder<Oscillate>& t) {
    t.field("height", &Oscillate::height).field("speed", &Oscillate::speed);
}

// ---- RotateRigidbody ----

void RotateRigidbody::start() {
    _angle = 0.0f;
    _rb = getComponent<ve::Rigidbody>();
}

void RotateRigidbody::update() {
    ve::Rigidbody* body = _rb.get();
    if (!body) {
        Veltra::warnMissingPart(*this, "Rigidbody", warned_);
        return;
    }
    _angle = static_cast<float>(ve::time::deltaTime()) * speed;
    const ve::Quat step = ve::quatFromEuler(axis * _angle);
    // Composed on the rotation a move already asked for: a frame with no physics step in between
    // would otherwise replace that move and lose its turn.
    body->moveRotation(body->targetRotation() * step);
}

void RotateRigidbody::describe(ve::TypeBuilder<RotateRigidbody>& t) {
    t.field("speed", &RotateRigidbody::speed).field("axis", &RotateRigidbody::axis);
}
