// Workers of outside packages, and the lanes their posted work runs in.

#include "platform/threads.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/post_queue.h"
#include "engine/world.h"

namespace ve::threads {

namespace {

thread_local std::uint64_t t_lane = 0;

// Every worker that exists, oldest first. The frame waits on them in this order.
struct Registry {
    std::mutex mutex;
    std::vector<Worker*> workers;
    std::uint64_t nextLane = 1;
};

Registry& registry() {
    static Registry instance;
    return instance;
}

}  // namespace

struct Worker::State {
    std::string name;
    std::uint64_t lane = 0;
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    std::deque<std::function<void()>> jobs;
    bool running = false;  // a job is being run
    bool stopping = false;
    std::thread thread;

    void loop() {
        t_lane = lane;
        std::unique_lock lock(mutex);
        for (;;) {
            wake.wait(lock, [this] { return stopping || !jobs.empty(); });
            if (stopping) break;
            std::function<void()> job = std::move(jobs.front());
            jobs.pop_front();
            running = true;
            lock.unlock();
            try {
                job();
            } catch (...) {
                // A package's job must not take its thread down; what it meant to report is lost.
            }
            lock.lock();
            running = false;
            if (jobs.empty()) idle.notify_all();
        }
        running = false;
        idle.notify_all();
    }
};

Worker::Worker(std::string name) : state_(std::make_unique<State>()) {
    state_->name = std::move(name);
    {
        Registry& r = registry();
        std::lock_guard lock(r.mutex);
        state_->lane = r.nextLane++;
        r.workers.push_back(this);
    }
    state_->thread = std::thread([s = state_.get()] { s->loop(); });
}

Worker::~Worker() {
    {
        Registry& r = registry();
        std::lock_guard lock(r.mutex);
        std::erase(r.workers, this);
    }
    {
        std::lock_guard lock(state_->mutex);
        state_->stopping = true;
        state_->jobs.clear();
    }
    state_->wake.notify_all();
    state_->thread.join();
}

const std::string& Worker::name() const { return state_->name; }

void Worker::submit(std::function<void()> job) {
    {
        std::lock_guard lock(state_->mutex);
        if (state_->stopping) return;
        state_->jobs.push_back(std::move(job));
    }
    state_->wake.notify_one();
}

void Worker::waitIdle() {
    // A job that waits for its own worker would wait forever; it has nothing left to wait for.
    if (onThisThread()) return;
    std::unique_lock lock(state_->mutex);
    state_->idle.wait(lock, [this] { return state_->stopping || (state_->jobs.empty() && !state_->running); });
}

bool Worker::onThisThread() const { return t_lane == state_->lane; }

void waitForWorkers() {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    for (Worker* worker : r.workers) worker->waitIdle();
}

std::uint64_t currentLane() { return t_lane; }

std::shared_ptr<MainThreadQueue> mainThread() { return detail::World::current().mainThreadQueue(); }

void postToMainThread(std::function<void()> work) { detail::World::current().post(std::move(work)); }

PostBack::PostBack(const Component& owner) : queue_(mainThread()), life_(owner.liveness()) {}

void PostBack::operator()(std::function<void()> work) const {
    if (!queue_) return;
    queue_->post([life = life_, work = std::move(work)] {
        if (life->alive) work();
    });
}

}  // namespace ve::threads
