#pragma once
// The minimap package: a small map that follows a target object.

#include "platform/object.h"
#include "platform/reflect.h"

namespace ve {

// Every frame the marker follows the target: its x and z mapped across the authored world extent
// (worldMin to worldMax) into 0..1 on each map axis, clamped to the map's edge. Without a target
// the marker stays where it was.
class Minimap : public Component {
public:
    void setTarget(SceneObject* target);
    SceneObject* target() const { return target_.get(); }
    // The target's position on the map, in map units (0..1 across the authored extent).
    Vec2 markerPosition() const { return marker_; }
    // The target's heading in degrees (yaw), for turning the marker.
    float markerHeading() const { return heading_; }
    // The part of the ground plane the map shows (x and z of the corners).
    Vec3 extentMin() const { return worldMin; }
    Vec3 extentMax() const { return worldMax; }

    static void describe(TypeBuilder<Minimap>& t);

protected:
    void update() override;

private:
    void follow(const SceneObject& target);

    Vec3 worldMin{-100.0f, 0.0f, -100.0f};
    Vec3 worldMax{100.0f, 0.0f, 100.0f};

    ObjectRef target_;
    Vec2 marker_{0.5f, 0.5f};
    float heading_ = 0.0f;
};

// Registers "ve::Minimap".
void registerMinimapTypes();

}  // namespace ve
