#pragma once

#include "platform/events.h"
#include "platform/object.h"
#include "platform/reflect.h"

namespace Veltra {

// Shows the pickup button in a halt and the fuel button in the shed, and turns their presses
// into the events that carry the halt or shed the vehicle is in.
class PickUpBtnHandler : public ve::Component {
public:
    static inline ve::Event<ve::SceneObject*> pickupAction;
    static inline ve::Event<ve::SceneObject*> fuelUpAction;

    void OnPressPickup();
    void OnPressFuel();
    ve::SceneObject* CurrentPoint() const { return currPoint.get(); }

    static void describe(ve::TypeBuilder<PickUpBtnHandler>& t);

protected:
    void onEnable() override;
    void onDisable() override;

private:
    void TriggerPointReached(ve::SceneObject* point);
    void TriggerPointLeft(ve::SceneObject* point);
    void ShedPointReached(ve::SceneObject* point);
    void ShedPointLeft(ve::SceneObject* point);

    ve::ObjectRef pickupBtn;
    ve::ObjectRef fuelUpBtn;
    ve::ObjectRef currPoint;
};

}  // namespace Veltra
