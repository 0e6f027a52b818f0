#pragma once
// The minimap package: a small map that follows a target object.

#include "platform/object.h"
#include "platform/reflect.h"

namespace ve {

class Minimap : public Component {
public:
    void setTarget(SceneObject* target);
    SceneObject* target() const { return target_.get(); }
    // The target's position on the map, in map units (0..1 across the authored extent).
    Vec2 markerPosition() const { return marker_; }

    static void describe(TypeBuilder<Minimap>& t);

protected:
    void update() override;

private:
    Vec3 worldMin{-100.0f, 0.0f, -100.0f};
    Vec3 worldMax{100.0f, 0.0f, 100.0f};

    ObjectRef target_;
    Vec2 marker_{0.5f, 0.5f};
};

void registerMinimapTypes();

}  // namespace ve
