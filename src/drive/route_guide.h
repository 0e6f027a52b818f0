#pragma once
// What tells a newcomer where to drive and how the run goes: every halt and the shed on the
// minimap, a pointer to the next halt with its distance, the passengers aboard and the fare of
// each stop. None of it changes the run; it only reads the halts, the quest manager and the money.

#include <optional>
#include <string>
#include <vector>

#include "platform/minimap.h"
#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/widgets.h"

class QuestManager;

namespace Veltra {

// Points the player to the nearest switched-on halt the bus is not standing in (the nearest halt
// of all when none is on), on the map view and in a line of text, and keeps every halt and the
// shed on the minimap, lit or dim.
class RouteGuide : public ve::Component {
public:
    // The halt pointed to after the last frame, or null.
    ve::SceneObject* Target() const { return target_.get(); }
    // "Halt 3": the halt's place among the halts, counted from 1.
    std::string HaltName(const ve::SceneObject& halt) const;
    // Distances are shown in whole metres (one world unit is a metre).
    static std::string DistanceText(float metres);

    static void describe(ve::TypeBuilder<RouteGuide>& t);

protected:
    void start() override;
    void update() override;
    void onEnable() override;
    void onDisable() override;

private:
    void HaltReached(ve::SceneObject* halt);
    void HaltLeft(ve::SceneObject* halt);
    void PickedUp(ve::SceneObject* halt);
    bool StandingIn(const ve::SceneObject& halt) const;
    ve::SceneObject* ChooseTarget(ve::Vec3 from) const;
    void ShowOnMinimap(ve::Vec3 from);
    void ShowGuideText(ve::Vec3 from);

    ve::ObjectRef HaltsGO;
    ve::ObjectRef ShedGO;
    ve::Ref<ve::Minimap> minimap;
    ve::Ref<ve::Text> guideText;

    ve::ObjectRef vehicle_;
    ve::ObjectRef target_;
    std::vector<ve::ObjectRef> inside_;
    // Halts the bus stands in and has picked up at since it drove in.
    std::vector<ve::ObjectRef> servedHere_;
};

// The passengers aboard, and for a moment after each pickup what it paid ("+N", or "Nobody got
// off" when nobody did).
class TripBoard : public ve::Component {
public:
    static constexpr double kPopupSeconds = 2.0;
    static std::string FareText(int paid);

    static void describe(ve::TypeBuilder<TripBoard>& t);

protected:
    void update() override;
    void onEnable() override;
    void onDisable() override;

private:
    void PickedUp(ve::SceneObject* halt);
    void Paid(int amount);
    void ShowAboard();
    void ShowFare(int paid);

    ve::Ref<QuestManager> questManager;
    ve::Ref<ve::Text> aboardText;
    ve::ObjectRef farePopup;
    ve::Ref<ve::Text> fareText;

    std::optional<int> aboardShown_;
    bool pickupHeard_ = false;
    std::optional<int> paidHeard_;
    double popupLeft_ = 0.0;
};

}  // namespace Veltra
