// The agents and obstacles of platform/navigation.h. An agent plans its path on the mesh and
// works out where the path takes it each frame; the world's crowd then moves all agents at once,
// bending each one's step round the others and the obstacles. Alone, an agent arrives exactly
// where its path takes it; one that had to give way walks on towards its path from where it is.

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/navigation/crowd.h"
#include "engine/navigation/nav_mesh.h"
#include "engine/world.h"
#include "platform/log.h"
#include "platform/navigation.h"
#include "platform/physics.h"
#include "platform/time.h"
#include "platform/widgets.h"

namespace ve {

using detail::Crowd;
using detail::NavigationWorld;
using detail::World;

namespace {

NavigationWorld& navigation() { return World::current().extension<NavigationWorld>(); }

// An agent put back by less than this has not been moved by anyone else.
constexpr float kMovedByOthers = 1e-3f;
// A crowd step that ends this near where the path took the agent did not turn it aside.
constexpr float kOnCourse = 1e-3f;
// The largest obstacle square that is one disc; bigger boxes are split into squares this size.
constexpr float kObstacleCell = 2.4f;
constexpr int kMaxObstacleDiscs = 64;
// An obstacle slower than this is standing; agents plan a way round it.
constexpr float kStandingSpeed = 0.2f;
// How far clear of a standing obstacle the way round it keeps an agent, beyond its radius:
// clear of the discs that stand in for the box (they reach up to 0.41 of a square's side out).
constexpr float kRoomRound = 0.6f;
// How far ahead an agent looks for standing obstacles.
constexpr float kLookAhead = 8.0f;
// Agents farther than this from every vehicle the player drives are off screen (the view
// follows the vehicle and spans some 70 by 125 units): nobody sees them give way to each other,
// so they walk their paths alone and step every few frames, for the whole time since their last
// step. The gap between the two distances keeps one at the edge from going back and forth.
constexpr float kFarFromPlayer = 100.0f;
constexpr float kNearToPlayer = 90.0f;
constexpr std::uint64_t kFarStepEvery = 8;
// The crowd looks this many radii round a walker for others to mind (crowd.cpp); a walker with
// nobody that close, with a step's room to spare, walks its path alone as the crowd would let it.
constexpr float kCompanyRadii = 8.0f;
constexpr float kCompanyRoom = 2.0f;

float distanceXZ(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

// distanceXZ(a, b) <= limit, without the hypot for points plainly apart along one axis (the
// distance is never below either axis's part, so the answer is the same).
bool withinXZ(Vec3 a, Vec3 b, float limit) {
    if (std::abs(a.x - b.x) > limit || std::abs(a.z - b.z) > limit) return false;
    return distanceXZ(a, b) <= limit;
}

Result<void> checkAgentRadius(float value) {
    if (std::isfinite(value) && value >= 0.0f && value <= Crowd::kMaxRadius) return {};
    return makeError(fmt::format("the radius {} is outside 0 to {}", value, Crowd::kMaxRadius));
}

}  // namespace

// ---- Agents ----

bool NavMeshAgent::setDestination(Vec3 target) {
    destination_ = target;
    hasDestination_ = true;
    plan(object().position());
    return status_ != NavMeshPathStatus::PathInvalid;
}

void NavMeshAgent::resetPath() {
    hasDestination_ = false;
    corners_.clear();
    next_ = 0;
}

void NavMeshAgent::setRadius(float radius) { radius_ = std::clamp(std::isfinite(radius) ? radius : 0.0f, 0.0f, Crowd::kMaxRadius); }

void NavMeshAgent::plan(Vec3 from) {
    const detail::NavMesh* mesh = navigation().mesh();
    detail::NavPath path;
    if (mesh) path = mesh->findPath(from, destination_, areaMask_);
    status_ = path.status;
    corners_ = std::move(path.corners);
    // The first corner is where the agent stands.
    next_ = corners_.empty() ? 0 : 1;
    placed_ = from;
}

float NavMeshAgent::remainingDistance() const {
    float total = 0.0f;
    Vec3 at = object().position();
    for (std::size_t i = next_; i < corners_.size(); ++i) {
        total += distance(at, corners_[i]);
        at = corners_[i];
    }
    return total;
}

void NavMeshAgent::update() { navigation().stepAgents(); }

void NavMeshAgent::onEnable() { navigation().addAgent(*this); }

void NavMeshAgent::onDisable() { navigation().removeAgent(*this); }

NavMeshAgent::Walk NavMeshAgent::walkAlong(Vec3 from, float budget) const {
    Walk walk{from, next_, Vec3(0.0f)};
    if (!(budget > 0.0f)) return walk;
    while (budget > 0.0f && walk.next < corners_.size()) {
        const Vec3 toCorner = corners_[walk.next] - walk.at;
        const float length = glm::length(toCorner);
        if (length > 1e-6f) walk.heading = toCorner / length;
        if (length <= budget) {
            walk.at = corners_[walk.next++];
            budget -= length;
        } else {
            walk.at += walk.heading * budget;
            budget = 0.0f;
        }
    }
    return walk;
}

void NavMeshAgent::place(Vec3 at, Vec3 heading) {
    if (heading.x != 0.0f || heading.z != 0.0f) {
        object().setPositionAndRotation(at, quatFromEuler({0.0f, glm::degrees(std::atan2(heading.x, heading.z)), 0.0f}));
    } else {
        object().setPosition(at);
    }
    placed_ = at;
}

void NavMeshAgent::describe(TypeBuilder<NavMeshAgent>& t) {
    t.field("speed", &NavMeshAgent::speed_)
        .field("areaMask", &NavMeshAgent::areaMask_)
        .field("radius", &NavMeshAgent::radius_, checkAgentRadius);
}

// ---- Obstacles ----

void NavMeshObstacle::onEnable() { navigation().addObstacle(*this); }

void NavMeshObstacle::onDisable() { navigation().removeObstacle(*this); }

void NavMeshObstacle::describe(TypeBuilder<NavMeshObstacle>& t) {
    t.field("size", &NavMeshObstacle::size_, physics::checkSize).field("center", &NavMeshObstacle::center_, physics::checkLengths);
}

namespace detail {

std::optional<ObstacleBox> boxOf(const NavMeshObstacle& obstacle) {
    const SceneObject& o = obstacle.object();
    const Vec3 half = obstacle.size() * 0.5f;
    const Vec3 middle = o.transformPoint(obstacle.center());
    const Vec3 up = o.transformPoint(obstacle.center() + Vec3(0.0f, half.y, 0.0f)) - middle;
    ObstacleBox box;
    box.halfX = o.transformPoint(obstacle.center() + Vec3(half.x, 0.0f, 0.0f)) - middle;
    box.halfZ = o.transformPoint(obstacle.center() + Vec3(0.0f, 0.0f, half.z)) - middle;
    box.floor = middle - up;
    box.height = 2.0f * glm::length(up);
    const float all = box.floor.x + box.floor.y + box.floor.z + glm::length(box.halfX) + glm::length(box.halfZ) + box.height;
    if (!std::isfinite(all)) return std::nullopt;
    return box;
}

std::vector<ObstacleDisc> discsOf(const NavMeshObstacle& obstacle) {
    const auto box = boxOf(obstacle);
    if (!box) return {};
    const float width = 2.0f * glm::length(box->halfX);
    const float depth = 2.0f * glm::length(box->halfZ);
    if (width <= 0.0f && depth <= 0.0f) return {};
    // A hair under whole squares stays whole: 2.4 is not always 2.4 once turned.
    const int columns = std::max(1, static_cast<int>(std::ceil(width / kObstacleCell - 1e-3f)));
    const int rows = std::max(1, static_cast<int>(std::ceil(depth / kObstacleCell - 1e-3f)));
    if (columns * rows > kMaxObstacleDiscs) return {};
    const float radius = 0.5f * std::hypot(width / static_cast<float>(columns), depth / static_cast<float>(rows));
    std::vector<ObstacleDisc> discs;
    for (int c = 0; c < columns; ++c) {
        for (int r = 0; r < rows; ++r) {
            // From -1 to 1 across the box, at the middle of each square.
            const float u = (2.0f * static_cast<float>(c) + 1.0f) / static_cast<float>(columns) - 1.0f;
            const float v = (2.0f * static_cast<float>(r) + 1.0f) / static_cast<float>(rows) - 1.0f;
            discs.push_back({box->floor + box->halfX * u + box->halfZ * v, radius, box->height});
        }
    }
    return discs;
}

namespace {

// An obstacle's box seen from above, grown by a margin: points in its own axes, in units.
struct Footprint {
    Vec3 middle{0.0f};
    Vec3 axisX{1.0f, 0.0f, 0.0f};
    Vec3 axisZ{0.0f, 0.0f, 1.0f};
    float halfX = 0.0f;
    float halfZ = 0.0f;

