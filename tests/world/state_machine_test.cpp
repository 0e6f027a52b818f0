/*
 * Checks state transitions through MovementExample, whose states move an object, and through a
 * bare machine fed with states built in the tests. A transition asks the current state's end
 * handlers, then makes the new state current and the old one previous, then runs the begin
 * handlers. A refusal throws InvalidOperationException naming both states and leaves current and
 * previous as they were, so tests compare the text and then the state. Order is read from the log
 * or from a list the handlers append to.
 */
#include "world/state_machine.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "world/movement_example.h"
#include "world/world_fixture.h"

namespace worldtest {
namespace {

using FSM::InvalidOperationException;
using FSM::State;
using FSM::StatePtr;
using States = MovementExample::MovementStates;

// Lets a test make transitions and read the machine's states.
class OpenMachine : public FSM::StateMachine {
public:
    using StateMachine::UpdateState;
    using StateMachine::UpdateToPreviousState;
};

// States are written as [id][name], the form ToString gives, and a missing state as an empty
// string.
std::string refusal(const std::string& from, const std::string& to) {
    return "Can not make transition from CurrentState:" + from + " to NewState:" + to;
}

// The message of the InvalidOperationException fn throws; empty when it throws none.
std::string refusalOf(const std::function<void()>& fn) {
    // Other exception types pass through and fail the test, so an empty result means fn finished
    // without throwing.
    try {
        fn();
    } catch (const InvalidOperationException& e) {
        return e.what();
    }
    return {};
}

std::vector<std::string> messages(const test::LogCapture& log) {
    std::vector<std::string> out;
    for (const auto& e : log.entries) {
        if (e.kind == ve::LogKind::Log) out.push_back(e.text);
    }
    return out;
}

class MovementExampleTest : public WorldTest {
protected:
    void SetUp() override {
        object = ve::createObject("Mover");
        // Starting away from the origin lets the tests show that entering Idle moves the object
        // there.
        object->setPosition({4.0f, 5.0f, 6.0f});
        machine = object->addComponent<MovementExample>();
        run(1);  // start: setup enters Idle
    }

