/*
 * Declares a trigger component whose two events are static, so listeners hear every shed and tell
 * them apart by the object passed.
 */
#pragma once

#include "platform/events.h"
#include "platform/object.h"

// The fuel shed's trigger volume.
class ShedPoint : public ve::Component {
public:
    static inline ve::Event<ve::SceneObject*> shedReached;
    static inline ve::Event<ve::SceneObject*> shedLeft;

protected:
    void onTriggerEnter(ve::Collider& other) override;
    void onTriggerExit(ve::Collider& other) override;
};
