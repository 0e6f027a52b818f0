#pragma once
// Timed routines: C++20 coroutines started on a component. A routine runs until its first wait
// inside startRoutine, then resumes from the frame loop. It is owned by its component: switching
// the component's object off or removing it destroys the routine, which then never resumes.
//
//     ve::Routine Fade(Widget* w) {
//         co_await ve::waitSeconds(0.5);   // seconds of scaled game time
//         co_await ve::nextFrame();
//     }
//     startRoutine(Fade(w));

#include <coroutine>
#include <cstdint>
#include <functional>

namespace ve {

namespace detail {
struct RoutineSlot;
}

class [[nodiscard]] Routine {
public:
    struct promise_type {
        detail::RoutineSlot* slot = nullptr;

        Routine get_return_object() { return Routine{Handle::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept;
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    Handle release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }

private:
    explicit Routine(Handle handle) : handle_(handle) {}
    Handle handle_;
};

// A started routine. Reads as not running once the routine finished or was stopped.
class RoutineRef {
public:
    RoutineRef() = default;
    explicit RoutineRef(std::uint64_t id) : id_(id) {}
    bool running() const;
    std::uint64_t id() const { return id_; }
    friend bool operator==(RoutineRef, RoutineRef) = default;

private:
    std::uint64_t id_ = 0;
};

struct WaitSeconds {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle handle) const;
    void await_resume() const noexcept {}
};

struct WaitNextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle handle) const;
    void await_resume() const noexcept {}
};

struct WaitEndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle handle) const;
    void await_resume() const noexcept {}
};

struct WaitUntil {
    std::function<bool()> condition;
    bool await_ready() const { return condition(); }
    void await_suspend(Routine::Handle handle) const;
    void await_resume() const noexcept {}
};

struct WaitRoutine {
    RoutineRef routine;
    bool await_ready() const { return !routine.running(); }
    void await_suspend(Routine::Handle handle) const;
    void await_resume() const noexcept {}
};

// Resumes at the first frame at which this many seconds of scaled time have passed.
inline WaitSeconds waitSeconds(double seconds) { return WaitSeconds{seconds}; }
// Resumes in the routine phase of the next frame.
inline WaitNextFrame nextFrame() { return {}; }
// Resumes at the end of the current frame, after drawing and before removals.
inline WaitEndOfFrame endOfFrame() { return {}; }
// Polled once a frame; resumes in the first frame in which the condition holds.
inline WaitUntil waitUntil(std::function<bool()> condition) { return WaitUntil{std::move(condition)}; }
// Resumes once the other routine has finished or was stopped.
inline WaitRoutine waitFor(RoutineRef routine) { return WaitRoutine{routine}; }

}  // namespace ve
