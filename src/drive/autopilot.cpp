#include "drive/autopilot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "drive/map_scene_manager.h"
#include "drive/pick_up_btn_handler.h"
#include "drive/scene_controller.h"
#include "platform/log.h"
#include "platform/navigation.h"
#include "platform/physics.h"
#include "platform/scene.h"
#include "platform/time.h"

namespace Veltra {

namespace {

// The speed its fuel plans assume, stops, corners and traffic included (metres per second).
constexpr float kPlanningSpeed = 4.0f;
// Fuel kept in hand beyond the way to the next halt and on to the shed (seconds).
constexpr float kFuelReserve = 25.0f;
// A route is followed through a point this far ahead of the bus, more at speed.
constexpr float kLookAhead = 4.0f;
constexpr float kLookAheadPerSpeed = 0.45f;
// Stopped at the end of the route: this near it, this slow.
constexpr float kArrivedDistance = 0.8f;
constexpr float kStoppedSpeed = 0.3f;
// Seconds it stands in a halt after pressing, while those getting off step down.
constexpr float kDwell = 0.6f;
// Seconds it waits at the end of its route for the halt's button before it gives the halt up.
constexpr float kButtonPatience = 1.5f;
// Seconds without progress before it backs off, and how long and far it reverses.
constexpr float kStuckBeforeReversing = 3.0f;
constexpr float kReverseSeconds = 1.6f;
constexpr float kReverseDistance = 2.5f;
// Seconds without progress before it says so in the log, and before it gives the target up.
constexpr float kStuckReport = 10.0f;
constexpr float kStuckGiveUp = 20.0f;
// Progress is a metre nearer the target than ever before on this route.
constexpr float kProgressStep = 1.0f;
// Farther than this off its route, it plans again from where it is.
constexpr float kOffRoute = 8.0f;
// Seconds it waits for a pedestrian in its way before it edges on (they step aside).
constexpr float kPedestrianPatience = 2.5f;
constexpr float kEdgingSpeed = 2.0f;
// Room kept to what is ahead, beyond the bus's own half length.
constexpr float kClearance = 1.5f;
constexpr float kSideMargin = 0.4f;
constexpr float kPedestrianRadius = 0.4f;
constexpr float kCarLookAheadSeconds = 1.5f;
constexpr float kObstacleRange = 45.0f;
// A car this slow is standing; the traffic's cars stand for a vehicle this near ahead in their way.
constexpr float kStandingCar = 0.5f;
constexpr float kCarWaitsAhead = 7.0f;
constexpr float kCarWaitsSide = 2.6f;
// A lane passing this near a place to avoid costs this many metres more.
constexpr float kAvoidRadius = 5.0f;
constexpr float kAvoidCost = 300.0f;
// Below this turn (radians) a bend of the route needs no slowing.
constexpr float kGentleBend = 0.15f;

// The turn from one direction to another in radians, positive to the right (as steering is).
float signedAngle(ve::Vec2 from, ve::Vec2 to) {
    return std::atan2(from.x * to.y - from.y * to.x, glm::dot(from, to)) * -1.0f;
}

ve::Vec3 worldScale(const ve::SceneObject& object) {
    const glm::mat4& m = object.localToWorld();
    return {glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))};
}

void collectRoads(const ve::SceneObject& holder, std::vector<RoadPiece>& out) {
    for (const ve::SceneObject* child : holder.children()) {
        if (child->compareTag("Road")) {
            out.push_back(RoadPieceFromBox(child->position(), child->rotation(), worldScale(*child)));
        }
        collectRoads(*child, out);
    }
}

bool showing(const ve::Ref<ve::Button>& button) {
    return button && button->isActiveAndEnabled() && button->interactable();
}

}  // namespace

void Autopilot::onEnable() {
    progressMade_ = AchievementManager::progressMade.subscribe(this, &Autopilot::OnProgress);
    achievementWon_ = AchievementManager::achievementWon.subscribe(this, &Autopilot::OnWon);
    fuelUp_ = PickUpBtnHandler::fuelUpAction.subscribe(this, &Autopilot::OnFuelBought);
    if (stateText) stateText->setText("Autopilot: on");
    phase_ = Phase::Choosing;
    target_ = nullptr;
    lastAt_.reset();
    stuck_ = 0.0f;
    recoverAt_ = kStuckBeforeReversing;
    stuckReported_ = false;
}

