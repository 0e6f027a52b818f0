#pragma once
// The simulated store review service behind platform/review.h. Requests and launches go to a
// worker of its own; their operations complete on the main thread through posted work. How the
// store answers is set from outside (the runner's `review` command, tests):
//   Ok     requests succeed and a launch shows the rating dialog
//   Error  requests fail with error code 1
//   Never  requests succeed but the store shows no dialog (its quota is used up); the launch still
//          completes, so the game cannot tell the difference
// With dialogs held (the window does this), a shown dialog stays open, and its launch not done,
// until closeDialog().

#include <memory>
#include <optional>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "platform/result.h"
#include "platform/review.h"

namespace ve::packages {

enum class ReviewOutcome { Ok, Error, Never };

const char* reviewOutcomeName(ReviewOutcome outcome);
std::optional<ReviewOutcome> reviewOutcomeFromName(std::string_view name);

class SimulatedReviewService final : public review::ReviewService {
public:
    static constexpr int kRequestError = 1;

    // Needs a world: operations complete through its posted work.
    SimulatedReviewService();
    ~SimulatedReviewService() override;
    SimulatedReviewService(const SimulatedReviewService&) = delete;
    SimulatedReviewService& operator=(const SimulatedReviewService&) = delete;

    void setOutcome(ReviewOutcome outcome);
    ReviewOutcome outcome() const;

    void setHoldDialogs(bool hold);
    bool dialogOpen() const;
    // Closes the open dialog, which completes its launch; an error when none is open.
    Result<void> closeDialog();

    // Outcome, counts and whether a dialog is open, for the runner's `review state`.
    nlohmann::ordered_json state() const;
    void waitIdle();

    static SimulatedReviewService* installed();

    std::shared_ptr<review::ReviewManager> createManager() override;

    struct Impl;

private:
    std::shared_ptr<Impl> impl_;
};

}  // namespace ve::packages
