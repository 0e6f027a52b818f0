/*
 * Guides the driver to the next halt and, in a second component, shows who is aboard and what a
 * stop paid. Halt and pickup events keep two lists, the halts the bus stands in and those it has
 * picked up at; each frame a target is chosen outside the first list, then drawn on the minimap
 * and in the text line, which both read that choice. The board notes the pickup and payment events
 * as they come and joins them in its own update.
 */
#include "drive/route_guide.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "drive/map_scene_manager.h"
#include "drive/pick_up_btn_handler.h"
#include "drive/quest_manager.h"
#include "drive/quest_point.h"
#include "platform/time.h"

namespace Veltra {

namespace {

// Halts are switched by their distance on the ground; the height of a halt or the bus is noise.
float groundDistance(ve::Vec3 a, ve::Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

}  // namespace

// ---- RouteGuide ----

void RouteGuide::start() {
    // Taken once; without a manager or a vehicle the reference stays empty and update clears the
    // target and the waypoint instead.
    if (MapSceneManager* manager = MapSceneManager::Instance()) vehicle_ = manager->GetPlayerVehicle();
}

void RouteGuide::onEnable() {
    QuestPoint::pointReached.add(this, &RouteGuide::HaltReached);
    QuestPoint::pointLeft.add(this, &RouteGuide::HaltLeft);
    PickUpBtnHandler::pickupAction.add(this, &RouteGuide::PickedUp);
}

void RouteGuide::onDisable() {
    QuestPoint::pointReached.remove(this, &RouteGuide::HaltReached);
    QuestPoint::pointLeft.remove(this, &RouteGuide::HaltLeft);
    PickUpBtnHandler::pickupAction.remove(this, &RouteGuide::PickedUp);
    // Leave events go unheard while the guide is disabled, so a halt kept in these lists could be
    // passed over as a target long after the bus drove off.
    inside_.clear();
    servedHere_.clear();
}

void RouteGuide::HaltReached(ve::SceneObject* halt) {
    // A halt already listed is not added twice.
    if (halt && !StandingIn(*halt)) inside_.emplace_back(halt);
}

void RouteGuide::HaltLeft(ve::SceneObject* halt) {
    // References that have become empty are swept out together with the halt being left. Taking
    // the halt off servedHere_ lets the prompt to pick up appear again when the bus returns to it.
    auto isHalt = [halt](const ve::ObjectRef& in) { return !in || in.get() == halt; };
    std::erase_if(inside_, isHalt);
    std::erase_if(servedHere_, isHalt);
}

void RouteGuide::PickedUp(ve::SceneObject* halt) {
    if (halt) servedHere_.emplace_back(halt);
}

bool RouteGuide::StandingIn(const ve::SceneObject& halt) const {
    return std::any_of(inside_.begin(), inside_.end(), [&](const ve::ObjectRef& in) { return in.get() == &halt; });
}

void RouteGuide::update() {
    const ve::SceneObject* vehicle = vehicle_.get();
    if (!vehicle) {
        target_.reset();
        if (minimap) minimap->setWaypoint(std::nullopt);
        return;
    }
    const ve::Vec3 from = vehicle->position();
    target_ = ChooseTarget(from);
    ShowOnMinimap(from);
    ShowGuideText(from);
}

// One pass keeps two winners, the nearest lit halt and the nearest of either kind, and the lit one
// is preferred however far it is: with a dim halt at 40 m and a lit one at 90 m, the lit one is
// returned. Null comes back when there are no halts or the bus stands in every one of them.
ve::SceneObject* RouteGuide::ChooseTarget(ve::Vec3 from) const {
    if (!HaltsGO) return nullptr;
    ve::SceneObject* nearestLit = nullptr;
    ve::SceneObject* nearestAny = nullptr;
    float litDistance = std::numeric_limits<float>::infinity();
    float anyDistance = std::numeric_limits<float>::infinity();
    for (ve::SceneObject* halt : HaltsGO->children()) {
        if (StandingIn(*halt)) continue;
        const float d = groundDistance(halt->position(), from);
        // Strictly less, so of two halts equally far away the earlier child wins.
        if (d < anyDistance) {
            anyDistance = d;
            nearestAny = halt;
        }
        if (halt->activeSelf() && d < litDistance) {
            litDistance = d;
            nearestLit = halt;
        }
    }
    return nearestLit ? nearestLit : nearestAny;
}

void RouteGuide::ShowOnMinimap(ve::Vec3 from) {
    ve::Minimap* map = minimap.get();
    if (!map) return;
    // The marks are rebuilt each frame because a halt may switch on or off at any time. The halt
    // the bus stands in is still marked, although it cannot be the target.
    std::vector<ve::MinimapMark> marks;
    if (HaltsGO) {
        for (const ve::SceneObject* halt : HaltsGO->children()) {
            const auto kind = halt->activeSelf() ? ve::MinimapMark::Kind::LitHalt : ve::MinimapMark::Kind::Halt;
            marks.push_back({kind, halt->position()});
        }
    }
    if (ShedGO) marks.push_back({ve::MinimapMark::Kind::Shed, ShedGO->position()});
    map->setMarks(std::move(marks));
    if (const ve::SceneObject* target = target_.get()) {
        const float metres = groundDistance(target->position(), from);
        map->setWaypoint(ve::MinimapWaypoint{target->position(), DistanceText(metres)});
    } else {
        map->setWaypoint(std::nullopt);
    }
}

void RouteGuide::ShowGuideText(ve::Vec3 from) {
    ve::Text* line = guideText.get();
    if (!line) return;
    // Standing in a lit halt not picked up at yet: that is the thing to do now.
    const bool inLitHalt = std::any_of(inside_.begin(), inside_.end(), [this](const ve::ObjectRef& in) {
        // A halt in servedHere_ is done with: after the pickup the line moves on to the target
        // while the bus is still standing there.
        return in && in->activeSelf() &&
               std::none_of(servedHere_.begin(), servedHere_.end(), [&](const ve::ObjectRef& s) { return s == in; });
    });
    std::string shown;
    if (inLitHalt) {
        shown = "Stop here and press Pick up";
    } else if (const ve::SceneObject* target = target_.get()) {
        const std::string distance = DistanceText(groundDistance(target->position(), from));
        // A dim target means ChooseTarget found no lit halt beyond those the bus stands in, so the
        // line only says to drive on.
        if (!target->activeSelf()) {
            shown = "Drive on: " + HaltName(*target) + " - " + distance;
        } else {
            const QuestPoint* halt = target->getComponent<QuestPoint>();
            const std::size_t waiting = halt ? halt->PassengersToBoard() : 0;
            shown = HaltName(*target) + " - " + std::to_string(waiting) + " waiting - " + distance;
        }
    }
    // The distance is in whole metres, so the text is often the same as in the last frame and need
    // not be set again. With no target the string stays empty and the line is cleared.
    if (line->text() != shown) line->setText(std::move(shown));
}

std::string RouteGuide::HaltName(const ve::SceneObject& halt) const {
    if (HaltsGO) {
        const auto& halts = HaltsGO->children();
        // The index counts from 0, so the child at index 2 is "Halt 3". An object that is not
        // among the halts goes by its own name.
        const auto it = std::find(halts.begin(), halts.end(), &halt);
        if (it != halts.end()) return "Halt " + std::to_string(it - halts.begin() + 1);
    }
    return halt.name();
}

std::string RouteGuide::DistanceText(float metres) {
    // NaN, infinity and negative values read as "0 m". The cap at 1e9 keeps the rounded value
    // within a 32-bit long; halves round away from zero, so 12.5 gives "13 m".
    if (!std::isfinite(metres) || metres < 0.0f) metres = 0.0f;
    return std::to_string(static_cast<long long>(std::lround(std::min(metres, 1e9f)))) + " m";
}

void RouteGuide::describe(ve::TypeBuilder<RouteGuide>& t) {
    t.field("HaltsGO", &RouteGuide::HaltsGO)
        .field("ShedGO", &RouteGuide::ShedGO)
        .field("minimap", &RouteGuide::minimap)
        .field("guideText", &RouteGuide::guideText);
}

// ---- TripBoard ----

void TripBoard::onEnable() {
    PickUpBtnHandler::pickupAction.add(this, &TripBoard::PickedUp);
    MapSceneManager::moneyAdded.add(this, &TripBoard::Paid);
    if (farePopup) farePopup->setActive(false);
}

void TripBoard::onDisable() {
    PickUpBtnHandler::pickupAction.remove(this, &TripBoard::PickedUp);
    MapSceneManager::moneyAdded.remove(this, &TripBoard::Paid);
}

// The quest manager pays while the pickup event is being raised, before or after this board hears
// the pickup itself; the frame's update puts the two together.
void TripBoard::PickedUp(ve::SceneObject* halt) {
    if (halt) pickupHeard_ = true;
}

// The optional tells a payment of 0 from no payment at all, which FareText needs to report that
// nobody got off. A second payment in the same frame replaces the first.
void TripBoard::Paid(int amount) { paidHeard_ = amount; }

void TripBoard::update() {
    // Both events must have come since the last update. They are forgotten right after, so money
    // added without a pickup cannot pair up with a later stop.
    if (pickupHeard_ && paidHeard_) ShowFare(*paidHeard_);
    pickupHeard_ = false;
    paidHeard_.reset();
    ShowAboard();
    if (popupLeft_ > 0.0) {
        // Counted in real time, so the fare does not hang on screen while the game is paused.
        popupLeft_ -= ve::time::unscaledDeltaTime();
        if (popupLeft_ <= 0.0 && farePopup) farePopup->setActive(false);
    }
}

void TripBoard::ShowAboard() {
    const QuestManager* quests = questManager.get();
    ve::Text* label = aboardText.get();
    if (!quests || !label) return;
    const int aboard = quests->GetPassengerCount();
    // aboardShown_ starts empty, so the first count is written even when it is 0; after that the
    // label is touched only on a change.
    if (aboardShown_ == aboard) return;
    aboardShown_ = aboard;
    label->setText(std::to_string(aboard));
}

void TripBoard::ShowFare(int paid) {
    if (fareText) fareText->setText(FareText(paid));
    if (farePopup) farePopup->setActive(true);
    // A fare shown while the popup is still up starts the countdown afresh.
    popupLeft_ = kPopupSeconds;
}

std::string TripBoard::FareText(int paid) { return paid == 0 ? "Nobody got off" : "+" + std::to_string(paid); }

void TripBoard::describe(ve::TypeBuilder<TripBoard>& t) {
    t.field("questManager", &TripBoard::questManager)
        .field("aboardText", &TripBoard::aboardText)
        .field("farePopup", &TripBoard::farePopup)
        .field("fareText", &TripBoard::fareText);
}

}  // namespace Veltra
