// Road traffic: a few kinematic cars going round a loop of waypoints near the followed target.

#include "platform/traffic.h"

#include <algorithm>
#include <limits>

#include "platform/physics.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "packages/ground.h"

namespace ve {

namespace {

// The car drives into the world as a kinematic body with a solid box the player can hit.
void makeTrafficCar(SceneObject& car) {
    Rigidbody* body = car.getComponent<Rigidbody>();
    if (!body) body = car.addComponent<Rigidbody>();
    body->setBodyType(BodyType::Kinematic);
    if (!car.getComponentInChildren<BoxCollider>(true)) car.addComponent<BoxCollider>();
    car.setTag(TrafficSystem::kCarTag);
    for (Collider* collider : car.getComponentsInChildren<Collider>(true)) {
        collider->object().setTag(TrafficSystem::kCarTag);
    }
}

void teleport(SceneObject& car, Vec3 position, Quat rotation) {
    // Setting the transform, not movePosition: a kinematic sweep would shove everything between
    // the old place and the new one.
    car.setPositionAndRotation(position, rotation);
}

// The cosine of the largest turn a car makes as a kinematic move (about 10 degrees).
constexpr float kSweptTurn = 0.985f;

// How near ahead, and how far to either side of its way, the followed vehicle makes a car wait.
constexpr float kWaitAhead = 6.5f;
constexpr float kWaitSide = 2.4f;

// The followed vehicle stands in the car's way, close ahead: the car waits rather than drive
// into it (a kinematic car would shove it aside, however hard).
bool inTheWay(const SceneObject& car, const SceneObject& vehicle) {
    const Vec3 toVehicle = packages::flat(vehicle.position() - car.position());
    const Vec3 forward = packages::flatForward(car);
    const float ahead = glm::dot(toVehicle, forward);
    const float side = glm::length(toVehicle - forward * ahead);
    return ahead > 0.0f && ahead < kWaitAhead && side < kWaitSide;
}

}  // namespace

void TrafficSystem::setFollowTarget(SceneObject* target) { target_ = target; }

std::vector<SceneObject*> TrafficSystem::cars() const {
    std::vector<SceneObject*> out;
    for (const Car& car : cars_) {
        if (SceneObject* o = car.object.get()) out.push_back(o);
    }
    return out;
}

std::ptrdiff_t TrafficSystem::nextWaypointOf(const SceneObject* car) const {
    for (const Car& c : cars_) {
        if (car && c.object == car) return static_cast<std::ptrdiff_t>(c.nextWaypoint);
    }
    return -1;
}

std::vector<SceneObject*> TrafficSystem::loop() const {
    const SceneObject* root = waypoints.get();
    return root ? root->children() : std::vector<SceneObject*>{};
}

void TrafficSystem::fixedUpdate() {
    const SceneObject* target = target_.get();
    const std::vector<SceneObject*> points = loop();
    if (!target || points.size() < 2) return;
    const Vec3 around = target->position();
    const auto dt = static_cast<float>(time::deltaTime());

    std::erase_if(cars_, [](const Car& car) { return !car.object || car.object->removalPending(); });
    spawnMissingCars(points, around);
    for (Car& car : cars_) {
        keepInReach(car, points, around);
        drive(car, points, dt);
    }
}

void TrafficSystem::spawnMissingCars(const std::vector<SceneObject*>& points, Vec3 around) {
    std::vector<const SceneObject*> originals;
    for (const ObjectRef& t : carTemplates) {
        if (t) originals.push_back(t.get());
    }
    if (originals.empty()) return;
    const auto wanted = static_cast<std::size_t>(std::max(0, carCount));
    while (cars_.size() < wanted) {
        const SceneObject& original = *originals[cars_.size() % originals.size()];
        spawnCar(original, points, placeFor(points, around, nullptr));
    }
}

SceneObject* TrafficSystem::spawnCar(const SceneObject& original, const std::vector<SceneObject*>& points,
                                     std::size_t at) {
    const std::size_t next = (at + 1) % points.size();
    const Vec3 position = points[at]->position();
    SceneObject* car = instantiate(original, position, packages::facing(points[next]->position() - position), &object());
    makeTrafficCar(*car);
    cars_.push_back({car, next});
    return car;
}

void TrafficSystem::drive(Car& car, const std::vector<SceneObject*>& points, float dt) {
    SceneObject& o = *car.object;
    if (const SceneObject* target = target_.get(); target && inTheWay(o, *target)) return;
    Vec3 position = o.position();
    float travel = std::max(0.0f, speed) * dt;
    std::size_t next = car.nextWaypoint % points.size();
    Vec3 heading(0.0f);
    // A fast car may pass several waypoints in one step; one lap at most, in case they all coincide.
    for (std::size_t passed = 0; passed <= points.size() && travel > 0.0f; ++passed) {
        const Vec3 toNext = points[next]->position() - position;
        const float gap = glm::length(toNext);
        if (gap > 0.0f) heading = toNext / gap;
        if (gap > travel) {
            position += heading * travel;
            break;
        }
        position = points[next]->position();
        travel -= gap;
        next = (next + 1) % points.size();
    }
    car.nextWaypoint = next;

    Rigidbody* body = o.getComponent<Rigidbody>();
    const bool turned = glm::length(packages::flat(heading)) > 1e-4f;
    if (body) {
        body->movePosition(position);
        // A corner is turned in one step. Swept as a kinematic move, the car's ends would move at
        // hundreds of metres a second and fling whatever stands beside it; set, the turn only
        // nudges a neighbour out of the way.
        if (turned && glm::dot(packages::flatForward(o), packages::flat(heading)) < kSweptTurn) {
            o.setRotation(packages::facing(heading));
        } else if (turned) {
            body->moveRotation(packages::facing(heading));
        }
    } else {
        o.setPosition(position);
        if (turned) o.setRotation(packages::facing(heading));
    }
}

void TrafficSystem::keepInReach(Car& car, const std::vector<SceneObject*>& points, Vec3 around) {
    SceneObject& o = *car.object;
    const float away = packages::planarDistance(o.position(), around);
    if (away <= activeRadius) return;
    const std::size_t at = placeFor(points, around, &o);
    // A loop that comes no nearer the target leaves the car driving where it is.
    if (packages::planarDistance(points[at]->position(), around) >= away) return;
    const std::size_t next = (at + 1) % points.size();
    teleport(o, points[at]->position(), packages::facing(points[next]->position() - points[at]->position()));
    car.nextWaypoint = next;
}

// Ranks every waypoint: within reach and clear of the target first; among those, the ones with
// room (spawnClearance) from the other cars, nearest the target first. Failing that, the spot
// with the most room; then in reach but too close to the target, farthest from it; then out of
// reach, nearest.
std::size_t TrafficSystem::placeFor(const std::vector<SceneObject*>& points, Vec3 around,
                                    const SceneObject* except) const {
    struct Rank {
        int tier;
        float room;      // larger is better
        float distance;  // compared in the tier's own sense
    };
    auto better = [](const Rank& a, const Rank& b) {
        if (a.tier != b.tier) return a.tier < b.tier;
        if (a.room != b.room) return a.room > b.room;
        return a.distance < b.distance;
    };

    std::size_t best = 0;
    Rank bestRank{std::numeric_limits<int>::max(), 0.0f, 0.0f};
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Vec3 p = points[i]->position();
        const float d = packages::planarDistance(p, around);
        float room = std::numeric_limits<float>::max();
        for (const Car& car : cars_) {
            const SceneObject* other = car.object.get();
            if (other && other != except) room = std::min(room, packages::planarDistance(p, other->position()));
        }
        Rank rank{2, 0.0f, d};
        if (d <= activeRadius && d >= spawnClearance) {
            rank = {0, std::min(room, spawnClearance), d};
        } else if (d <= activeRadius) {
            rank = {1, 0.0f, -d};
        }
        if (better(rank, bestRank)) {
            best = i;
            bestRank = rank;
        }
    }
    return best;
}

void TrafficSystem::describe(TypeBuilder<TrafficSystem>& t) {
    t.field("carTemplates", &TrafficSystem::carTemplates)
        .field("waypoints", &TrafficSystem::waypoints)
        .field("carCount", &TrafficSystem::carCount)
        .field("speed", &TrafficSystem::speed)
        .field("activeRadius", &TrafficSystem::activeRadius)
        .field("spawnClearance", &TrafficSystem::spawnClearance)
        .operation("setFollowTarget", &TrafficSystem::setFollowTarget);
}

void registerTrafficTypes() { types().add<TrafficSystem>("ve::TrafficSystem"); }

}  // namespace ve
