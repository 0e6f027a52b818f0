#pragma once
// The road-traffic package: keeps a few cars moving on the roads around a followed transform.

#include <vector>

#include "platform/object.h"
#include "platform/reflect.h"

namespace ve {

class TrafficSystem : public Component {
public:
    void setFollowTarget(SceneObject* target);
    SceneObject* followTarget() const { return target_.get(); }
    // The cars currently on the roads.
    std::vector<SceneObject*> cars() const;

    static void describe(TypeBuilder<TrafficSystem>& t);

protected:
    void start() override;
    void fixedUpdate() override;

private:
    std::vector<ObjectRef> carTemplates;  // templates of the cars to drive
    ObjectRef waypoints;                  // its children, in order, form a closed loop of road
    int carCount = 4;
    float speed = 6.0f;
    float activeRadius = 120.0f;          // cars farther than this from the target are moved closer

    ObjectRef target_;
    struct Car {
        ObjectRef object;
        std::size_t nextWaypoint = 0;
    };
    std::vector<Car> cars_;
};

void registerTrafficTypes();

}  // namespace ve
