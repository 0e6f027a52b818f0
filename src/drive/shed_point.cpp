/*
 * Turns trigger contacts of objects tagged "Vehicle" into events that carry the shed's own object.
 */
#include "drive/shed_point.h"

#include "platform/physics.h"

void ShedPoint::onTriggerEnter(ve::Collider& other) {
    if (other.object().compareTag("Vehicle")) shedReached.raise(&object());
}

void ShedPoint::onTriggerExit(ve::Collider& other) {
    if (other.object().compareTag("Vehicle")) shedLeft.raise(&object());
}
