#pragma once
// Endless motions for decorative objects: a spin about the object's own forward axis (Rotate and
// its twin RotateObj), a vertical bob (Oscillate), and a spin of a rigid body about an authored
// axis (RotateRigidbody).

#include <string_view>

#include "platform/math.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "platform/reflect.h"

class Rotate : public ve::Component {
public:
    float rotateSpeed = 360.0f;  // degrees per second, authored 0 to 360

    static void describe(ve::TypeBuilder<Rotate>& t);

protected:
    void start() override;
    void update() override;

private:
    ve::Vec3 _rotate{0.0f};
};

// The same spin as Rotate, under the name some objects carry.
class RotateObj : public ve::Component {
public:
    float rotateSpeed = 360.0f;

    static void describe(ve::TypeBuilder<RotateObj>& t);

protected:
    void start() override;
    void update() override;

private:
    ve::Vec3 _rotate{0.0f};
};

class Oscillate : public ve::Component {
public:
    float height = 0.0f;  // amplitude in world units
    float speed = 0.0f;   // radians per second

    static void describe(ve::TypeBuilder<Oscillate>& t);

protected:
    void start() override;
    void update() override;

private:
    ve::Vec3 _initPos{0.0f};
};

// Needs a Rigidbody on its own object; without one it says so once and stays still.
class RotateRigidbody : public ve::Component {
public:
    float speed = 0.0f;     // degrees per second
    ve::Vec3 axis{0.0f};    // Euler-angle weights; (0, 1, 0) spins about the local up axis

    static void describe(ve::TypeBuilder<RotateRigidbody>& t);

protected:
    void start() override;
    void update() override;

private:
    float _angle = 0.0f;
    ve::Ref<ve::Rigidbody> _rb;
    bool warned_ = false;
};

namespace Veltra {
// Logs once that a component lacks a part it needs on its object and will stay still.
void warnMissingPart(const ve::Component& component, std::string_view part, bool& warned);
}  // namespace Veltra
