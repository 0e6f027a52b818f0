#pragma once
// A passenger who got off the bus: walks a few metres away from the halt along the pavement, so
// the people who have arrived do not read as people waiting. Only the look changes: they stay the
// halt's passengers until it is switched off or the next pickup clears it.

#include "platform/object.h"
#include "platform/reflect.h"

namespace Veltra {

class AlightedPassenger : public ve::Component {
public:
    // What a passenger who got off is tagged, in place of "Passenger", so it is drawn apart.
    static constexpr const char* kTag = "Alighted";
    static constexpr float kWalkSpeed = 1.4f;
    static constexpr float kWalkDistance = 10.0f;

    // Turns a passenger just placed at a halt into one walking off along `direction` (on the ground).
    static AlightedPassenger* Mark(ve::SceneObject& passenger, ve::Vec3 direction);

    float Walked() const { return walked_; }

    static void describe(ve::TypeBuilder<AlightedPassenger>& t);

protected:
    void update() override;

private:
    ve::Vec3 direction_{0.0f, 0.0f, 1.0f};
    float walked_ = 0.0f;
};

}  // namespace Veltra
