#pragma once
// The world's queue of work for the main thread, which the threads of platform/threads.h post to.

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <vector>

#include "platform/threads.h"

namespace ve::detail {

// Work posted for the main thread, kept by lane (see platform/threads.h) so that the order in
// which it runs does not depend on how the threads that posted it were scheduled.
class PostQueue final : public threads::MainThreadQueue {
public:
    void post(std::function<void()> work) override;
    // Everything posted so far, lane by lane, each lane in the order posted.
    std::vector<std::function<void()>> take();
    // The world is going: what is waiting is dropped, and so is whatever is posted from now on.
    // (Posted work may hold what holds the queue; keeping it would keep both alive for good.)
    void close();

private:
    std::mutex mutex_;
    bool closed_ = false;
    std::map<std::uint64_t, std::vector<std::function<void()>>> lanes_;
};

}  // namespace ve::detail