void Autopilot::onDisable() {
    progressMade_.reset();
    achievementWon_.reset();
    fuelUp_.reset();
    if (stateText) stateText->setText("Autopilot: off");
    Release();
    target_ = nullptr;
    route_.clear();
}

bool Autopilot::FindBus() {
    if (bus_ && controller_) return true;
    MapSceneManager* manager = MapSceneManager::Instance();
    ve::SceneObject* bus = manager ? manager->GetPlayerVehicle() : nullptr;
    if (!bus) return false;
    bus_ = bus;
    controller_ = bus->getComponent<ve::VehicleController>();
    if (const auto* box = bus->getComponent<ve::BoxCollider>()) {
        busHalfWidth_ = box->size().x / 2;
        busHalfLength_ = box->size().z / 2;
    }
    lastDamage_ = controller_ && controller_->damageHandler() ? controller_->damageHandler()->damageLevel() : 0.0f;
    for (ve::SceneObject* root : ve::scenes::roots()) {
        if (auto* found = root->getComponentInChildren<ve::TrafficSystem>(true)) {
            traffic_ = found;
            break;
        }
    }
    return static_cast<bool>(controller_);
}

void Autopilot::BuildRoads() {
    graphBuilt_ = true;
    std::vector<RoadPiece> pieces;
    if (roads) collectRoads(*roads, pieces);
    graph_ = RoadGraph::Build(pieces);
    for (const ve::ObjectRef& place : avoid) {
        if (place) graph_.AvoidNear(Flat(place->position()), kAvoidRadius, kAvoidCost);
    }
    if (graph_.Empty()) ve::log::warning("Autopilot: the map has no roads to drive on");
}

void Autopilot::update() {
    const auto dt = static_cast<float>(ve::time::deltaTime());
    if (dt <= 0.0f || !FindBus()) return;
    if (!graphBuilt_) BuildRoads();
    if (graph_.Empty()) return;
    Observe(dt);
    if (AnswerPanels(dt)) return;
    switch (phase_) {
        case Phase::Choosing: ChooseTarget(); break;
        case Phase::Driving: Drive(dt); break;
        case Phase::Arrived:
        case Phase::Dwelling: Arrive(dt); break;
        case Phase::Recovering: Recover(dt); break;
    }
}

void Autopilot::Observe(float dt) {
    const ve::Vec2 at = Flat(bus_->position());
    if (lastAt_) figures_.distance += glm::length(at - *lastAt_);
    lastAt_ = at;
    if (const ve::DamageHandler* damage = controller_->damageHandler()) {
        const float level = damage->damageLevel();
        if (level > lastDamage_) figures_.damage += level - lastDamage_;
        lastDamage_ = level;
    }
    // A halt switched off and on again has fresh passengers, so it is worth a stop once more.
    std::erase_if(served_, [](const ve::ObjectRef& halt) { return !halt || !halt->activeSelf(); });
    panelWait_ = std::max(0.0f, panelWait_ - dt);
}

// The empty-tank and full-damage panels cover the screen: answered as a player would, by
// watching the advertisement they offer.
bool Autopilot::AnswerPanels(float) {
    const ve::Ref<ve::Button>* offered = showing(fuelAdButton) ? &fuelAdButton
                                         : showing(repairAdButton) ? &repairAdButton : nullptr;
    if (!offered) return false;
    Hold();
    stuck_ = 0.0f;
    recoverAt_ = kStuckBeforeReversing;
    bestLeft_ = std::numeric_limits<float>::infinity();
    if (panelWait_ <= 0.0f) {
        panelWait_ = 2.0f;
        (*offered)->press();
    }
    return true;
}

bool Autopilot::Served(const ve::SceneObject* halt) const {
    return std::any_of(served_.begin(), served_.end(), [&](const ve::ObjectRef& h) { return h.get() == halt; });
}

