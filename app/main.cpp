// The program: reads the command line and starts the headless run, or the desktop window.

#include <CLI/CLI.hpp>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>

#include "autodrive.h"
#include "desktop/desktop.h"
#include "engine/engine_types.h"
#include "engine/runner/headless.h"
#include "gallery_prompt.h"
#include "game_setup.h"

namespace {

// Status 2 belongs to script errors; a bad command line ends with 1 like any other failed start.
int usageStatus(int cliStatus) { return cliStatus == 0 ? ve::runner::kExitOk : ve::runner::kExitCannotStart; }

}  // namespace

// Binds the options to two structs, refuses combinations the parser lets through, registers the
// engine's and then the game's types, and hands over to one of three runs: the autopilot shift,
// the scripted headless run or the desktop window. All three receive the shared options and the
// addGameCommands callback, but the window options reach only the desktop run. The checks come
// before the registration, so a refused command line ends with kExitCannotStart before anything is
// set up. The parser writes into local variables by reference, so their values count only after
// parse returns.
int main(int argc, char** argv) {
    CLI::App app{"Veltra Bus"};
    bool headless = false;
    std::string seedText;
    ve::runner::HeadlessOptions options;
    veltra_desktop::WindowOptions window;
    // Set before --content is declared, because capture_default_str takes the value held at that
    // moment as the default shown in the help.
    options.contentDir = VELTRA_DEFAULT_CONTENT;

    app.add_flag("--headless", headless, "Run without a window, driven by a play script");
    app.add_option("--script", options.script, "The play script, - for standard input (default: demo.play)")
        ->type_name("FILE|-");
    app.add_option("--data-dir", options.dataDir, "Where the profile and preferences live")->type_name("DIR");
    app.add_option("--content", options.contentDir, "The authored content folder")
        ->type_name("DIR")
        ->capture_default_str();
    app.set_version_flag("--version", std::string("veltra ") + VELTRA_VERSION);
    // Read as text and checked here: the library would clamp a number beyond the range silently.
    auto* seedOption =
        app.add_option("--seed", seedText, "Seeds the random numbers (drawn at start otherwise)")->type_name("N");
    // The headless run checks the frame time itself, with a plainer message than a range check.
    app.add_option("--frame-time", options.frameTime, "Seconds per frame of the headless run")
        ->type_name("SECONDS")
        ->capture_default_str();
    app.add_option("--screenshot", window.screenshot,
                   "Desktop run without a window: plays the script, then draws one frame into this PNG")
        ->type_name("FILE");

    double autodriveMinutes = 0.0;
    std::string autodriveMap;
    // The option pointer is kept because the number cannot tell whether the option was given:
    // --autodrive 0 leaves the same 0.0 as no option at all, but count() is 1.
    auto* autodriveOption =
        app.add_option("--autodrive", autodriveMinutes,
                       "Headless: the autopilot drives a shift of this many minutes, then prints its summary")
            ->type_name("MINUTES");
    auto* mapOption =
        app.add_option("--map", autodriveMap, "The map of the --autodrive shift (default: the profile's current one)")
            ->type_name("CODENAME");

    app.add_option("--record", window.record, "Writes the window's play to this file as a play script")
        ->type_name("FILE");
    app.add_option("--replay", window.replay,
                   "Plays a recording in the window (Space pauses, F held plays it faster)")
        ->type_name("FILE");

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Help and version requests arrive here as exceptions too. app.exit prints the text and
        // returns 0 for them, which becomes kExitOk; real parse errors return another number and
        // become kExitCannotStart.
        return usageStatus(app.exit(e));
    }
    // This check and the next are needed because runHeadless never receives the window struct: the
    // picture, recording or replay asked for would be dropped without a word.
    if (headless && !window.screenshot.empty()) {
        std::fputs("veltra: --screenshot draws with the desktop front end; leave out --headless\n", stderr);
        return ve::runner::kExitCannotStart;
    }
    if (headless && (!window.record.empty() || !window.replay.empty())) {
        std::fputs("veltra: --record and --replay play in the window; replay a recording headless with --script\n",
                   stderr);
        return ve::runner::kExitCannotStart;
    }
    const bool autodrive = autodriveOption->count() > 0;
    if (autodrive && (!headless || !options.script.empty())) {
        std::fputs("veltra: --autodrive plays its own shift headless: give --headless and leave out --script\n", stderr);
        return ve::runner::kExitCannotStart;
    }
    // The map is read only in the autodrive branch below, so without this check a lone --map would
    // have no effect and no message.
    if (mapOption->count() > 0 && !autodrive) {
        std::fputs("veltra: --map names the map of an --autodrive shift\n", stderr);
        return ve::runner::kExitCannotStart;
    }
    // Without --seed the field in options stays as it was constructed, which leaves the choice of
    // a seed to the run.
    if (seedOption->count() > 0) {
        auto seed = ve::runner::parseCount(seedText);
        if (!seed) {
            std::fprintf(stderr, "veltra: --seed takes a whole number from 0 to %llu, not \"%s\"\n",
                         static_cast<unsigned long long>(std::numeric_limits<std::uint64_t>::max()),
                         ve::runner::printable(seedText, 40).c_str());
            return ve::runner::kExitCannotStart;
        }
        options.seed = *seed;
    }

    ve::registerEngineTypes();
    veltra_app::registerGameTypes();
    if (autodrive) {
        // An optional keeps "no map given" apart from a given name, so the shift can tell when to
        // fall back to its default.
        const std::optional<std::string> map =
            mapOption->count() > 0 ? std::optional<std::string>(autodriveMap) : std::nullopt;
        return veltra_app::runAutodriveShift(options, autodriveMinutes, map, veltra_app::addGameCommands);
    }
    if (headless) return ve::runner::runHeadless(options, veltra_app::addGameCommands);
    window.askForPicturePath = veltra_app::askForPicturePath;
    window.keepWindowSize = true;
    return veltra_desktop::runDesktop(options, veltra_app::addGameCommands, window);
}
