#pragma once
// A sample machine: keeps its object at the origin (Idle) or moves it back and forth along x or
// along y. Its three public operations are meant for controls; from Idle only MoveX is allowed.

#include <cstdint>

#include "platform/reflect.h"
#include "world/state_machine.h"

class MovementExample : public FSM::StateMachine {
public:
    enum class MovementStates : std::int32_t { Idle = 0, MovingX = 1, MovingY = 2 };

    void StopMoving();
    void MoveX();
    void MoveY();

    MovementStates CurrentStateId() const;

    // The back-and-forth offset at game time t: -1.5 up to 1.5 and back every 1.2 seconds.
    static float PingPong(double t);

    static void describe(ve::TypeBuilder<MovementExample>& t);

protected:
    void SetupStateHandlers() override;

private:
    void IdleState_OnBegin();
    bool IdleState_OnEnd(const FSM::State& newState);
    void PingpongXState_OnBegin();
    void PingpongXState_OnUpdate();
    void PingpongYState_OnBegin();
    void PingpongYState_OnUpdate();

    FSM::StatePtr IdleState;
    FSM::StatePtr PingpongXState;
    FSM::StatePtr PingpongYState;
};
