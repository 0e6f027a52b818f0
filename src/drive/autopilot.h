#pragma once
// A driver that plays the map the way a player does, with the player's own controls: throttle,
// steering and brake on the bus, and the buttons of the screen. It plans along the roads of the
// map (the road pieces it is laid out with) to the nearest switched-on halt, or to the fuel shed
// when the tank runs low and the money allows; follows the route on its side of the road,
// slowing for corners, traffic and pedestrians; stops inside the halt, presses pick up and goes
// on. When the bus makes no progress it backs off with the wheel turned and tries again, and it
// says so in the log when it cannot get on.
//
// It is part of every map scene and starts switched off; TurnOn hands it the controls.

#include <optional>
#include <string>
#include <vector>

#include "core/achievements.h"
#include "drive/road_graph.h"
#include "platform/events.h"
#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/traffic.h"
#include "platform/vehicle.h"
#include "platform/widgets.h"

class SceneController;

namespace Veltra {

class PickUpBtnHandler;

// What a spell of driving brought: money is counted as the game paid it.
struct ShiftFigures {
    int stops = 0;         // halts stopped at with a press of pick up
    int passengers = 0;    // passengers set down
    int fares = 0;         // money earned in fares
    int prizes = 0;        // money won in achievement prizes
    int fuelBought = 0;    // money paid at the fuel shed
    float damage = 0.0f;   // damage taken, in levels of the damage handler (1 is a wreck)
    float stuckSeconds = 0.0f;  // seconds in all without progress while wanting to move
    float distance = 0.0f;      // metres driven
};

class Autopilot : public ve::Component {
public:
    void TurnOn() { setEnabled(true); }
    void TurnOff() { setEnabled(false); }
    void Toggle() { setEnabled(!enabled()); }
    bool IsOn() const { return isActiveAndEnabled(); }

    // The halt or shed it is driving to, or null.
    ve::SceneObject* Target() const { return target_.get(); }
    const ShiftFigures& Figures() const { return figures_; }
    // Seconds without progress now, and the longest such spell so far.
    float StuckSeconds() const { return stuck_; }
    float LongestStuck() const { return longestStuck_; }
    // The road graph of the map, built when it is first switched on.
    const RoadGraph& Roads() const { return graph_; }

    static void describe(ve::TypeBuilder<Autopilot>& t);

protected:
    void onEnable() override;
    void onDisable() override;
    void update() override;

private:
    enum class Phase { Choosing, Driving, Arrived, Dwelling, Recovering };
    // Something to keep clear of, as a box in the ground plane.
    struct Obstacle {
        ve::Vec2 at{0.0f};
        ve::Vec2 forward{0.0f, 1.0f};
        float halfWidth = 0.0f;
        float halfLength = 0.0f;
        bool pedestrian = false;
        float DistanceTo(ve::Vec2 point) const;
    };
    struct Tracked {
        ve::ObjectRef car;
        ve::Vec2 at{0.0f};
    };

    bool FindBus();
    void BuildRoads();
    void Observe(float dt);
    bool AnswerPanels(float dt);
    void ChooseTarget();
    bool PlanTo(ve::SceneObject* target);
    void Drive(float dt);
    void UpdateProgress();
    ve::Vec2 PointAhead(float distance) const;
    float SpeedForCourse() const;
    float SpeedForObstacles(float dt);
    void GatherObstacles(float dt);
    bool WaitedForBy(const ve::SceneObject& car) const;
    void Arrive(float dt);
    void Recover(float dt);
    void CountProgress(float dt);
    void Steer(float targetSpeed, ve::Vec2 toward, float dt);
    void Hold();
    void Release();
    bool FuelLowFor(float routeLength) const;
    bool Served(const ve::SceneObject* halt) const;
    std::string Describe(const ve::SceneObject* object) const;

    void OnProgress(AchievemenType type, int amount);
    void OnWon(std::string name);
    void OnFuelBought(ve::SceneObject* shed);

    // ---- Authored ----
    ve::ObjectRef roads;   // its descendants tagged "Road" are the road pieces
    ve::ObjectRef halts;   // its children are the halts
    ve::ObjectRef shed;    // the fuel shed
    std::vector<ve::ObjectRef> avoid;  // places it drives round when it can (the bus stand's panel ends the run)
    ve::Ref<PickUpBtnHandler> actions;
    ve::Ref<ve::Button> pickupButton;
    ve::Ref<ve::Button> fuelButton;
    ve::Ref<ve::Button> fuelAdButton;    // on the empty-tank panel
    ve::Ref<ve::Button> repairAdButton;  // on the full-damage panel
    ve::Ref<SceneController> sceneController;
    ve::Ref<ve::Text> stateText;  // says whether it drives
    float cruiseSpeed = 12.0f;     // metres per second on a straight road
    float plannedBraking = 3.5f;   // the deceleration it plans its stops with

    // ---- The drive ----
    ve::ObjectRef bus_;
    ve::Ref<ve::VehicleController> controller_;
    ve::Ref<ve::TrafficSystem> traffic_;
    RoadGraph graph_;
    bool graphBuilt_ = false;
    float busHalfWidth_ = 1.2f;
    float busHalfLength_ = 2.1f;

    Phase phase_ = Phase::Choosing;
    ve::ObjectRef target_;
    bool roaming_ = false;  // the target is a halt not yet switched on
    std::vector<ve::Vec2> route_;
    std::vector<float> routeAt_;  // distance along the route of each point
    std::size_t segment_ = 0;
    float progress_ = 0.0f;       // distance along the route of the bus's nearest point
    float phaseTime_ = 0.0f;
    float retargetIn_ = 0.0f;
    float panelWait_ = 0.0f;
    float recoverSide_ = 1.0f;
    float recoverAt_ = 3.0f;  // seconds without progress at which it next backs off
    ve::Vec2 recoverFrom_{0.0f};
    std::vector<ve::ObjectRef> served_;

    std::vector<Obstacle> obstacles_;
    std::vector<Tracked> cars_;
    std::vector<ve::ObjectRef> walkers_;
    float walkersAge_ = 1e9f;
    float pedestrianWait_ = 0.0f;

    // No progress: the best distance left to the target so far, and for how long it has held.
    float bestLeft_ = 0.0f;
    float stuck_ = 0.0f;
    float longestStuck_ = 0.0f;
    bool stuckReported_ = false;
    std::optional<ve::Vec2> lastAt_;
    float lastDamage_ = 0.0f;

    ShiftFigures figures_;
    ve::Subscription progressMade_;
    ve::Subscription achievementWon_;
    ve::Subscription fuelUp_;
};

}  // namespace Veltra
