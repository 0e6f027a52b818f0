/*
 * Builds three states whose handlers place the object, and maps the public operations onto guarded
 * transitions between them. Leaving Idle is decided by IdleState_OnEnd; the two moving states have
 * no end handler, so nothing in them refuses to be left. The y motion is therefore reached only by
 * way of the x motion.
 */
#include "world/movement_example.h"

#include <cmath>

#include "platform/log.h"
#include "platform/time.h"

void MovementExample::SetupStateHandlers() {
    IdleState = std::make_shared<FSM::State>("Idle", 0);
    IdleState->OnBegin.subscribe(this, &MovementExample::IdleState_OnBegin);
    IdleState->OnEnd.subscribe(this, &MovementExample::IdleState_OnEnd);

    PingpongXState = std::make_shared<FSM::State>("PingPongXState", 1);
    PingpongXState->OnBegin.subscribe(this, &MovementExample::PingpongXState_OnBegin);
    PingpongXState->OnUpdate.subscribe(this, &MovementExample::PingpongXState_OnUpdate);

    PingpongYState = std::make_shared<FSM::State>("PingPongYState", 2);
    PingpongYState->OnBegin.subscribe(this, &MovementExample::PingpongYState_OnBegin);
    PingpongYState->OnUpdate.subscribe(this, &MovementExample::PingpongYState_OnUpdate);

    // Comes last because entering a state runs its OnBegin at once, so the handlers must already
    // be subscribed.
    UpdateState(IdleState);
}

void MovementExample::StopMoving() { UpdateState(IdleState); }
void MovementExample::MoveX() { UpdateState(PingpongXState); }
void MovementExample::MoveY() { UpdateState(PingpongYState); }

MovementExample::MovementStates MovementExample::CurrentStateId() const {
    return static_cast<MovementStates>(current() ? current()->Id() : 0);
}

float MovementExample::PingPong(double t) {
    const double u = 5.0 * t;
    // Wraps u into the range from 0 up to 6: t = 0.9 gives u = r = 4.5 and an offset of 3 - 1.5 -
    // 1.5 = 0, on the way back down.
    const double r = u - std::floor(u / 6.0) * 6.0;
    return static_cast<float>(3.0 - std::abs(r - 3.0) - 1.5);
}

void MovementExample::IdleState_OnBegin() {
    ve::log::message("Idle State Begin", &object());
    object().setPosition(ve::Vec3(0.0f));
}

bool MovementExample::IdleState_OnEnd(const FSM::State& newState) {
    ve::log::message("Idle State Ended", &object());
    // Idle itself is refused too, so StopMoving while already idle throws
    // InvalidOperationException, just as MoveY does.
    return &newState == PingpongXState.get();
}

void MovementExample::PingpongXState_OnBegin() {
    ve::log::message("PingPong X Begin", &object());
    object().setPosition(ve::Vec3(0.0f));
}

void MovementExample::PingpongXState_OnUpdate() {
    ve::Vec3 p = object().position();
    // Follows the game clock, not the time since entry, so the first update can jump away from the
    // origin.
    p.x = PingPong(ve::time::time());
    object().setPosition(p);
}

void MovementExample::PingpongYState_OnBegin() {
    ve::log::message("PingPong Y Begin", &object());
    object().setPosition(ve::Vec3(0.0f));
}

void MovementExample::PingpongYState_OnUpdate() {
    ve::Vec3 p = object().position();
    p.y = PingPong(ve::time::time());
    object().setPosition(p);
}

void MovementExample::describe(ve::TypeBuilder<MovementExample>& t) {
    t.operation("StopMoving", &MovementExample::StopMoving)
        .operation("MoveX", &MovementExample::MoveX)
        .operation("MoveY", &MovementExample::MoveY);
}