bool Autopilot::FuelLowFor(float routeLength) const {
    if (!sceneController || !shed || !target_) return false;
    MapSceneManager* manager = MapSceneManager::Instance();
    const Player* player = manager ? manager->getPlayer() : nullptr;
    if (!player || player->GetCurrentPlayerMoney() < SceneController::kFuelPrice) return false;
    const float fuel = sceneController->FuelRemaining();
    // A tank three quarters full is never topped up, however far the halts lie.
    if (fuel > 0.75f * sceneController->GetFullTankCapacity()) return false;
    const auto onToShed = graph_.Plan(Flat(target_->position()), Flat(ve::Vec3(target_->forward())),
                                      Flat(shed->position()));
    const float onward = onToShed ? onToShed->length : 0.0f;
    return fuel < (routeLength + onward) / kPlanningSpeed + kFuelReserve;
}

void Autopilot::ChooseTarget() {
    Hold();
    const ve::Vec2 at = Flat(bus_->position());
    const ve::Vec2 heading = Flat(ve::Vec3(bus_->forward()));
    ve::SceneObject* best = nullptr;
    float bestLength = 0.0f;
    float bestCost = std::numeric_limits<float>::infinity();
    bool bestOn = false;
    if (halts) {
        for (ve::SceneObject* halt : halts->children()) {
            if (Served(halt)) continue;
            const auto route = graph_.Plan(at, heading, Flat(halt->position()));
            if (!route) continue;
            const bool on = halt->activeSelf();
            // A halt already switched on beats any that is not.
            if ((on && !bestOn) || (on == bestOn && route->cost < bestCost)) {
                best = halt;
                bestCost = route->cost;
                bestLength = route->length;
                bestOn = on;
            }
        }
    }
    target_ = best;
    roaming_ = best && !bestOn;
    if (best && FuelLowFor(bestLength)) target_ = shed.get(), roaming_ = false;
    if (!target_) return;
    if (!PlanTo(target_.get())) {
        if (target_.get() != shed.get()) served_.emplace_back(target_.get());
        target_ = nullptr;
        return;
    }
    phase_ = Phase::Driving;
    retargetIn_ = 1.0f;
    stuck_ = 0.0f;
    recoverAt_ = kStuckBeforeReversing;
    stuckReported_ = false;
}

bool Autopilot::PlanTo(ve::SceneObject* target) {
    const auto route = graph_.Plan(Flat(bus_->position()), Flat(ve::Vec3(bus_->forward())), Flat(target->position()));
    if (!route) {
        ve::log::warning("Autopilot: no road leads to " + Describe(target));
        return false;
    }
    route_ = route->points;
    routeAt_.assign(route_.size(), 0.0f);
    for (std::size_t k = 1; k < route_.size(); ++k) {
        routeAt_[k] = routeAt_[k - 1] + glm::length(route_[k] - route_[k - 1]);
    }
    segment_ = 0;
    progress_ = 0.0f;
    bestLeft_ = routeAt_.back();
    return true;
}

void Autopilot::UpdateProgress() {
    const ve::Vec2 at = Flat(bus_->position());
    float nearest = std::numeric_limits<float>::infinity();
    const std::size_t last = std::min(route_.size() - 1, segment_ + 3);
    for (std::size_t k = segment_; k < last; ++k) {
        const ve::Vec2 a = route_[k];
        const ve::Vec2 ab = route_[k + 1] - a;
        const float length = routeAt_[k + 1] - routeAt_[k];
        const float t = length > 1e-4f ? std::clamp(glm::dot(at - a, ab) / (length * length), 0.0f, 1.0f) : 1.0f;
        const float d = glm::length(at - (a + ab * t));
        if (d < nearest - 1e-3f) {
            nearest = d;
            segment_ = k;
            progress_ = routeAt_[k] + t * length;
        }
    }
}

ve::Vec2 Autopilot::PointAhead(float distance) const {
    const float wanted = std::min(progress_ + distance, routeAt_.back());
    std::size_t k = segment_;
    while (k + 2 < route_.size() && routeAt_[k + 1] < wanted) ++k;
    const float length = routeAt_[k + 1] - routeAt_[k];
    const float t = length > 1e-4f ? std::clamp((wanted - routeAt_[k]) / length, 0.0f, 1.0f) : 1.0f;
    return route_[k] + (route_[k + 1] - route_[k]) * t;
}

