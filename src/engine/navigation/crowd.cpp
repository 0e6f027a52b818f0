#include "engine/navigation/crowd.h"

#include <DetourCrowd.h>

#include <algorithm>
#include <cmath>

#include "engine/navigation/nav_mesh.h"

namespace ve::detail {

namespace {

constexpr float kWalkerHeight = 2.0f;
// Agents take the speed asked for at once, as they did before they had neighbours to mind.
constexpr float kAcceleration = 1000.0f;
constexpr float kSeparationWeight = 1.0f;
constexpr int kAllAreasFilter = 0;

Vec3 toVec(const float* v) { return Vec3(v[0], v[1], v[2]); }

}  // namespace

std::unique_ptr<Crowd> Crowd::make(const NavMesh& mesh, int capacity) {
    std::unique_ptr<Crowd> out(new Crowd());
    out->crowd_ = dtAllocCrowd();
    if (!out->crowd_ || !out->crowd_->init(capacity, kMaxRadius, mesh.detourMesh())) return nullptr;
    out->capacity_ = capacity;
    out->filterMasks_[kAllAreasFilter] = nav::kAllAreas;
    out->filterCount_ = 1;
    out->crowd_->getEditableFilter(kAllAreasFilter)->setIncludeFlags(0xffff);
    // Detour's "medium" avoidance: 22 velocity samples for an agent with someone near.
    dtObstacleAvoidanceParams avoidance = *out->crowd_->getObstacleAvoidanceParams(0);
    avoidance.velBias = 0.4f;
    avoidance.adaptiveDivs = 5;
    avoidance.adaptiveRings = 2;
    avoidance.adaptiveDepth = 2;
    out->crowd_->setObstacleAvoidanceParams(0, &avoidance);
    return out;
}

Crowd::~Crowd() { dtFreeCrowd(crowd_); }

int Crowd::filterFor(int areaMask) {
    const auto used = std::begin(filterMasks_) + filterCount_;
    const auto found = std::find(std::begin(filterMasks_), used, areaMask);
    if (found != used) return static_cast<int>(found - std::begin(filterMasks_));
    // Detour keeps 16 filters; beyond that many masks, a walker's steps may cross any area (its
    // path still keeps to its own).
    if (filterCount_ == DT_CROWD_MAX_QUERY_FILTER_TYPE) return kAllAreasFilter;
    filterMasks_[filterCount_] = areaMask;
    crowd_->getEditableFilter(filterCount_)->setIncludeFlags(static_cast<unsigned short>(static_cast<unsigned>(areaMask) & 0xffffu));
    return filterCount_++;
}

void Crowd::fitWalker(dtCrowdAgentParams& params, float radius, int areaMask) {
    params.radius = std::clamp(radius, 0.0f, kMaxRadius);
    params.collisionQueryRange = queryRange(params.radius);
    params.pathOptimizationRange = params.collisionQueryRange;  // unused: the crowd follows no paths
    params.queryFilterType = static_cast<unsigned char>(filterFor(areaMask));
}

int Crowd::addWalker(Vec3 at, float radius, int areaMask) {
    dtCrowdAgentParams params{};
    params.height = kWalkerHeight;
    params.maxAcceleration = kAcceleration;
    params.maxSpeed = 0.0f;  // set with each wish
    params.separationWeight = kSeparationWeight;
    params.updateFlags = 0;
    params.obstacleAvoidanceType = 0;
    fitWalker(params, radius, areaMask);
    return crowd_->addAgent(&at.x, &params);
}

int Crowd::addDisc(Vec3 at, float radius, float height) {
    dtCrowdAgentParams params{};
    params.radius = std::clamp(radius, 0.0f, kMaxRadius);
    params.height = std::max(height, 0.01f);
    params.collisionQueryRange = params.radius;
    params.pathOptimizationRange = params.radius;
    const int id = crowd_->addAgent(&at.x, &params);
    if (id < 0) return id;
    // A disc is a member the crowd must not move: neither steered, pushed nor kept to the mesh
    // (a vehicle stands on the road, off it). Members that are not walking stay where they are
    // put, and the others still see them as neighbours.
    crowd_->getEditableAgent(id)->state = DT_CROWDAGENT_STATE_INVALID;
    moveDisc(id, at, radius, Vec3(0.0f));
    return id;
}

void Crowd::remove(int id) { crowd_->removeAgent(id); }

void Crowd::setWish(int id, Vec3 velocity, float radius, int areaMask) {
    dtCrowdAgent* agent = crowd_->getEditableAgent(id);
    fitWalker(agent->params, radius, areaMask);
    agent->params.maxSpeed = glm::length(velocity);
    // Steering round others only once someone is near: alone, the walker goes exactly where it
    // asks (the avoidance would also shy from the mesh's edges, which paths run along). One
    // standing still has nothing to steer; it is only pushed aside if someone touches it.
    const bool steers = agent->nneis > 0 && agent->params.maxSpeed > 0.0f;
    agent->params.updateFlags = steers ? DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION : 0;
    crowd_->requestMoveVelocity(id, &velocity.x);
}

void Crowd::moveDisc(int id, Vec3 at, float radius, Vec3 velocity) {
    dtCrowdAgent* agent = crowd_->getEditableAgent(id);
    agent->params.radius = std::clamp(radius, 0.0f, kMaxRadius);
    for (float* v : {agent->vel, agent->dvel, agent->nvel}) {
        v[0] = velocity.x;
        v[1] = velocity.y;
        v[2] = velocity.z;
    }
    agent->npos[0] = at.x;
    agent->npos[1] = at.y;
    agent->npos[2] = at.z;
}

void Crowd::step(float dt) { crowd_->update(dt, nullptr); }

Vec3 Crowd::position(int id) const { return toVec(crowd_->getAgent(id)->npos); }

bool Crowd::besideOneStandingOn(int id, Vec3 point) const {
    const dtCrowdAgent* agent = crowd_->getAgent(id);
    for (int i = 0; i < agent->nneis; ++i) {
        const dtCrowdAgent* other = crowd_->getAgent(agent->neis[i].idx);
        const Vec3 at = toVec(other->npos);
        const Vec3 self = toVec(agent->npos);
        const bool onPoint = std::hypot(at.x - point.x, at.z - point.z) <= other->params.radius;
        const bool beside = std::hypot(at.x - self.x, at.z - self.z) <= 2.0f * agent->params.radius + other->params.radius;
        if (onPoint && beside) return true;
    }
    return false;
}

bool Crowd::onMesh(int id) const { return crowd_->getAgent(id)->state == DT_CROWDAGENT_STATE_WALKING; }

}  // namespace ve::detail
