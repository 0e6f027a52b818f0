// The simulated store review service.

#include "packages/review_service.h"

#include <array>
#include <nlohmann/json.hpp>
#include <set>
#include <utility>

#include "platform/threads.h"

namespace ve::packages {

namespace {

// Plays a store's review flow in two steps: a request yields a token, and a launch spends it to
// show a dialog. Managers forward both calls to the shared Impl, whose worker decides the answer
// and posts it to the main thread, where the operation completes and the counts change. Tokens are
// touched only on the worker, the view's counts and held dialog only on the main thread. A held
// dialog keeps its operation open until closeDialog.
constexpr std::array<std::pair<ReviewOutcome, const char*>, 3> kOutcomeNames = {{
    {ReviewOutcome::Ok, "ok"}, {ReviewOutcome::Error, "error"}, {ReviewOutcome::Never, "never"},
}};

// What the main thread knows; posted work updates it and may outlive the service.
struct MainView {
    int requests = 0;
    int failedRequests = 0;
    int launches = 0;
    int dialogsShown = 0;
    std::shared_ptr<review::Operation> openDialog;  // the launch waiting for the player
};

}  // namespace

const char* reviewOutcomeName(ReviewOutcome outcome) {
    for (const auto& [value, name] : kOutcomeNames) {
        if (value == outcome) return name;
    }
    // Reached only for a value that is not in the table.
    return "?";
}

// The match is exact, so "ok" is found and "Ok" gives nothing.
std::optional<ReviewOutcome> reviewOutcomeFromName(std::string_view name) {
    for (const auto& [value, text] : kOutcomeNames) {
        if (name == text) return value;
    }
    return std::nullopt;
}

struct SimulatedReviewService::Impl {
    // ---- main thread ----
    std::shared_ptr<threads::MainThreadQueue> queue = threads::mainThread();
    std::shared_ptr<MainView> view = std::make_shared<MainView>();
    ReviewOutcome outcome = ReviewOutcome::Ok;
    bool holdDialogs = false;

    // ---- worker ----
    std::uint64_t lastToken = 0;
    // A flow can be launched once, through the manager that requested it.
    std::set<std::pair<std::uint64_t, std::uint64_t>> unusedTokens;  // manager, token
    std::uint64_t lastManager = 0;  // main thread

    // Declared last, so it is destroyed before the other members, which its jobs reach through a
    // raw this.
    threads::Worker worker{"review"};

    std::shared_ptr<review::Operation> request(std::uint64_t manager);
    std::shared_ptr<review::Operation> launch(std::uint64_t manager, const review::ReviewInfo& info);
};

// Returns the operation still open; posted work completes it later. The outcome is copied into the
// job here, so a later setOutcome leaves this request alone. Only Error makes a request fail:
// under Never it still gets a token.
std::shared_ptr<review::Operation> SimulatedReviewService::Impl::request(std::uint64_t manager) {
    auto op = std::make_shared<review::Operation>();
    ++view->requests;
    worker.submit([this, op, manager, mode = outcome] {
        if (mode == ReviewOutcome::Error) {
            queue->post([op, view = view] {
                ++view->failedRequests;
                op->complete(kRequestError, std::nullopt);
            });
            return;
        }
        // One counter serves all managers, so no two requests share a token; the first is 1.
        const std::uint64_t token = ++lastToken;
        unusedTokens.emplace(manager, token);
        queue->post([op, token] { op->complete(0, review::ReviewInfo{token}); });
    });
    return op;
}

// Erasing the pair both checks and spends the token. If manager 1 was given token 1, a launch by
// manager 2 looks for {2, 1}, erases nothing and shows no dialog, while manager 1 can still use
// it. The erase comes before the outcome test, so a launch under Never spends its token too.
std::shared_ptr<review::Operation> SimulatedReviewService::Impl::launch(std::uint64_t manager,
                                                                       const review::ReviewInfo& info) {
    auto op = std::make_shared<review::Operation>();
    ++view->launches;
    worker.submit([this, op, manager, info, mode = outcome, hold = holdDialogs] {
        // A launch with information the store never gave this manager, or gave for a launch
        // already made, shows nothing; launches are not failures the game hears of.
        const bool shows = unusedTokens.erase({manager, info.token}) == 1 && mode != ReviewOutcome::Never;
        queue->post([op, shows, hold, view = view] {
            // Completes with the same values as a dialog that was shown and closed, so the caller
            // can't tell the two apart.
            if (!shows) return op->complete(0, std::nullopt);
            ++view->dialogsShown;
            // Only one dialog is held. A second one shown meanwhile is counted and completed at
            // once; storing it would drop the first operation before it was completed.
            if (hold && !view->openDialog) {
                view->openDialog = op;
            } else {
                op->complete(0, std::nullopt);
            }
        });
    });
    return op;
}

namespace {

// Holds the service weakly, so a manager the game keeps does not keep the service alive. Locking
// gives a strong reference for the length of the call.
class SimulatedReviewManager final : public review::ReviewManager {
public:
    SimulatedReviewManager(std::weak_ptr<SimulatedReviewService::Impl> service, std::uint64_t id)
        : service_(std::move(service)), id_(id) {}

