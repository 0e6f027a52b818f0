#pragma once
// The store's in-app review service: ask for a review flow, then launch the rating dialog with
// what the request returned. Whether the dialog really shows is the store's decision; the game
// never learns it.
//
// Threads: the service works on a thread of its own; an operation becomes done, and calls its
// completion callbacks, on the main thread only (in the posted-work phase of a frame, or when the
// player closes the store's dialog).
//
// The service is installed by the program; without one, service() is null.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace ve::review {

// What a successful request hands to the launch.
struct ReviewInfo {
    std::uint64_t token = 0;
    friend bool operator==(const ReviewInfo&, const ReviewInfo&) = default;
};

// An operation of the service, for the main thread.
class Operation {
public:
    bool isDone() const { return done_; }
    // 0 on success.
    int error() const { return error_; }
    // The review information of a successful request; none for a launch or a failed request.
    const std::optional<ReviewInfo>& result() const { return result_; }

    // Called once the operation is done; at once when it already is.
    void onCompleted(std::function<void(const Operation&)> callback) {
        if (done_) {
            callback(*this);
        } else {
            completed_.push_back(std::move(callback));
        }
    }

    // For the service, on the main thread.
    void complete(int error, std::optional<ReviewInfo> result) {
        if (done_) return;
        done_ = true;
        error_ = error;
        result_ = std::move(result);
        std::vector<std::function<void(const Operation&)>> callbacks;
        callbacks.swap(completed_);
        for (auto& callback : callbacks) callback(*this);
    }

private:
    bool done_ = false;
    int error_ = 0;
    std::optional<ReviewInfo> result_;
    std::vector<std::function<void(const Operation&)>> completed_;
};

class ReviewManager {
public:
    virtual ~ReviewManager() = default;
    virtual std::shared_ptr<Operation> requestReviewFlow() = 0;
    virtual std::shared_ptr<Operation> launchReviewFlow(const ReviewInfo& info) = 0;
};

class ReviewService {
public:
    virtual ~ReviewService() = default;
    virtual std::shared_ptr<ReviewManager> createManager() = 0;
};

ReviewService* service();
void install(std::shared_ptr<ReviewService> service);

}  // namespace ve::review