    ve::SceneObject* object = nullptr;
    MovementExample* machine = nullptr;
};

TEST_F(MovementExampleTest, SetupEntersIdleAtTheOrigin) {
    EXPECT_EQ(machine->CurrentStateId(), States::Idle);
    EXPECT_EQ(object->position(), ve::Vec3(0.0f));
    EXPECT_EQ(messages(log), (std::vector<std::string>{"Idle State Begin"}));
    EXPECT_EQ(machine->previous(), nullptr);
}

TEST_F(MovementExampleTest, IdleRefusesEverythingButMovingAlongX) {
    struct Case {
        const char* name;
        void (MovementExample::*op)();
        const char* target;
    };
    for (const Case& c : {Case{"MoveY", &MovementExample::MoveY, "[2][PingPongYState]"},
                          Case{"StopMoving", &MovementExample::StopMoving, "[0][Idle]"}}) {
        SCOPED_TRACE(c.name);
        log.entries.clear();
        MovementExample* m = machine;
        const auto op = c.op;
        // Idle's end handler logs even when it answers no, which is why "Idle State Ended" appears
        // although Idle stays current. The second case shows that Idle refuses itself too.
        EXPECT_EQ(refusalOf([m, op] { (m->*op)(); }), refusal("[0][Idle]", c.target));
        EXPECT_EQ(messages(log), (std::vector<std::string>{"Idle State Ended"}));
        EXPECT_EQ(machine->CurrentStateId(), States::Idle);
        EXPECT_EQ(machine->previous(), nullptr);
    }
}

TEST_F(MovementExampleTest, MovingAlongXFollowsThePingPongOfTheGameTime) {
    // These frames move the game time past zero, so the checks can tell the world's clock from the
    // time since the state was entered.
    run(10);
    log.entries.clear();
    machine->MoveX();
    EXPECT_EQ(messages(log), (std::vector<std::string>{"Idle State Ended", "PingPong X Begin"}));
    EXPECT_EQ(object->position(), ve::Vec3(0.0f));
    for (int i = 0; i < 90; ++i) {
        run(1);
        ASSERT_FLOAT_EQ(object->position().x, MovementExample::PingPong(world.time()));
        ASSERT_EQ(object->position().y, 0.0f);
    }
}

TEST_F(MovementExampleTest, PingPongRunsFromMinusToPlusOneAndAHalfAndBackEvery1_2Seconds) {
    // The value climbs 5 units a second for 0.6 s, then falls as fast. At 0.3 it is -1.5 + 1.5 =
    // 0, at 0.9 it is 1.5 - 1.5 = 0 on the way back, and 1.5 lies 0.3 into the second period, so
    // it is 0 again.
    for (const auto& [t, p] : {std::pair{0.0, -1.5f}, std::pair{0.3, 0.0f}, std::pair{0.6, 1.5f},
                               std::pair{0.9, 0.0f}, std::pair{1.2, -1.5f}, std::pair{1.5, 0.0f}}) {
        EXPECT_NEAR(MovementExample::PingPong(t), p, 1e-5f) << "t " << t;
    }
}

TEST_F(MovementExampleTest, SwitchingAxesAsksNoPredicateAndKeepsTheOtherAxisAtZero) {
    machine->MoveX();
    run(20);
    log.entries.clear();
    machine->MoveY();
    EXPECT_EQ(messages(log), (std::vector<std::string>{"PingPong Y Begin"}));
    // Entry must clear the x offset built up over 20 frames, or the object would move along y
    // beside the axis.
    EXPECT_EQ(object->position(), ve::Vec3(0.0f));
    for (int i = 0; i < 30; ++i) {
        run(1);
        ASSERT_EQ(object->position().x, 0.0f);
        ASSERT_FLOAT_EQ(object->position().y, MovementExample::PingPong(world.time()));
    }
    EXPECT_EQ(machine->CurrentStateId(), States::MovingY);
    EXPECT_EQ(machine->previous()->Name(), "PingPongXState");
}

TEST_F(MovementExampleTest, StoppingReturnsToIdleAtTheOriginWithTheMovingStateBehind) {
    machine->MoveX();
    machine->MoveY();
    run(7);
    machine->StopMoving();
    EXPECT_EQ(machine->CurrentStateId(), States::Idle);
    EXPECT_EQ(object->position(), ve::Vec3(0.0f));
    // Id 2 is PingPongYState, the state just left. The frames that follow would move the object if
    // its update still ran.
    EXPECT_EQ(machine->previous()->Id(), 2);
    run(5);
    EXPECT_EQ(object->position(), ve::Vec3(0.0f));
}

TEST_F(MovementExampleTest, AMovingStateEnteredAgainBeginsAgainAndIsItsOwnPrevious) {
    machine->MoveX();
    run(9);
    log.entries.clear();
    // Unlike Idle, a moving state accepts itself as the next state, and the machine does not skip
    // the transition as a no-op.
    machine->MoveX();
    EXPECT_EQ(messages(log), (std::vector<std::string>{"PingPong X Begin"}));
    EXPECT_EQ(machine->previous(), machine->current());
}

TEST_F(MovementExampleTest, ARefusalFromAControlIsLoggedAndTheObjectStaysIdle) {
    const ve::TypeInfo* type = ve::types().find<MovementExample>();
    ASSERT_NE(type, nullptr);
    // What a control's dispatch does with a failing operation.
    try {
        // The exception has to come out of invoke with its text intact, since the log entry is
        // built from it.
        type->operation("MoveY")->invoke(*machine, {});
    } catch (const std::exception& e) {
        ve::log::exception(e, object);
    }
    EXPECT_TRUE(log.contains(ve::LogKind::Exception, refusal("[0][Idle]", "[2][PingPongYState]")));
    EXPECT_EQ(machine->CurrentStateId(), States::Idle);
}

class StateMachineTest : public WorldTest {
protected:
    void SetUp() override {
        machine = ve::createObject("Machine")->addComponent<OpenMachine>();
        run(1);
    }
    OpenMachine* machine = nullptr;
};

TEST_F(StateMachineTest, AStateWithNoHandlersCanAlwaysBeEnteredAndLeft) {
    auto a = std::make_shared<State>();
    auto b = std::make_shared<State>("B", 7);
    machine->UpdateState(a);
    machine->UpdateState(b);
    machine->UpdateState(a);
    EXPECT_EQ(machine->current(), a.get());
    EXPECT_EQ(machine->previous(), b.get());
    EXPECT_EQ(a->ToString(), "[0][]");
    EXPECT_EQ(b->ToString(), "[7][B]");
}

TEST_F(StateMachineTest, HandlersRunForTheCurrentStateOnly) {
    auto a = std::make_shared<State>("A", 1);
    auto b = std::make_shared<State>("B", 2);
    std::vector<std::string> calls;
    a->OnBegin.subscribe([&] { calls.push_back("begin A"); });
    a->OnUpdate.subscribe([&] { calls.push_back("update A"); });
    a->OnFixedUpdate.subscribe([&] { calls.push_back("fixed A"); });
    b->OnUpdate.subscribe([&] { calls.push_back("update B"); });
    machine->UpdateState(a);
    run(1, 0.02);  // one fixed step and one frame
    machine->UpdateState(b);
    run(1, 0.02);
    // Begin runs inside UpdateState, before any frame, and within a frame the fixed step precedes
    // the update. In the second frame A is no longer current, so B alone is heard.
    EXPECT_EQ(calls, (std::vector<std::string>{"begin A", "fixed A", "update A", "update B"}));
}

TEST_F(StateMachineTest, TheLastEndHandlerDecidesAndUnsubscribedOnesAreNotAsked) {
    auto a = std::make_shared<State>("A", 1);
    auto b = std::make_shared<State>("B", 2);
    int asked = 0;
    // Both handlers are asked and the last answer stands. Towards A they say false, false, so the
    // move is refused; towards B they say false, true, so it goes through.
    const auto refuse = a->OnEnd.subscribe([&](const State&) { ++asked; return false; });
    a->OnEnd.subscribe([&](const State& next) { ++asked; return &next == b.get(); });
    machine->UpdateState(a);
    EXPECT_EQ(refusalOf([&] { machine->UpdateState(a); }), refusal("[1][A]", "[1][A]"));
    EXPECT_EQ(asked, 2);
    machine->UpdateState(b);
    EXPECT_EQ(machine->current(), b.get());

    machine->UpdateState(a);
    a->OnEnd.unsubscribe(refuse);
    asked = 0;
    EXPECT_EQ(refusalOf([&] { machine->UpdateState(a); }), refusal("[1][A]", "[1][A]"));
    EXPECT_EQ(asked, 1);
}

TEST_F(StateMachineTest, GoingBackWithNoPreviousStateIsRefusedAndChangesNothing) {
    EXPECT_EQ(refusalOf([&] { machine->UpdateToPreviousState(); }), refusal("", ""));
    auto a = std::make_shared<State>("A", 1);
    bool asked = false;
    a->OnEnd.subscribe([&](const State&) { asked = true; return true; });
    machine->UpdateState(a);
    // The missing target is noticed before A's end handler is asked, so the handler's side effects
    // do not happen for a move that cannot be made.
    EXPECT_EQ(refusalOf([&] { machine->UpdateToPreviousState(); }), refusal("[1][A]", ""));
    EXPECT_FALSE(asked);
    EXPECT_EQ(machine->current(), a.get());
}

TEST_F(StateMachineTest, GoingBackSwapsTheCurrentAndThePreviousState) {
    auto a = std::make_shared<State>("A", 1);
    auto b = std::make_shared<State>("B", 2);
    int begunA = 0;
    a->OnBegin.subscribe([&] { ++begunA; });
    machine->UpdateState(a);
    machine->UpdateState(b);
    // Going back is a full transition: A begins a second time and B becomes the previous state.
    machine->UpdateToPreviousState();
    EXPECT_EQ(machine->current(), a.get());
    EXPECT_EQ(machine->previous(), b.get());
    EXPECT_EQ(begunA, 2);
}

TEST_F(StateMachineTest, ATransitionAskedFromInsideAnEndHandlerIsRefused) {
    auto a = std::make_shared<State>("A", 1);
    auto b = std::make_shared<State>("B", 2);
    auto c = std::make_shared<State>("C", 3);
    std::string inner;
    a->OnEnd.subscribe([&](const State&) {
        // The outer move to B has not switched states yet, so the refusal names A as current. If
        // this inner call asked the end handlers again, it would re-enter this handler without
        // end.
        inner = refusalOf([&] { machine->UpdateState(c); });
        return true;
    });
    machine->UpdateState(a);
    machine->UpdateState(b);
    EXPECT_EQ(inner, refusal("[1][A]", "[3][C]"));
    EXPECT_EQ(machine->current(), b.get());
    EXPECT_EQ(machine->previous(), a.get());
}

TEST_F(StateMachineTest, ABeginHandlerMayMoveOnAtOnce) {
    auto a = std::make_shared<State>("A", 1);
    auto b = std::make_shared<State>("B", 2);
    // A must already be current when its begin handlers run, so that the nested move records it as
    // previous. Writing the current state after the handlers return would undo the move to B.
    a->OnBegin.subscribe([&] { machine->UpdateState(b); });
    machine->UpdateState(a);
    EXPECT_EQ(machine->current(), b.get());
    EXPECT_EQ(machine->previous(), a.get());
}

TEST_F(StateMachineTest, AHandlerOfARemovedComponentIsSkipped) {
    struct Listener : ve::Component {
        int heard = 0;
        void hear() { ++heard; }
    };
    ve::SceneObject* holder = ve::createObject("Listener");
    auto* listener = holder->addComponent<Listener>();
    auto a = std::make_shared<State>("A", 1);
    a->OnBegin.subscribe(listener, &Listener::hear);
    machine->UpdateState(a);
    EXPECT_EQ(listener->heard, 1);
    ve::destroy(holder);
    run(1);
    // The subscription is tied to the component and goes with it. The listener's counter can no
    // longer be read by now, so the emptiness of the event is checked instead.
    EXPECT_TRUE(a->OnBegin.empty());
    machine->UpdateState(a);  // must not call into the removed component
}

}  // namespace
}  // namespace worldtest