float Autopilot::SpeedForCourse() const {
    const float top = std::min(cruiseSpeed, controller_->topSpeed());
    const float turnRate = glm::radians(std::max(1.0f, controller_->steeringRateDegrees()));
    float limit = top;
    // Slow enough at each bend ahead to follow it, braking for it in time.
    for (std::size_t k = segment_ + 1; k + 1 < route_.size(); ++k) {
        const float ahead = routeAt_[k] - progress_;
        if (ahead > 50.0f) break;
        const ve::Vec2 in = route_[k] - route_[k - 1];
        const ve::Vec2 out = route_[k + 1] - route_[k];
        if (glm::length(in) < 1e-3f || glm::length(out) < 1e-3f) continue;
        const float bend = std::abs(signedAngle(in, out));
        if (bend < kGentleBend) continue;
        float corner = std::clamp(4.5f / std::tan(bend / 2) * turnRate, 2.5f, top);
        if (bend > glm::radians(100.0f)) corner = std::min(corner, 3.0f);
        limit = std::min(limit, std::sqrt(corner * corner + 2 * plannedBraking * std::max(0.0f, ahead - 1.0f)));
    }
    // To a standstill at the end.
    const float left = routeAt_.back() - progress_;
    limit = std::min(limit, std::sqrt(2 * plannedBraking * std::max(0.0f, left - 0.3f)));
    if (left < 3.0f) limit = std::min(limit, 0.6f + left);
    // Back onto the route before speeding up again.
    const float off = glm::length(Flat(bus_->position()) - PointAhead(0.0f));
    if (off > 2.5f) limit = std::min(limit, 5.0f);
    return limit;
}

bool Autopilot::WaitedForBy(const ve::SceneObject& car) const {
    const ve::Vec2 forward = Flat(ve::Vec3(car.forward()));
    if (glm::length(forward) < 1e-4f) return false;
    const ve::Vec2 toBus = Flat(bus_->position()) - Flat(car.position());
    const ve::Vec2 heading = glm::normalize(forward);
    const float ahead = glm::dot(toBus, heading);
    return ahead > 0.0f && ahead < kCarWaitsAhead && std::abs(glm::dot(toBus, RightOf(heading))) < kCarWaitsSide;
}

float Autopilot::Obstacle::DistanceTo(ve::Vec2 point) const {
    const ve::Vec2 d = point - at;
    const float side = std::max(std::abs(glm::dot(d, RightOf(forward))) - halfWidth, 0.0f);
    const float along = std::max(std::abs(glm::dot(d, forward)) - halfLength, 0.0f);
    return std::hypot(side, along);
}

void Autopilot::GatherObstacles(float dt) {
    obstacles_.clear();
    const ve::Vec2 at = Flat(bus_->position());
    const auto near = [&](ve::Vec2 p) { return glm::length(p - at) < kObstacleRange; };
    if (traffic_) {
        std::vector<Tracked> seen;
        for (ve::SceneObject* car : traffic_->cars()) {
            const ve::Vec2 p = Flat(car->position());
            Obstacle box{p, Flat(ve::Vec3(car->forward())), 1.0f, 2.0f, false};
            if (glm::length(box.forward) > 1e-4f) box.forward = glm::normalize(box.forward);
            if (const auto* collider = car->getComponent<ve::BoxCollider>()) {
                box.halfWidth = collider->size().x / 2;
                box.halfLength = collider->size().z / 2;
            }
            // The box it sweeps in the next moments, from how it moved since the last frame.
            for (const Tracked& t : cars_) {
                if (t.car.get() != car || dt <= 0.0f) continue;
                const ve::Vec2 velocity = (p - t.at) / dt;
                // A car standing behind the bus waits for it to move on; waiting for the car in
                // turn would leave them both standing.
                if (glm::length(velocity) < kStandingCar && WaitedForBy(*car)) box.halfLength = -1.0f;
                const float reach = glm::length(velocity) * kCarLookAheadSeconds;
                if (reach > 1e-3f) {
                    box.forward = glm::normalize(velocity);
                    box.at = p + box.forward * (reach / 2);
                    box.halfLength += reach / 2;
                }
                break;
            }
            if (near(p) && box.halfLength >= 0.0f) obstacles_.push_back(box);
            seen.push_back({car, p});
        }
        cars_ = std::move(seen);
    }
    walkersAge_ += dt;
    if (walkersAge_ > 1.0f) {
        walkersAge_ = 0.0f;
        walkers_.clear();
        for (ve::SceneObject* root : ve::scenes::roots()) {
            for (ve::NavMeshAgent* agent : root->getComponentsInChildren<ve::NavMeshAgent>()) {
                walkers_.emplace_back(&agent->object());
            }
        }
    }
    for (const ve::ObjectRef& walker : walkers_) {
        if (!walker || !walker->activeInHierarchy()) continue;
        const ve::Vec2 p = Flat(walker->position());
        if (near(p)) obstacles_.push_back({p, {0.0f, 1.0f}, kPedestrianRadius, kPedestrianRadius, true});
    }
}

