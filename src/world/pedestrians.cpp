#include "world/pedestrians.h"

#include <fmt/format.h>

#include "platform/log.h"
#include "platform/random.h"
#include "platform/time.h"
#include "world/motion.h"

namespace Veltra {

std::optional<ve::Vec3> SampleNavSphere(ve::Vec3 origin, float dist, int layermask) {
    const ve::Vec3 p = origin + ve::random::insideUnitSphere() * dist;
    const ve::nav::SampleHit hit = ve::nav::samplePosition(p, dist, layermask);
    if (!hit.hit) return std::nullopt;
    return hit.position;
}

}  // namespace Veltra

// ---- VeryBasicWanderAI ----

namespace {
constexpr float kWanderRadius = 50.0f;
constexpr float kIdleMin = 5.0f;
constexpr float kIdleMax = 9.0f;
constexpr float kRelocateRadius = 10.0f;
}  // namespace

ve::Vec3 VeryBasicWanderAI::RandomNavSphere(ve::Vec3 origin, float dist, int layermask) {
    return Veltra::SampleNavSphere(origin, dist, layermask).value_or(origin);
}

std::string_view VeryBasicWanderAI::StateName(AIStates state) {
    return state == AIStates::Wandering ? "Wandering" : "Idle";
}

void VeryBasicWanderAI::awake() {
    anim = getComponent<ve::Animator>();
    agent = getComponent<ve::NavMeshAgent>();
}

void VeryBasicWanderAI::update() {
    if (!agent) return Veltra::warnMissingPart(*this, "NavMeshAgent", warned_);
    if (!anim) return Veltra::warnMissingPart(*this, "Animator", warned_);
    if (curState == AIStates::Wandering) {
        DoWander();
    } else {
        DoIdle();
    }
}

void VeryBasicWanderAI::DoIdle() {
    if (waitTimer > 0.0f) {
        waitTimer -= static_cast<float>(ve::time::deltaTime());
        return;
    }
    const ve::Vec3 target = RandomNavSphere(object().position(), kWanderRadius, floorMask);
    agent->setDestination(target);
    ve::log::message(fmt::format("({:.2f}, {:.2f}, {:.2f})", target.x, target.y, target.z));
    curState = AIStates::Wandering;
}

void VeryBasicWanderAI::DoWander() {
    anim->setBool("Walk", true);
    // A partial or invalid path is final once planned: waiting for it to complete would leave
    // the pedestrian wandering for ever, so it counts as done like a complete one.
    if (agent->pathStatus() == ve::NavMeshPathStatus::PathComplete || !agent->pathPending()) {
        waitTimer = ve::random::range(kIdleMin, kIdleMax);
        curState = AIStates::Idle;
    }
}

void VeryBasicWanderAI::describe(ve::TypeBuilder<VeryBasicWanderAI>& t) { t.field("floorMask", &VeryBasicWanderAI::floorMask); }

// ---- WalkerManager ----

ve::Vec3 WalkerManager::RandomNavSphere(ve::Vec3 origin, float dist, int layermask) {
    return Veltra::SampleNavSphere(origin, dist, layermask).value_or(origin);
}

void WalkerManager::start() { invokeRepeating("RelocateWalkers", 1.0, 4.0); }

void WalkerManager::RelocateWalkers() {
    // Copied: nothing here changes the children, but a walker's own components might.
    const std::vector<ve::SceneObject*> walkers = object().children();
    const ve::Vec3 centre = object().position();
    for (ve::SceneObject* walker : walkers) {
        // A miss leaves the walker where it is rather than at the manager.
        if (const auto target = Veltra::SampleNavSphere(centre, kRelocateRadius, ve::nav::kAllAreas)) {
            walker->setPosition(*target);
        }
    }
}

void WalkerManager::describe(ve::TypeBuilder<WalkerManager>& t) {
    t.field("player", &WalkerManager::player).operation("RelocateWalkers", &WalkerManager::RelocateWalkers);
}
