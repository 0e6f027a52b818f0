#pragma once
// Threads of outside packages (advertising, review, push) and the way back to the main thread.
//
// A package does its work on a Worker of its own and never touches scene objects there: whatever
// must happen in the game is posted to the main thread, which runs it in the posted-work phase of
// the next frame. Runs stay reproducible because every frame, before that phase, waits until every
// worker has finished what it was given, and then runs the posted work thread by thread: first
// what non-worker threads posted, then each worker's in the order the workers were made, each in
// the order it was posted.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/object.h"

namespace ve::threads {

// A world's queue of work for its main thread. Any thread may post; a queue whose world is gone
// keeps what it is given and never runs it.
class MainThreadQueue {
public:
    virtual ~MainThreadQueue() = default;
    virtual void post(std::function<void()> work) = 0;
};

// The current world's queue. Take it on the main thread and hand it to the threads that post.
std::shared_ptr<MainThreadQueue> mainThread();

// Posts to the current world's queue; for code on the main thread.
void postToMainThread(std::function<void()> work);

// Posts work that belongs to a component, from any thread: the work runs only if the component
// is still there when the main thread gets to it (its liveness is read on the main thread only).
// Make it on the main thread, then copy it freely.
class PostBack {
public:
    PostBack() = default;
    explicit PostBack(const Component& owner);
    void operator()(std::function<void()> work) const;
    explicit operator bool() const { return queue_ != nullptr; }

private:
    std::shared_ptr<MainThreadQueue> queue_;
    std::shared_ptr<detail::Liveness> life_;
};

// A thread of an outside package that runs the jobs it is given one at a time, in order.
// Destroying it drops the jobs it has not started and waits for the one it is running.
class Worker {
public:
    explicit Worker(std::string name);
    ~Worker();
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    const std::string& name() const;
    void submit(std::function<void()> job);
    // Returns once every job submitted so far has run.
    void waitIdle();
    // True on this worker's own thread.
    bool onThisThread() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

// Waits until every worker that exists has run what it was given. The frame calls it before its
// posted-work phase; the headless runner before it shows a package's state.
void waitForWorkers();

// The lane of the calling thread: 0 off any worker, else its worker's number (from 1, in the
// order the workers were made). Posted work runs lane by lane.
std::uint64_t currentLane();

}  // namespace ve::threads
