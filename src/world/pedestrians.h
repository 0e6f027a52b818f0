#pragma once
// Pedestrians on the navigation mesh. A VeryBasicWanderAI idles a few seconds, then walks to a
// random reachable point within 50 units, and so on. A WalkerManager puts each of its direct
// children at a random reachable point near itself every 4 seconds.

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/math.h"
#include "platform/navigation.h"
#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/widgets.h"

namespace Veltra {
// A random point less than dist from origin, moved to the nearest point of the mesh in the areas
// of the mask within dist; nothing when the mesh has no such point.
std::optional<ve::Vec3> SampleNavSphere(ve::Vec3 origin, float dist, int layermask);
}  // namespace Veltra

// Needs a NavMeshAgent and an Animator on its own object; without either it says so once and
// stands still.
class VeryBasicWanderAI : public ve::Component {
public:
    enum class AIStates : std::int32_t { Idle = 0, Wandering = 1 };

    int floorMask = 0;  // the areas destinations are sought in
    AIStates curState = AIStates::Idle;
    float waitTimer = 0.0f;  // seconds of idling left

    // SampleNavSphere's point; origin itself when the mesh has none, so a pedestrian that finds
    // nowhere to go stays where it is.
    static ve::Vec3 RandomNavSphere(ve::Vec3 origin, float dist, int layermask);

    static std::string_view StateName(AIStates state);
    const ve::NavMeshAgent* Agent() const { return agent.get(); }

    static void describe(ve::TypeBuilder<VeryBasicWanderAI>& t);

protected:
    void awake() override;
    void update() override;

private:
    void DoIdle();
    void DoWander();

    ve::Ref<ve::NavMeshAgent> agent;
    ve::Ref<ve::Animator> anim;
    bool warned_ = false;
};

class WalkerManager : public ve::Component {
public:
    ve::ObjectRef player;  // authored; nothing reads it

    static ve::Vec3 RandomNavSphere(ve::Vec3 origin, float dist, int layermask);

    static void describe(ve::TypeBuilder<WalkerManager>& t);

protected:
    void start() override;

private:
    void RelocateWalkers();
};
