/*
 * Puts the map's autopilot to work in two ways: a script command switches it or prints its state
 * in a running session, and a headless shift sets up its own world, plays frames and prints one
 * line of totals. Both look the autopilot up through the scene roots when they need it. The shift
 * goes in a fixed order: check the options, set up services and content, run the menu, choose and
 * load the map, turn the autopilot on, then step and copy its figures until the time is up or the
 * map ends.
 */
#include "autodrive.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "core/data_saver.h"
#include "core/player.h"
#include "drive/autopilot.h"
#include "engine/world.h"
#include "platform/log.h"
#include "platform/scene.h"

namespace veltra_app {

namespace {

using ve::runner::Runner;

// To `places` decimals: enough to read, and the same on every run of a seed.
double rounded(double value, int places) {
    // With 12.3456 and 1 place, the scale is 10, 123.456 rounds to 123 and the result is 12.3;
    // halves round away from zero.
    const double scale = std::pow(10.0, places);
    return std::round(value * scale) / scale;
}

Veltra::Autopilot* findAutopilot() {
    for (ve::SceneObject* root : ve::scenes::roots()) {
        if (auto* autopilot = root->getComponentInChildren<Veltra::Autopilot>(true)) return autopilot;
    }
    return nullptr;
}

// Turns a null search result into an error, so a successful result never holds a null pointer.
ve::Result<Veltra::Autopilot*> autopilotHere() {
    Veltra::Autopilot* autopilot = findAutopilot();
    if (!autopilot) return ve::makeError("there is no autopilot here (is a map scene running?)");
    return autopilot;
}

nlohmann::ordered_json targetPath(const Runner& runner, const ve::SceneObject* target) {
    if (!target) return nullptr;
    // This test must come before the next line, since front() on an empty component list is
    // undefined; such a target shows its bare name.
    if (target->components().empty()) return target->name();
    return runner.pathOf(*target, *target->components().front());
}

// autodrive on|off|state: hands the player's controls to the autopilot of the running map, takes
// them back, or prints what it is doing.
ve::Result<void> commandAutodrive(Runner& runner, const Runner::Args& args) {
    if (args.size() != 1 || (args[0] != "on" && args[0] != "off" && args[0] != "state")) {
        return ve::makeError("usage: autodrive on|off|state");
    }
    auto autopilot = autopilotHere();
    if (!autopilot) return autopilot.error();
    if (args[0] == "on") {
        (*autopilot)->TurnOn();
    } else if (args[0] == "off") {
        (*autopilot)->TurnOff();
    } else {
        // Only "state" can get here, because the argument was checked at the top.
        nlohmann::ordered_json state;
        state["target"] = targetPath(runner, (*autopilot)->Target());
        state["stops"] = (*autopilot)->Figures().stops;
        state["stuckSeconds"] = rounded((*autopilot)->StuckSeconds(), 3);
        state["distance"] = rounded((*autopilot)->Figures().distance, 1);
        runner.print("autodrive: " + state.dump());
    }
    return {};
}

std::string shiftLine(double minutes, const Veltra::ShiftFigures& figures) {
    nlohmann::ordered_json line;
    line["minutes"] = rounded(minutes, 3);
    line["stops"] = figures.stops;
    line["passengers"] = figures.passengers;
    line["fares"] = figures.fares;
    line["prizes"] = figures.prizes;
    line["fuelBought"] = figures.fuelBought;
    line["damage"] = rounded(figures.damage, 3);
    line["stuckSeconds"] = rounded(figures.stuckSeconds, 3);
    return "shift: " + line.dump();
}

// The map named, or the profile's current one.
ve::Result<std::string> shiftMap(const std::optional<std::string>& map) {
    const auto& scenes = ve::scenes::buildList();
    if (map) {
        // An empty scene list stops at the first test, so front() is not reached. The first scene
        // is refused as a map because it is the one the program starts in.
        if (std::find(scenes.begin(), scenes.end(), *map) == scenes.end() || *map == scenes.front()) {
            return ve::makeError("there is no map \"" + ve::runner::printable(*map, 40) + "\" in the content");
        }
        return *map;
    }
    auto profile = DataSaver::loadData<Veltra::Player>(Veltra::kProfileFileName);
    // A failed load and a load that yields no record both leave this null, and end in the same
    // error.
    const Veltra::Map* current = profile && *profile ? (*profile)->GetCurrantMapData() : nullptr;
    if (!current) return ve::makeError("the profile names no map it owns; name one with --map");
    return current->GetMapCodeName();
}

}  // namespace

void addAutodriveCommands(Runner& runner) { runner.addCommand("autodrive", commandAutodrive); }

int runAutodriveShift(const ve::runner::HeadlessOptions& options, double minutes, const std::optional<std::string>& map,
                      const ve::runner::CommandSetup& addCommands) {
    namespace runner = ve::runner;
    // Written as a negated range so that NaN, which fails every comparison, is refused too.
    if (!(minutes > 0.0 && minutes <= kMostShiftMinutes)) {
        runner::complain("--autodrive takes the minutes of the shift, above 0 and at most a week");
        return runner::kExitCannotStart;
    }
    // The frame time has to pass here because the frame count below divides by it.
    if (!runner::frameTimeUsable(options.frameTime) || !runner::contentFolderPresent(options.contentDir)) {
        return runner::kExitCannotStart;
    }
    const std::uint64_t seed = runner::setUpServices(options, /*recordLinksOnly=*/true);
    // Restores the earlier log sink on every return path. Being declared before the world and the
    // runner, it is destroyed after them, so their teardown still logs to the console.
    struct SinkScope {
        ve::log::Sink previous = ve::log::setSink(ve::log::consoleSink);
        ~SinkScope() { ve::log::setSink(std::move(previous)); }
    } sinkScope;

    ve::detail::World world;
    if (!runner::installContent(world, options.contentDir)) return runner::kExitCannotStart;
    Runner run(world, options.frameTime);
    run.setSeed(seed);
    if (addCommands) addCommands(run);
    // The menu comes first, as for a player: it makes the profile on a first run.
    run.startFirstScene();
    run.runFrames(1);
    // Chosen only after the menu's frame, since without a named map this reads the profile that
    // the menu may just have made.
    auto scene = shiftMap(map);
    if (!scene) {
        runner::complain(scene.error().message);
        return runner::kExitCannotStart;
    }
    ve::scenes::load(*scene);
    run.runFrames(2);
    // The scene name is compared first, so that an autopilot in some other scene is not taken when
    // the load did not lead to this map.
    Veltra::Autopilot* found = ve::scenes::activeName() == *scene ? findAutopilot() : nullptr;
    if (!found) {
        runner::complain("the map \"" + *scene + "\" has no autopilot");
        return runner::kExitCannotStart;
    }
    // A step can end the map, so the loop tests this reference again before each use instead of
    // keeping the raw pointer.
    ve::Ref<Veltra::Autopilot> autopilot = found;
    autopilot->TurnOn();
    // For example, 1.5 minutes at 0.02 seconds a frame is 90 / 0.02 = 4500 frames. Rounding keeps
    // a quotient just under 4500 from losing a frame.
    const auto frames = static_cast<std::uint64_t>(std::llround(minutes * 60.0 / options.frameTime));
    Veltra::ShiftFigures figures;
    std::uint64_t played = 0;
    // The shift ends early when the map does (a failed advertisement goes back to the menu).
    while (played < frames && autopilot && !run.finished()) {
        run.step();
        ++played;
        // Copied after every step so that the last figures outlive the autopilot; a step that
        // destroys it counts as played but leaves the figures of the step before.
        if (autopilot) figures = autopilot->Figures();
    }
    // Reports the time played, not the time asked for: 3000 frames at 0.02 seconds print 1.0
    // minute. An early end still exits with success.
    run.print(shiftLine(static_cast<double>(played) * options.frameTime / 60.0, figures));
    return runner::kExitOk;
}

}  // namespace veltra_app
