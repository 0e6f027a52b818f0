#pragma once
// What the player hears of the bus and the street: the engine following the speed and throttle,
// a hard stop, bumps as loud as they are hard, the horn (H), the doors and the halt's chime at a
// pickup, the till for each fare taken, the pump at the shed, and the traffic far off. All of it
// goes quiet while the game is paused.

#include "core/achievements.h"
#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/vehicle.h"

namespace Veltra {

class BusSounds : public ve::Component {
public:
    // How the engine loop sounds at a share of the top speed (0 to 1) and a throttle (0 to 1):
    // idling at pitch 1 when standing, rising with both.
    struct EngineNote {
        float volume = 0.0f;
        float pitch = 1.0f;
    };
    static EngineNote EngineAt(float speedShare, float throttle);
    // How loud a bump of that impulse is; 0 for one too slight to hear.
    static float ImpactVolume(float impulse);

    // Sounds the horn; the H key does, and so may any control bound to it.
    void Horn();

    static void describe(ve::TypeBuilder<BusSounds>& t);

protected:
    void onEnable() override;
    void onDisable() override;
    void update() override;

private:
    const ve::VehicleController* PlayerController();
    void FollowEngine(const ve::VehicleController* controller);
    void CheckHardBraking(const ve::VehicleController* controller);
    void OnCollision(ve::SceneObject* vehicle, float impulse);
    void OnPickup(ve::SceneObject* point);
    void OnProgress(AchievemenType type, int amount);
    void OnFuelUp(ve::SceneObject* shed);

    float streetVolume = 0.3f;

    ve::Ref<ve::VehicleController> controller_;
    EngineNote engine_;
    bool engineOn_ = false;
    bool braking_ = false;
};

}  // namespace Veltra