    Footprint(const ObstacleBox& box, float margin) : middle(box.floor) {
        const auto flat = [](Vec3 v) { return Vec3(v.x, 0.0f, v.z); };
        const float lx = glm::length(flat(box.halfX));
        const float lz = glm::length(flat(box.halfZ));
        if (lx > 1e-6f) axisX = flat(box.halfX) / lx;
        if (lz > 1e-6f) axisZ = flat(box.halfZ) / lz;
        halfX = lx + margin;
        halfZ = lz + margin;
    }

    glm::vec2 local(Vec3 p) const {
        const Vec3 d = p - middle;
        return {d.x * axisX.x + d.z * axisX.z, d.x * axisZ.x + d.z * axisZ.z};
    }
    Vec3 world(glm::vec2 p, float y) const {
        const Vec3 at = middle + axisX * p.x + axisZ * p.y;
        return {at.x, y, at.z};
    }
    bool contains(glm::vec2 p, float shrink) const {
        return std::abs(p.x) < halfX - shrink && std::abs(p.y) < halfZ - shrink;
    }
    // Whether the segment passes through the inside (less shrink on every side).
    bool crossed(glm::vec2 a, glm::vec2 b, float shrink) const {
        float enter = 0.0f;
        float leave = 1.0f;
        const glm::vec2 d = b - a;
        const float half[2] = {halfX - shrink, halfZ - shrink};
        for (int k = 0; k < 2; ++k) {
            if (std::abs(d[k]) < 1e-9f) {
                if (std::abs(a[k]) >= half[k]) return false;
                continue;
            }
            float t0 = (-half[k] - a[k]) / d[k];
            float t1 = (half[k] - a[k]) / d[k];
            if (t0 > t1) std::swap(t0, t1);
            enter = std::max(enter, t0);
            leave = std::min(leave, t1);
            if (enter >= leave) return false;
        }
        return true;
    }
};

// Whether a point is so far from a box grown by a margin that the test below (the distance to its
// middle beyond its half diagonal and the look ahead) surely passes over it: a bound reached with
// sums alone, a little wide for rounding, checked before the footprint is worked out.
bool plainlyBeyond(const ObstacleBox& box, Vec3 at, float margin, float ahead) {
    const float halves = std::abs(box.halfX.x) + std::abs(box.halfX.z) + std::abs(box.halfZ.x) + std::abs(box.halfZ.z);
    const float bound = (halves + 2.0f * margin + ahead) * 1.001f + 0.01f;
    return std::abs(at.x - box.floor.x) > bound || std::abs(at.z - box.floor.z) > bound;
}

}  // namespace

// ---- The world's agents ----

NavigationWorld::~NavigationWorld() = default;

void NavigationWorld::addAgent(NavMeshAgent& agent) { agents_.emplace_back(&agent); }

void NavigationWorld::removeAgent(NavMeshAgent& agent) {
    leaveCrowd(agent);
    std::erase_if(agents_, [&](const Ref<NavMeshAgent>& a) { return a.get() == &agent || !a; });
}

void NavigationWorld::addObstacle(NavMeshObstacle& obstacle) {
    obstacle.seen_ = false;
    obstacles_.emplace_back(&obstacle);
}

void NavigationWorld::removeObstacle(NavMeshObstacle& obstacle) {
    leaveCrowd(obstacle);
    std::erase_if(obstacles_, [&](const Ref<NavMeshObstacle>& o) { return o.get() == &obstacle || !o; });
}

void NavigationWorld::leaveCrowd(NavMeshAgent& agent) {
    if (crowd_ && agent.crowdId_ >= 0) crowd_->remove(agent.crowdId_);
    agent.crowdId_ = -1;
}

void NavigationWorld::leaveCrowd(NavMeshObstacle& obstacle) {
    for (const int id : obstacle.crowdIds_) {
        if (crowd_ && id >= 0) crowd_->remove(id);
    }
    obstacle.crowdIds_.clear();
}

Crowd* NavigationWorld::crowd(std::size_t discCount) {
    const NavMesh* mesh = this->mesh();  // a rebuild drops the crowd
    if (!mesh) return nullptr;
    const std::size_t needed = agents_.size() + discCount;
    if (crowd_ && needed <= static_cast<std::size_t>(crowd_->capacity())) return crowd_.get();
    if (!crowd_ && crowdFailedBuild_ == meshBuilds_) return nullptr;
    int capacity = crowd_ ? crowd_->capacity() : 64;
    while (static_cast<std::size_t>(capacity) < needed) capacity *= 2;
    crowd_.reset();
    for (const auto& a : agents_) a->crowdId_ = -1;
    for (const auto& o : obstacles_) o->crowdIds_.clear();
    crowd_ = Crowd::make(*mesh, capacity);
    if (!crowd_) {
        crowdFailedBuild_ = meshBuilds_;
        log::error("The navigation crowd could not be set up; agents walk without minding each other");
    }
    return crowd_.get();
}

void NavigationWorld::stepAgents() {
    if (steppedFrame_ == world_.frameCount()) return;
    steppedFrame_ = world_.frameCount();
    const float dt = static_cast<float>(time::deltaTime());
    if (!(dt > 0.0f)) return;
    std::erase_if(agents_, [](const Ref<NavMeshAgent>& a) { return !a; });
    std::erase_if(obstacles_, [](const Ref<NavMeshObstacle>& o) { return !o; });
    // An obstacle's velocity is how far it went since the last frame; after frames without a
    // step (no agent, or the game paused) there is no telling, and it counts as standing.
    const bool lastFrameStepped = placedFrame_ + 1 == steppedFrame_;
    placedFrame_ = steppedFrame_;
    for (const auto& o : obstacles_) trackObstacle(*o, dt, lastFrameStepped);
    // Nothing moves an obstacle while the agents step: each one's box is worked out once.
    boxes_.clear();
    for (const auto& o : obstacles_) boxes_.push_back(boxOf(*o));
    sortNearAndFar(playerVehiclePositions(), dt);
    // The crowd steps only when someone has others to mind.
    const bool crowdSteps = std::any_of(agents_.begin(), agents_.end(), [](const Ref<NavMeshAgent>& a) {
        return a->due_ && !a->alone_;
    });
    Crowd* crowd = crowdSteps ? placeDiscs() : nullptr;
    for (const auto& a : agents_) {
        if (!a->due_) continue;
        prepare(*a, a->far_ ? a->pendingTime_ : dt + a->pendingTime_, dt);
        a->pendingTime_ = 0.0f;
    }
    if (crowd) crowd->step(dt);
    for (const auto& a : agents_) {
        if (a->due_) finish(*a);
    }
}

// Each obstacle's discs are worked out for the step: the crowd is sized by them and they are
// placed. Null when there is no crowd.
Crowd* NavigationWorld::placeDiscs() {
    std::vector<std::vector<ObstacleDisc>> discs;
    discs.reserve(obstacles_.size());
    std::size_t discCount = 0;
    for (std::size_t k = 0; k < obstacles_.size(); ++k) {
        NavMeshObstacle& o = *obstacles_[k];
        if (mindedInCrowd(k)) {
            discCount += discs.emplace_back(discsOf(o)).size();
        } else {
            leaveCrowd(o);
            discs.emplace_back();
        }
    }
    Crowd* crowd = this->crowd(discCount);
    if (!crowd) return nullptr;
    for (std::size_t i = 0; i < obstacles_.size(); ++i) placeDiscs(*obstacles_[i], discs[i]);
    return crowd;
}

// Whether some walker that steps in the crowd now could have a disc of the obstacle among the
// others it minds: one within its query range of the disc's centre, which lies inside the box. A
// disc nobody could mind leaves the crowd, which then has less to sort and step.
bool NavigationWorld::mindedInCrowd(std::size_t obstacle) const {
    const auto& box = boxes_[obstacle];
    if (!box) return false;
    // Past the box's half diagonal, with room for a walker the crowd keeps a hair off its object.
    const float extent = glm::length(box->halfX) + glm::length(box->halfZ) + 1.0f;
    for (std::size_t i = 0; i < agents_.size(); ++i) {
        const NavMeshAgent& agent = *agents_[i];
        if (agent.due_ && !agent.alone_ && withinXZ(positions_[i], box->floor, Crowd::queryRange(agent.radius_) + extent)) {
            return true;
        }
    }
    return false;
}

// Where the player is: the obstacles that carry the audio listener, as the vehicle the player
// drives does (looked for once, when the obstacle is first seen). With none (the menu, a test of agents alone) every
// agent counts as near.
std::vector<Vec3> NavigationWorld::playerVehiclePositions() const {
    std::vector<Vec3> positions;
    for (const auto& o : obstacles_) {
        if (o->playerVehicle_) positions.push_back(o->lastPosition_);
    }
    return positions;
}

// Decides which agents step in this frame. A far agent leaves the crowd and steps once every
// kFarStepEvery frames, the agents taking turns by their place in the list, so a run of the same
// frames steps the same agents whatever the machine. One coming near steps at once, for the
// time it was waiting too.
void NavigationWorld::sortNearAndFar(const std::vector<Vec3>& vehicles, float dt) {
    positions_.clear();
    for (const auto& a : agents_) positions_.push_back(a->object().position());
    obstacleReach_.clear();
    for (const auto& box : boxes_) {
        if (box) obstacleReach_.push_back({box->floor, glm::length(box->halfX) + glm::length(box->halfZ)});
    }
    for (std::size_t i = 0; i < agents_.size(); ++i) {
        NavMeshAgent& agent = *agents_[i];
        float nearest = INFINITY;
        for (const Vec3& vehicle : vehicles) nearest = std::min(nearest, distanceXZ(positions_[i], vehicle));
        agent.far_ = !vehicles.empty() && (agent.far_ ? nearest > kNearToPlayer : nearest > kFarFromPlayer);
        if (agent.far_) {
            agent.alone_ = true;
            agent.pendingTime_ += dt;
            agent.due_ = (steppedFrame_ + i) % kFarStepEvery == 0;
        } else {
            agent.alone_ = !hasCompany(i);
            agent.due_ = true;
        }
        if (agent.alone_) leaveCrowd(agent);
    }
}

// Whether anyone, another agent or an obstacle, is near enough to the agent that the crowd would
// have it mind them in this step.
bool NavigationWorld::hasCompany(std::size_t index) const {
    const NavMeshAgent& agent = *agents_[index];
    const Vec3 at = positions_[index];
    const float reach = std::max(agent.radius_, 0.25f) * kCompanyRadii + kCompanyRoom;
    for (std::size_t j = 0; j < agents_.size(); ++j) {
        if (j != index && withinXZ(at, positions_[j], reach + agents_[j]->radius_)) return true;
    }
    for (const Reach& obstacle : obstacleReach_) {
        if (withinXZ(at, obstacle.middle, reach + obstacle.extent)) return true;
    }
    return false;
}

void NavigationWorld::prepare(NavMeshAgent& agent, float walkTime, float dt) {
    const Vec3 at = agent.object().position();
    if (distance(at, agent.placed_) > kMovedByOthers) {
        leaveCrowd(agent);  // it joins again where it was put
        if (agent.hasDestination_ && agent.hasPath()) agent.plan(at);
        agent.placed_ = at;
        agent.steeredOff_ = false;
    } else if (agent.steeredOff_ && agent.hasPath() && mesh_ &&
               !mesh_->clearLine(at, agent.corners_[agent.next_], agent.areaMask_)) {
        // Turned aside, it lost sight of the corner it was making for.
        agent.plan(at);
    }
    goRoundStandingObstacles(agent);
    agent.aimed_ = agent.walkAlong(at, agent.speed_ * walkTime);
    if (!crowd_ || agent.alone_) return;
    if (agent.crowdId_ < 0) agent.crowdId_ = crowd_->addWalker(at, agent.radius_, agent.areaMask_);
    if (agent.crowdId_ < 0) return;
    const Vec3 step = agent.aimed_.at - at;
    // The crowd put the agent on the mesh, which may be a hair from its object.
    agent.aim_ = crowd_->position(agent.crowdId_) + step;
    crowd_->setWish(agent.crowdId_, step / dt, agent.radius_, agent.areaMask_);
}

void NavigationWorld::finish(NavMeshAgent& agent) {
    const NavMeshAgent::Walk& walk = agent.aimed_;
    if (!crowd_ || agent.crowdId_ < 0 || !crowd_->onMesh(agent.crowdId_)) {
        // Outside the crowd the agent walks its path on its own, straight to a corner it was
        // checked to see (prepare), so it is on course again.
        if (agent.hasPath()) {
            agent.next_ = walk.next;
            agent.place(walk.at, walk.heading);
            agent.steeredOff_ = false;
        }
        return;
    }
    const Vec3 reached = crowd_->position(agent.crowdId_);
    agent.steeredOff_ = distanceXZ(reached, agent.aim_) > kOnCourse;
    if (!agent.steeredOff_) {
        if (!agent.hasPath()) return;  // standing where it stood
        agent.next_ = walk.next;
        agent.place(walk.at, walk.heading);
        return;
    }
    // Turned aside or pushed: the agent stands where the crowd put it, faces the way it went if
    // it is walking, and counts a corner as reached once it is within its radius of it and can
    // see the next one, or its destination once it is beside someone standing on it.
    const Vec3 moved = reached - agent.placed_;
    const bool turns = agent.hasPath() && std::hypot(moved.x, moved.z) > 1e-4f;
    agent.place(reached, turns ? moved : Vec3(0.0f));
    // Someone standing on the destination leaves room only to stand by them.
    if (agent.next_ + 1 == agent.corners_.size() && crowd_->besideOneStandingOn(agent.crowdId_, agent.corners_[agent.next_])) {
        ++agent.next_;
        return;
    }
    const float reach = std::max(agent.radius_, 0.1f);
    while (agent.hasPath() && distanceXZ(reached, agent.corners_[agent.next_]) <= reach &&
           (agent.next_ + 1 == agent.corners_.size() ||
            mesh_->clearLine(reached, agent.corners_[agent.next_ + 1], agent.areaMask_))) {
        ++agent.next_;
    }
}

void NavigationWorld::trackObstacle(NavMeshObstacle& obstacle, float dt, bool lastFrameStepped) {
    const Vec3 at = obstacle.object().position();
    Vec3 velocity = obstacle.seen_ && lastFrameStepped ? (at - obstacle.lastPosition_) / dt : Vec3(0.0f);
    velocity.y = 0.0f;
    obstacle.velocity_ = velocity;
    obstacle.lastPosition_ = at;
    if (!obstacle.seen_) obstacle.playerVehicle_ = obstacle.object().getComponent<AudioListener>() != nullptr;
    obstacle.seen_ = true;
}

void NavigationWorld::placeDiscs(NavMeshObstacle& obstacle, const std::vector<ObstacleDisc>& discs) {
    if (obstacle.crowdIds_.size() != discs.size()) {
        leaveCrowd(obstacle);
        for (const ObstacleDisc& d : discs) obstacle.crowdIds_.push_back(crowd_->addDisc(d.center, d.radius, d.height));
    }
    for (std::size_t i = 0; i < discs.size(); ++i) {
        if (obstacle.crowdIds_[i] >= 0) {
            crowd_->moveDisc(obstacle.crowdIds_[i], discs[i].center, discs[i].radius, obstacle.velocity_);
        }
    }
}

// Avoidance alone would leave an agent whose way runs into a standing obstacle (a parked bus)
// pressing against it for ever: the velocities round it all lead into it soon. So an agent whose
// next stretch of path crosses a standing obstacle takes a corner of the obstacle's box, grown by
// its radius and some room, for its next corner: the one on the mesh, in sight, that makes the
// way shortest. If there is none (the obstacle blocks the way from edge to edge) it waits.
void NavigationWorld::goRoundStandingObstacles(NavMeshAgent& agent) {
    if (!agent.hasPath() || !mesh_) return;
    const Vec3 at = agent.object().position();
    const Vec3 corner = agent.corners_[agent.next_];
    const float stretch = distanceXZ(at, corner);
    for (std::size_t k = 0; k < obstacles_.size(); ++k) {
        if (glm::length(obstacles_[k]->velocity_) > kStandingSpeed) continue;
        const auto& box = boxes_[k];
        if (!box || plainlyBeyond(*box, at, agent.radius_ + kRoomRound, std::min(stretch, kLookAhead))) continue;
        const Footprint around(*box, agent.radius_ + kRoomRound);
        // Far boxes wait until the agent comes near.
        if (distanceXZ(at, around.middle) > std::hypot(around.halfX, around.halfZ) + std::min(stretch, kLookAhead)) continue;
        const glm::vec2 from = around.local(at);
        const glm::vec2 to = around.local(corner);
        if (around.contains(from, 0.0f) || around.contains(to, 0.0f) || !around.crossed(from, to, 1e-3f)) continue;
        float best = INFINITY;
        Vec3 bestCorner(0.0f);
        for (const glm::vec2 c : {glm::vec2(around.halfX, around.halfZ), glm::vec2(-around.halfX, around.halfZ),
                                  glm::vec2(around.halfX, -around.halfZ), glm::vec2(-around.halfX, -around.halfZ)}) {
            const Vec3 p = around.world(c, at.y);
            // The corner it stands at is behind it.
            if (distanceXZ(at, p) < 0.05f || around.crossed(from, c, 1e-3f)) continue;
            const float length = distanceXZ(at, p) + distanceXZ(p, corner);
            if (length < best && mesh_->clearLine(at, p, agent.areaMask_)) {
                best = length;
                bestCorner = p;
            }
        }
        if (best < INFINITY) {
            agent.corners_.insert(agent.corners_.begin() + static_cast<std::ptrdiff_t>(agent.next_), bestCorner);
        }
        return;  // one obstacle at a time
    }
}

}  // namespace detail

}  // namespace ve