    std::shared_ptr<review::Operation> requestReviewFlow() override {
        if (auto service = service_.lock()) return service->request(id_);
        return failed();
    }
    std::shared_ptr<review::Operation> launchReviewFlow(const review::ReviewInfo& info) override {
        if (auto service = service_.lock()) return service->launch(id_, info);
        return failed();
    }

private:
    // The service is gone: nothing will answer, so say so at once.
    static std::shared_ptr<review::Operation> failed() {
        auto op = std::make_shared<review::Operation>();
        op->complete(SimulatedReviewService::kRequestError, std::nullopt);
        return op;
    }

    std::weak_ptr<SimulatedReviewService::Impl> service_;
    std::uint64_t id_;
};

}  // namespace

SimulatedReviewService::SimulatedReviewService() : impl_(std::make_shared<Impl>()) {}

SimulatedReviewService::~SimulatedReviewService() = default;

void SimulatedReviewService::setOutcome(ReviewOutcome outcome) { impl_->outcome = outcome; }
ReviewOutcome SimulatedReviewService::outcome() const { return impl_->outcome; }

// Read when a launch is made. Turning it off does not close a dialog already held; that still
// takes closeDialog.
void SimulatedReviewService::setHoldDialogs(bool hold) { impl_->holdDialogs = hold; }
bool SimulatedReviewService::dialogOpen() const { return impl_->view->openDialog != nullptr; }

Result<void> SimulatedReviewService::closeDialog() {
    std::shared_ptr<review::Operation> op = std::move(impl_->view->openDialog);
    impl_->view->openDialog.reset();
    if (!op) return makeError("no review dialog is open");
    // The dialog is already cleared here, so dialogOpen is false by the time the operation
    // completes.
    op->complete(0, std::nullopt);
    return {};
}

nlohmann::ordered_json SimulatedReviewService::state() const {
    const MainView& v = *impl_->view;
    return {{"outcome", reviewOutcomeName(impl_->outcome)}, {"requests", v.requests},
            {"failedRequests", v.failedRequests},          {"launches", v.launches},
            {"dialogsShown", v.dialogsShown},              {"dialogOpen", v.openDialog != nullptr}};
}

void SimulatedReviewService::waitIdle() { impl_->worker.waitIdle(); }

SimulatedReviewService* SimulatedReviewService::installed() {
    return dynamic_cast<SimulatedReviewService*>(review::service());
}

std::shared_ptr<review::ReviewManager> SimulatedReviewService::createManager() {
    // Each manager gets its own id, counting from 1, which ties the tokens it requests to it.
    return std::make_shared<SimulatedReviewManager>(impl_, ++impl_->lastManager);
}

}  // namespace ve::packages
