/*
 * Links the trigger events of halts and the shed to the two buttons. Both kinds of place share a
 * single currPoint: entering one overwrites it, and leaving one clears it. A press hides its
 * button and raises the matching action with whatever currPoint holds at that moment.
 */
#include "drive/pick_up_btn_handler.h"

#include "drive/quest_point.h"
#include "drive/shed_point.h"

namespace Veltra {

// Each add here has its matching remove in onDisable; a new subscription needs both.
void PickUpBtnHandler::onEnable() {
    QuestPoint::pointReached.add(this, &PickUpBtnHandler::TriggerPointReached);
    QuestPoint::pointLeft.add(this, &PickUpBtnHandler::TriggerPointLeft);
    ShedPoint::shedReached.add(this, &PickUpBtnHandler::ShedPointReached);
    ShedPoint::shedLeft.add(this, &PickUpBtnHandler::ShedPointLeft);
}

void PickUpBtnHandler::onDisable() {
    QuestPoint::pointReached.remove(this, &PickUpBtnHandler::TriggerPointReached);
    QuestPoint::pointLeft.remove(this, &PickUpBtnHandler::TriggerPointLeft);
    ShedPoint::shedReached.remove(this, &PickUpBtnHandler::ShedPointReached);
    ShedPoint::shedLeft.remove(this, &PickUpBtnHandler::ShedPointLeft);
}

void PickUpBtnHandler::OnPressPickup() {
    // Hidden before the event goes out, so one arrival gives one press; the button returns when a
    // halt is next entered.
    if (pickupBtn) pickupBtn->setActive(false);
    // The point can be null here, so handlers of the action must check it.
    pickupAction.raise(currPoint.get());
}

void PickUpBtnHandler::OnPressFuel() {
    if (fuelUpBtn) fuelUpBtn->setActive(false);
    fuelUpAction.raise(currPoint.get());
}

void PickUpBtnHandler::TriggerPointReached(ve::SceneObject* point) {
    if (pickupBtn) pickupBtn->setActive(true);
    currPoint = point;
}

void PickUpBtnHandler::TriggerPointLeft(ve::SceneObject*) {
    if (pickupBtn) pickupBtn->setActive(false);
    currPoint = nullptr;
}

void PickUpBtnHandler::ShedPointReached(ve::SceneObject* point) {
    if (fuelUpBtn) fuelUpBtn->setActive(true);
    currPoint = point;
}

void PickUpBtnHandler::ShedPointLeft(ve::SceneObject*) {
    if (fuelUpBtn) fuelUpBtn->setActive(false);
    currPoint = nullptr;
}

void PickUpBtnHandler::describe(ve::TypeBuilder<PickUpBtnHandler>& t) {
    t.field("pickupBtn", &PickUpBtnHandler::pickupBtn)
        .field("fuelUpBtn", &PickUpBtnHandler::fuelUpBtn)
        .operation("OnPressPickup", &PickUpBtnHandler::OnPressPickup)
        .operation("OnPressFuel", &PickUpBtnHandler::OnPressFuel);
}

}  // namespace Veltra
