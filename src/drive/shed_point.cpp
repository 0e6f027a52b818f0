#include "drive/shed_point.h"

#include "platform/object_tags.h"
#include "platform/physics.h"

void ShedPoint::onTriggerEnter(ve::Collider& other) {
    if (other.object().compareTag(ve::tags::kVehicle)) shedReached.raise(&object());
}

void ShedPoint::onTriggerExit(ve::Collider& other) {
    if (other.object().compareTag(ve::tags::kVehicle)) shedLeft.raise(&object());
}
