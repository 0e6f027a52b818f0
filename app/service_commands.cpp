/*
 * Gives play scripts commands that steer the simulated ad, review and push services, pause the
 * application, and print state as one line of JSON after the command's name. installPackages hands
 * the services to the platform layer, and the handlers keep no pointer to them but ask installed()
 * on every call, returning an error if there is none. addServiceCommands ties each command word to
 * its handler. Wrong arguments come back as an error result with the usage text, and a handler
 * that succeeds returns an empty result.
 */
#include "service_commands.h"

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/audio/audio_board.h"
#include "engine/world.h"
#include "platform/ads.h"
#include "platform/prefs.h"
#include "platform/push.h"
#include "platform/review.h"
#include "platform/threads.h"
#include "packages/ad_network.h"
#include "packages/push_service.h"
#include "packages/review_service.h"
#include "services/google_admob_controller.h"

namespace veltra_app {

namespace {

using ve::runner::Runner;

// An indent of -1 puts everything on one line, and the ordered type keeps the keys in the order
// they were inserted. The replace handler swaps invalid UTF-8 for the replacement character; the
// default handler would throw.
std::string compact(const nlohmann::ordered_json& value) {
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Turns a null pointer into an error result, so callers test once and pass the error on. The
// pointer is borrowed, so callers must not delete it.
ve::Result<ve::packages::SimulatedAdNetwork*> adNetwork() {
    auto* network = ve::packages::SimulatedAdNetwork::installed();
    if (!network) return ve::makeError("the simulated ad network is not installed");
    return network;
}

ve::Result<void> adsState(Runner& runner) {
    auto network = adNetwork();
    if (!network) return network.error();
    // Must come before both states are read, so that work still on the worker threads is not
    // missed in the printed line.
    ve::threads::waitForWorkers();
    const GoogleAdMobController* controller = GoogleAdMobController::Instance();
    // With no controller the key stays in the output with the value null, so a reader of the line
    // finds both keys either way.
    nlohmann::ordered_json state = {{"controller", controller ? controller->DescribeState() : nullptr},
                                    {"sdk", (*network)->state()}};
    runner.print("ads: " + compact(state));
    return {};
}

ve::Result<void> adsTrace(Runner& runner, const std::string& onOff) {
    if (onOff == "off") {
        GoogleAdMobController::SetRaiseObserver({});
        return {};
    }
    if (onOff != "on") return ve::makeError("usage: ads trace on|off");
    // The observer stays set after this command returns and holds the runner by reference, so the
    // runner must outlive it or "ads trace off" must come first.
    GoogleAdMobController::SetRaiseObserver([&runner](std::string_view event, AdEventType argument) {
        runner.print("ads: " + std::string(event) + " " + AdEventTypeName(argument));
    });
    return {};
}

ve::Result<void> adsFinish(const std::string& how) {
    // Checked before the network is looked up, so a misspelt word gets the usage text even with no
    // network installed. Past this line, anything but "reward" can only be "skip".
    if (how != "reward" && how != "skip") return ve::makeError("usage: ads finish reward|skip");
    auto network = adNetwork();
    if (!network) return network.error();
    auto finished =
        (*network)->finish(how == "reward" ? ve::packages::AdEnding::Reward : ve::packages::AdEnding::Skip);
    if (!finished) return ve::makeError("ads finish: " + finished.error().message);
    return {};
}

// ads fill|nofill|fail|skip|hold, ads finish reward|skip, ads trace on|off, ads state
ve::Result<void> commandAds(Runner& runner, const Runner::Args& args) {
    const char* usage = "usage: ads fill|nofill|fail|skip|hold, ads finish reward|skip, ads trace on|off, ads state";
    if (args.size() == 1 && args[0] == "state") return adsState(runner);
    if (args.size() == 2 && args[0] == "trace") return adsTrace(runner, args[1]);
    if (args.size() == 2 && args[0] == "finish") return adsFinish(args[1]);
    // Fill names are tried last, after the fixed words. A single word that names no fill, such as
    // a mistyped one, falls through to the usage error and changes nothing.
    if (args.size() == 1) {
        if (auto fill = ve::packages::adFillFromName(args[0])) {
            auto network = adNetwork();
            if (!network) return network.error();
            (*network)->setFill(*fill);
            return {};
        }
    }
    return ve::makeError(usage);
}

// review ok|error|never, review state
ve::Result<void> commandReview(Runner& runner, const Runner::Args& args) {
    // Looked up before the arguments are read, so a missing service is reported even when the
    // arguments are wrong too.
    auto* service = ve::packages::SimulatedReviewService::installed();
    if (!service) return ve::makeError("the simulated review service is not installed");
    if (args.size() == 1 && args[0] == "state") {
        ve::threads::waitForWorkers();
        runner.print("review: " + compact(service->state()));
        return {};
    }
    if (args.size() == 1) {
        if (auto outcome = ve::packages::reviewOutcomeFromName(args[0])) {
            service->setOutcome(*outcome);
            return {};
        }
    }
    return ve::makeError("usage: review ok|error|never, review state");
}

// push: the push service's state as compact JSON.
ve::Result<void> commandPush(Runner& runner, const Runner::Args& args) {
    if (!args.empty()) return ve::makeError("usage: push");
    auto* service = ve::packages::SimulatedPushService::installed();
    if (!service) return ve::makeError("the simulated push service is not installed");
    ve::threads::waitForWorkers();
    runner.print("push: " + compact(service->state()));
    return {};
}

// prefs: the preference store as compact JSON.
ve::Result<void> commandPrefs(Runner& runner, const Runner::Args& args) {
    if (!args.empty()) return ve::makeError("usage: prefs");
    // contentsAsJson already returns text, so it is printed as it is and does not pass through
    // compact.
    runner.print("prefs: " + ve::Prefs::contentsAsJson());
    return {};
}

// app pause|resume: the application going to the background or coming back.
ve::Result<void> commandApp(Runner& runner, const Runner::Args& args) {
    if (args.size() != 1 || (args[0] != "pause" && args[0] != "resume")) return ve::makeError("usage: app pause|resume");
    // The check above leaves two words, so the comparison gives true for "pause" and false for
    // "resume".
    runner.world().setApplicationPaused(args[0] == "pause");
    return {};
}

// audio: what the game would play now (the music, the loops heard, the one-shots heard so far and
// the volume groups), as compact JSON.
ve::Result<void> commandAudio(Runner& runner, const Runner::Args& args) {
    if (!args.empty()) return ve::makeError("usage: audio");
    // The board is found through the runner's own world, so this command works without any of the
    // simulated packages.
    runner.print("audio: " + compact(ve::detail::AudioBoard::of(runner.world()).describe()));
    return {};
}

}  // namespace

void installPackages() {
    ve::ads::install(std::make_shared<ve::packages::SimulatedAdNetwork>());
    ve::review::install(std::make_shared<ve::packages::SimulatedReviewService>());
    ve::push::install(std::make_shared<ve::packages::SimulatedPushService>());
}

// Registering touches no service, since the handlers look theirs up when they run. A command used
// before installPackages therefore ends in a "not installed" error, not a null pointer.
void addServiceCommands(Runner& runner) {
    runner.addCommand("ads", commandAds);
    runner.addCommand("review", commandReview);
    runner.addCommand("push", commandPush);
    runner.addCommand("prefs", commandPrefs);
    runner.addCommand("app", commandApp);
    runner.addCommand("audio", commandAudio);
}

}  // namespace veltra_app
