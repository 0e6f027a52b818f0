#pragma once
// The road-traffic package: keeps a few cars moving on the roads around a followed transform.
//
// The road is a closed loop: the children of the authored `waypoints` object, in order, the last
// leading back to the first. Once there is a target and a loop of at least two points, the system
// copies `carCount` cars from `carTemplates` (in turn) onto the loop near the target. Each car is
// a kinematic body with a box collider tagged "Traffic" (added when its template has none), moved
// every fixed step at `speed` toward its next waypoint, facing the way it drives, so a dynamic
// vehicle crashes into it and is pushed by it; a car waits while the followed target stands just
// ahead in its way. A car farther than `activeRadius` from the target
// jumps to a waypoint within reach of the target, at least `spawnClearance` from it when the loop
// allows, away from the other cars. Cars removed by someone else are replaced. The cars are
// children of the system's object, so they go with it.

#include <cstddef>
#include <vector>

#include "platform/object.h"
#include "platform/reflect.h"

namespace ve {

class TrafficSystem : public Component {
public:
    static constexpr const char* kCarTag = "Traffic";

    void setFollowTarget(SceneObject* target);
    SceneObject* followTarget() const { return target_.get(); }
    // The cars currently on the roads.
    std::vector<SceneObject*> cars() const;
    // The index of the waypoint a car drives toward, or none for an object that is not one of ours.
    std::ptrdiff_t nextWaypointOf(const SceneObject* car) const;

    static void describe(TypeBuilder<TrafficSystem>& t);

protected:
    void fixedUpdate() override;

private:
    struct Car {
        ObjectRef object;
        std::size_t nextWaypoint = 0;
    };

    std::vector<SceneObject*> loop() const;
    void spawnMissingCars(const std::vector<SceneObject*>& points, Vec3 around);
    SceneObject* spawnCar(const SceneObject& original, const std::vector<SceneObject*>& points, std::size_t at);
    void drive(Car& car, const std::vector<SceneObject*>& points, float dt);
    void keepInReach(Car& car, const std::vector<SceneObject*>& points, Vec3 around);
    // The best waypoint for a car to appear at near `around`; `except` is the car being placed.
    std::size_t placeFor(const std::vector<SceneObject*>& points, Vec3 around, const SceneObject* except) const;

    std::vector<ObjectRef> carTemplates;  // templates of the cars to drive
    ObjectRef waypoints;                  // its children, in order, form a closed loop of road
    int carCount = 4;
    float speed = 6.0f;
    float activeRadius = 120.0f;          // cars farther than this from the target are moved closer
    float spawnClearance = 15.0f;         // cars do not appear closer than this to the target

    ObjectRef target_;
    std::vector<Car> cars_;
};

// Registers "ve::TrafficSystem".
void registerTrafficTypes();

}  // namespace ve