float Autopilot::SpeedForObstacles(float dt) {
    GatherObstacles(dt);
    const float speed = std::abs(controller_->forwardSpeed());
    const float horizon = speed * speed / (2 * plannedBraking) + busHalfLength_ + 12.0f;
    float carAt = std::numeric_limits<float>::infinity();
    float walkerAt = std::numeric_limits<float>::infinity();
    for (float s = 0.0f; s <= horizon; s += 1.0f) {
        const ve::Vec2 q = PointAhead(s);
        for (const Obstacle& o : obstacles_) {
            if (o.DistanceTo(q) >= busHalfWidth_ + kSideMargin) continue;
            if (o.pedestrian) walkerAt = std::min(walkerAt, s);
            else carAt = std::min(carAt, s);
        }
        if (std::isfinite(carAt) && std::isfinite(walkerAt)) break;
        if (q == PointAhead(s + 1.0f)) break;  // the end of the route
    }
    const auto stopBefore = [&](float at) {
        const float gap = at - busHalfLength_ - kClearance;
        return std::sqrt(2 * plannedBraking * std::max(0.0f, gap));
    };
    float limit = std::numeric_limits<float>::infinity();
    // Already in a car's way, stopping would leave it there: it drives on and clears it instead.
    if (std::isfinite(carAt) && carAt > busHalfLength_) limit = stopBefore(carAt);
    if (std::isfinite(walkerAt)) {
        float forWalker = stopBefore(walkerAt);
        if (forWalker < 1.0f) pedestrianWait_ += dt;
        // Pedestrians step aside for a bus that edges on; waiting for ever would not move them.
        if (pedestrianWait_ > kPedestrianPatience) forWalker = std::max(forWalker, kEdgingSpeed);
        limit = std::min(limit, forWalker);
    } else {
        pedestrianWait_ = 0.0f;
    }
    return limit;
}

void Autopilot::Drive(float dt) {
    ve::SceneObject* target = target_.get();
    if (!target || route_.size() < 2) {
        phase_ = Phase::Choosing;
        return;
    }
    retargetIn_ -= dt;
    if (roaming_ && retargetIn_ <= 0.0f) {
        retargetIn_ = 1.0f;
        // A halt switched on nearer by: worth more than one still waiting to be.
        const auto freshAndOn = [&](const ve::SceneObject* h) { return h != target && h->activeSelf() && !Served(h); };
        const bool otherOn = halts && std::any_of(halts->children().begin(), halts->children().end(), freshAndOn);
        if (target->activeSelf() && !otherOn) {
            roaming_ = false;
        } else if (otherOn) {
            phase_ = Phase::Choosing;
            return;
        }
    } else if (!roaming_ && target != shed.get() && !target->activeSelf()) {
        // Switched off behind its back (the bus was put somewhere else): what is near now?
        phase_ = Phase::Choosing;
        return;
    }
    UpdateProgress();
    if (glm::length(Flat(bus_->position()) - PointAhead(0.0f)) > kOffRoute && !PlanTo(target)) {
        phase_ = Phase::Choosing;
        return;
    }
    const float left = routeAt_.back() - progress_;
    if (left < kArrivedDistance && std::abs(controller_->forwardSpeed()) < kStoppedSpeed) {
        phase_ = Phase::Arrived;
        phaseTime_ = 0.0f;
        Hold();
        return;
    }
    const float forCourse = SpeedForCourse();
    const float forObstacles = SpeedForObstacles(dt);
    const float speed = std::abs(controller_->forwardSpeed());
    const float lookAhead = kLookAhead + kLookAheadPerSpeed * speed;
    Steer(std::min(forCourse, forObstacles), PointAhead(lookAhead), dt);
    CountProgress(dt);
    // Backing off helps when something solid is in the way, not while it waits for traffic.
    const bool waiting = forObstacles < 1.0f && forObstacles < forCourse;
    const float reverseAt = recoverAt_ + (waiting ? kStuckBeforeReversing : 0.0f);
    if (phase_ == Phase::Driving && stuck_ >= reverseAt && speed < 0.5f) {
        const ve::Vec2 toward = PointAhead(lookAhead) - Flat(bus_->position());
        const float side = signedAngle(Flat(ve::Vec3(bus_->forward())), toward);
        // Reversing with the wheel turned away from where it wants to go swings the nose toward it.
        recoverSide_ = std::abs(side) > 0.05f ? (side > 0.0f ? -1.0f : 1.0f) : -recoverSide_;
        recoverFrom_ = Flat(bus_->position());
        recoverAt_ = stuck_ + kStuckBeforeReversing;
        phase_ = Phase::Recovering;
        phaseTime_ = 0.0f;
    }
}

void Autopilot::CountProgress(float dt) {
    const float left = routeAt_.back() - progress_;
    if (left < bestLeft_ - kProgressStep) {
        bestLeft_ = left;
        stuck_ = 0.0f;
        recoverAt_ = kStuckBeforeReversing;
        stuckReported_ = false;
        return;
    }
    stuck_ += dt;
    longestStuck_ = std::max(longestStuck_, stuck_);
    figures_.stuckSeconds = longestStuck_;
    if (stuck_ >= kStuckReport && !stuckReported_) {
        stuckReported_ = true;
        const ve::Vec3 p = bus_->position();
        ve::log::warning("Autopilot: no way on for " + std::to_string(static_cast<int>(kStuckReport)) + " s at (" +
                         std::to_string(std::lround(p.x)) + ", " + std::to_string(std::lround(p.z)) +
                         ") on the way to " + Describe(target_.get()));
    }
    if (stuck_ >= kStuckGiveUp && target_) {
        // Somewhere else may be within reach; this one is tried again once it has been switched off.
        if (target_.get() != shed.get()) served_.emplace_back(target_.get());
        target_ = nullptr;
        phase_ = Phase::Choosing;
    }
}

void Autopilot::Recover(float dt) {
    phaseTime_ += dt;
    controller_->setInput(-1.0f, recoverSide_, 0.0f);
    CountProgress(dt);
    const bool backedOff = glm::length(Flat(bus_->position()) - recoverFrom_) > kReverseDistance;
    if (phase_ != Phase::Recovering || (phaseTime_ < kReverseSeconds && !backedOff)) return;
    ve::SceneObject* target = target_.get();
    if (!target || !PlanTo(target)) {
        phase_ = Phase::Choosing;
        return;
    }
    // The new route is measured afresh; the spell without progress goes on until it is beaten.
    phase_ = Phase::Driving;
}

void Autopilot::Arrive(float dt) {
    Hold();
    phaseTime_ += dt;
    ve::SceneObject* target = target_.get();
    if (!target) {
        phase_ = Phase::Choosing;
        return;
    }
    const bool isShed = target == shed.get();
    if (phase_ == Phase::Dwelling) {
        if (phaseTime_ < kDwell) return;
        if (!isShed) {
            served_.emplace_back(target);
            ++figures_.stops;
        }
        target_ = nullptr;
        phase_ = Phase::Choosing;
        return;
    }
    const ve::Ref<ve::Button>& button = isShed ? fuelButton : pickupButton;
    if (actions && actions->CurrentPoint() == target && showing(button)) {
        button->press();
        phase_ = Phase::Dwelling;
        phaseTime_ = 0.0f;
        return;
    }
    if (phaseTime_ > kButtonPatience) {
        if (!isShed) served_.emplace_back(target);
        target_ = nullptr;
        phase_ = Phase::Choosing;
    }
}

void Autopilot::Steer(float targetSpeed, ve::Vec2 toward, float) {
    const ve::Vec2 at = Flat(bus_->position());
    const ve::Vec2 heading = Flat(ve::Vec3(bus_->forward()));
    const ve::Vec2 to = toward - at;
    const float distance = std::max(glm::length(to), 0.5f);
    const float alpha = signedAngle(heading, to);
    const float speed = controller_->forwardSpeed();
    // Pure pursuit: the arc through the point ahead, as a turn rate, as a share of full lock.
    const float turnRate = glm::radians(std::max(1.0f, controller_->steeringRateDegrees()));
    const float fullSteer = std::max(0.1f, controller_->fullSteeringSpeed());
    const float grip = std::clamp(std::abs(speed) / fullSteer, 0.05f, 1.0f);
    const float wantedRate = 2.0f * std::sin(alpha) / distance * std::max(std::abs(speed), 1.0f);
    float steering = std::clamp(wantedRate / (turnRate * grip), -1.0f, 1.0f);
    if (std::abs(alpha) > glm::radians(60.0f)) {
        steering = alpha > 0.0f ? 1.0f : -1.0f;
        targetSpeed = std::min(targetSpeed, 3.0f);
    }
    const float top = std::max(0.1f, controller_->topSpeed());
    const float error = targetSpeed - speed;
    float throttle = 0.0f;
    float brake = 0.0f;
    if (targetSpeed < 0.05f) {
        brake = 1.0f;
    } else {
        throttle = std::clamp(targetSpeed / top + 0.5f * error, 0.0f, 1.0f);
        if (error < -1.0f) brake = std::clamp(-0.4f * error, 0.0f, 1.0f);
    }
    controller_->setInput(throttle, steering, brake);
}

void Autopilot::Hold() {
    if (controller_) controller_->setInput(0.0f, 0.0f, 1.0f);
}

void Autopilot::Release() {
    if (controller_) controller_->setInput(0.0f, 0.0f, 0.0f);
}

std::string Autopilot::Describe(const ve::SceneObject* object) const {
    if (!object) return "nowhere";
    std::string path = object->name();
    for (const ve::SceneObject* p = object->parent(); p; p = p->parent()) path = p->name() + "/" + path;
    return path;
}

void Autopilot::OnProgress(AchievemenType type, int amount) {
    if (type == AchievemenType::PassengerAmount) figures_.passengers += amount;
    if (type == AchievemenType::EarnedAmount) figures_.fares += amount;
}

void Autopilot::OnWon(std::string name) {
    for (ve::SceneObject* root : ve::scenes::roots()) {
        auto* manager = root->getComponentInChildren<AchievementManager>();
        if (!manager) continue;
        for (const AchievementStatus& status : manager->Statuses()) {
            if (status.name == name) figures_.prizes += status.prize;
        }
        return;
    }
}

void Autopilot::OnFuelBought(ve::SceneObject*) { figures_.fuelBought += SceneController::kFuelPrice; }

void Autopilot::describe(ve::TypeBuilder<Autopilot>& t) {
    t.field("roads", &Autopilot::roads)
        .field("halts", &Autopilot::halts)
        .field("shed", &Autopilot::shed)
        .field("avoid", &Autopilot::avoid)
        .field("actions", &Autopilot::actions)
        .field("pickupButton", &Autopilot::pickupButton)
        .field("fuelButton", &Autopilot::fuelButton)
        .field("fuelAdButton", &Autopilot::fuelAdButton)
        .field("repairAdButton", &Autopilot::repairAdButton)
        .field("sceneController", &Autopilot::sceneController)
        .field("stateText", &Autopilot::stateText)
        .field("cruiseSpeed", &Autopilot::cruiseSpeed)
        .field("plannedBraking", &Autopilot::plannedBraking)
        .operation("TurnOn", &Autopilot::TurnOn)
        .operation("TurnOff", &Autopilot::TurnOff)
        .operation("Toggle", &Autopilot::Toggle);
}

}  // namespace Veltra
