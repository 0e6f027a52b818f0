#include "desktop/desktop.h"

#include <cstdlib>
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "desktop/frontend.h"
#include "desktop/recorder.h"
#include "desktop/window_controls.h"
#include "desktop/sound.h"
#include "packages/ad_network.h"
#include "packages/review_service.h"
#include "desktop/gallery_window.h"
#include "engine/content/content.h"
#include "engine/content/store.h"
#include "platform/files.h"
#include "platform/image.h"

namespace veltra_desktop {

namespace {

using ve::runner::kExitCannotStart;
using ve::runner::kExitOk;

constexpr int kMinWindowWidth = 480;
constexpr int kMinWindowHeight = 320;

using ve::runner::complain;

// Holds the next frame back until its slot of the fixed rate begins. After a stall (a window being
// dragged, a busy machine) it starts counting afresh rather than rushing frames to catch up: the
// game slows down for a moment instead of jumping.
class FramePacer {
public:
    explicit FramePacer(double seconds)
        : slot_(static_cast<Uint64>(seconds * static_cast<double>(SDL_GetPerformanceFrequency()))),
          next_(SDL_GetPerformanceCounter() + slot_) {}

    void wait() {
        const Uint64 now = SDL_GetPerformanceCounter();
        if (now < next_) {
            const Uint64 frequency = SDL_GetPerformanceFrequency();
            SDL_Delay(static_cast<Uint32>((next_ - now) * 1000 / frequency));
        } else if (now - next_ > slot_) {
            next_ = now;
        }
        next_ += slot_;
    }

private:
    Uint64 slot_;
    Uint64 next_;
};

int playScript(ve::runner::Runner& runner, const std::string& path, PlayRecorder* recorder);

struct SdlVideo {
    SdlVideo() : started(SDL_Init(SDL_INIT_VIDEO) == 0) {}
    ~SdlVideo() {
        if (started) SDL_Quit();
    }
    bool started;
};

SDL_Renderer* makeRenderer(SDL_Window* window) {
    // SDL_RENDER_DRIVER still chooses, when set; a machine without graphics acceleration draws in software.
    if (SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC)) return renderer;
    return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

// Without a desktop session SDL may still open a screen (the console, or an invisible offscreen
// one) that nobody can see or close; ask for a display unless a video driver was chosen on purpose.
bool haveDisplay() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
        const char* value = std::getenv(name);
        if (value && *value) return true;
    }
    return false;
}

bool displayDriverChosen() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    return driver && *driver;
}

bool showsOnAScreen(const char* driver) {
    const std::string name = driver ? driver : "";
    return name == "x11" || name == "wayland" || name == "KMSDRM" || name == "kmsdrm";
}

// In a window the player ends an ad on its card and closes the store's rating dialog, instead of
// the simulated services ending them at once.
void holdForThePlayer() {
    if (auto* ads = ve::packages::SimulatedAdNetwork::installed()) ads->setFill(ve::packages::AdFill::Hold);
    if (auto* store = ve::packages::SimulatedReviewService::installed()) store->setHoldDialogs(true);
}

struct Window {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    ~Window() {
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
    }
};

bool openWindow(const WindowOptions& options, Window& out) {
    // At the size and state the player left it; fullscreen follows once it is open.
    const KeptWindow kept =
        options.keepWindowSize ? keptWindow(options.width, options.height) : KeptWindow{options.width, options.height, 0};
    out.window = SDL_CreateWindow("Veltra Bus", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  std::max(kMinWindowWidth, kept.width), std::max(kMinWindowHeight, kept.height),
                                  SDL_WINDOW_RESIZABLE | kept.flags);
    if (!out.window) {
        complain(std::string("no window can be opened: ") + SDL_GetError());
        return false;
    }
    SDL_SetWindowMinimumSize(out.window, kMinWindowWidth, kMinWindowHeight);
    out.renderer = makeRenderer(out.window);
    if (!out.renderer) {
        complain(std::string("the window cannot be drawn in: ") + SDL_GetError());
        return false;
    }
    return true;
}

// The player drives the world; with a recorder, every input and frame goes to the recording.
int playByHand(ve::Engine& world, ve::runner::Runner& runner, const Window& window, const WindowOptions& options,
               const std::string& script) {
    SDL_Renderer* renderer = window.renderer;
    std::unique_ptr<PlayRecorder> recorder;
    if (!options.record.empty()) {
        auto opened = PlayRecorder::open(options.record, runner);
        if (!opened) {
            complain(opened.error().message);
            return kExitCannotStart;
        }
        recorder = std::move(*opened);
        recorder->seed(runner.seed());
    }
    Fonts fonts;
    Sounds sounds(ve::content::store(world).directory() + "/resources");
    Frontend frontend(world, renderer, &fonts);
    frontend.setSkipUnchangedFrames(true);
    frontend.setRecorder(recorder.get());
    // A recording must replay headless, where the simulated services answer at once.
    if (!recorder) holdForThePlayer();
    WindowGallery gallery(options.askForPicturePath);
    gallery.setRecorder(recorder.get());
    WindowControls controls(world, window.window, options.keepWindowSize);
    controls.setRecorder(recorder.get());
    controls.apply();
    runner.startFirstScene();
    // A script given with the window plays first (the world lab's, for instance); the player
    // goes on from where it leaves the game.
    if (!script.empty()) {
        if (const int status = playScript(runner, script, recorder.get()); status != kExitOk) return status;
        if (runner.finished()) return kExitOk;
    }
    SDL_RenderPresent(renderer);
    FramePacer pacer(kFrameTime);
    std::uint64_t frames = 0;
    while (!world.quitRequested()) {
        if (options.beforeEvents) options.beforeEvents(frames, frontend);
        SDL_Event event;
        bool closed = false;
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_QUIT) closed = true;
            if (controls.handleEvent(event)) continue;
            if (!gallery.handleEvent(event)) frontend.handleEvent(event);
        }
        if (closed) break;
        frontend.finishEvents();
        controls.apply();
        gallery.poll();
        if (recorder) recorder->frame(kFrameTime);
        world.frame(kFrameTime);
        sounds.update(world);
        ++frames;
        if (frontend.drewLastFrame()) SDL_RenderPresent(renderer);
        pacer.wait();
    }
    return kExitOk;
}

// Plays the script as the runner would; while recording, its lines go into the recording as they
// run, so the recording replays from where the script took the game.
int playScript(ve::runner::Runner& runner, const std::string& path, PlayRecorder* recorder) {
    auto script = ve::runner::ScriptSource::open(path);
    if (!script) {
        complain(script.error().message);
        return kExitCannotStart;
    }
    if (!recorder) return runner.run(script->stream());
    int number = 0;
    for (std::string line; !runner.finished() && std::getline(script->stream(), line);) {
        ++number;
        recorder->command(line);
        if (auto done = runner.execute(line); !done) {
            runner.print("script: line " + std::to_string(number) + ": " + done.error().message);
            return ve::runner::kExitScriptError;
        }
    }
    return kExitOk;
}

bool isFrameLine(const std::string& line) {
    auto tokens = ve::runner::tokenize(line);
    return tokens && !tokens->empty() && tokens->front() == "frame";
}

// Plays a recording at its own pace. The player's keys and clicks do not reach the world (they
// would make it a different game); only the replay's own keys are read.
int playRecording(ve::Engine& world, ve::runner::Runner& runner, SDL_Renderer* renderer, const WindowOptions& options) {
    auto script = ve::runner::ScriptSource::open(options.replay);
    if (!script) {
        complain(script.error().message);
        return kExitCannotStart;
    }
    constexpr int kFastSpeed = 4;
    Fonts fonts;
    Sounds sounds(ve::content::store(world).directory() + "/resources");
    Frontend frontend(world, renderer, &fonts);
    runner.startFirstScene();
    SDL_RenderPresent(renderer);
    FramePacer pacer(kFrameTime);
    bool paused = false;
    bool fast = false;
    int number = 0;
    std::string line;
    while (!runner.finished()) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_QUIT) return kExitOk;
            if (event.type == SDL_KEYDOWN && !event.key.repeat && event.key.keysym.sym == SDLK_SPACE) paused = !paused;
            if ((event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) && event.key.keysym.sym == SDLK_f) {
                fast = event.type == SDL_KEYDOWN;
            }
        }
        for (int frame = 0; !paused && frame < (fast ? kFastSpeed : 1) && !runner.finished();) {
            if (!std::getline(script->stream(), line)) return kExitOk;
            ++number;
            if (auto done = runner.execute(line); !done) {
                runner.print("script: line " + std::to_string(number) + ": " + done.error().message);
                return ve::runner::kExitScriptError;
            }
            if (isFrameLine(line)) ++frame;
        }
        sounds.update(world);
        SDL_RenderPresent(renderer);
        pacer.wait();
    }
    return kExitOk;
}

int playWindow(ve::Engine& world, ve::runner::Runner& runner, const WindowOptions& options, const std::string& script) {
    if (!haveDisplay()) {
        complain("there is no display to open a window on (DISPLAY is not set); use --headless or --screenshot");
        return kExitCannotStart;
    }
    SdlVideo video;
    if (!video.started) {
        complain(std::string("no window can be opened: ") + SDL_GetError());
        return kExitCannotStart;
    }
    // With DISPLAY naming a server that is gone, SDL falls back to a driver without a screen and the
    // game would run in a window nobody sees.
    if (!displayDriverChosen() && !showsOnAScreen(SDL_GetCurrentVideoDriver())) {
        complain("there is no display to open a window on (no display server answers at DISPLAY or "
                 "WAYLAND_DISPLAY); use --headless or --screenshot");
        return kExitCannotStart;
    }
    Window window;
    if (!openWindow(options, window)) return kExitCannotStart;
    return options.replay.empty() ? playByHand(world, runner, window, options, script)
                                  : playRecording(world, runner, window.renderer, options);
}

int takeScreenshot(ve::Engine& world, ve::runner::Runner& runner, const ve::runner::HeadlessOptions& options,
                   const WindowOptions& window) {
    runner.startFirstScene();
    if (!options.script.empty()) {
        auto script = ve::runner::ScriptSource::open(options.script);
        if (!script) {
            complain(script.error().message);
            return kExitCannotStart;
        }
        if (const int status = runner.run(script->stream()); status != kExitOk) return status;
    }
    Fonts fonts;
    auto picture = renderFrame(world, window.width, window.height, &fonts);
    if (!picture) {
        complain("no screenshot: " + picture.error().message);
        return kExitCannotStart;
    }
    auto png = ve::encodePng(*picture);
    if (!png) {
        complain("no screenshot: " + png.error().message);
        return kExitCannotStart;
    }
    if (auto written = ve::files::writeAllBytes(window.screenshot, *png); !written) {
        complain("the screenshot \"" + window.screenshot + "\" could not be written: " + written.error().message);
        return kExitCannotStart;
    }
    return kExitOk;
}

}  // namespace

int runDesktop(const ve::runner::HeadlessOptions& options, const ve::runner::CommandSetup& addCommands,
               const WindowOptions& window) {
    const bool screenshot = !window.screenshot.empty();
    if (screenshot && !ve::runner::frameTimeUsable(options.frameTime)) return kExitCannotStart;
    if (window.width <= 0 || window.height <= 0) {
        complain("the window needs a width and a height above 0");
        return kExitCannotStart;
    }
    if (!window.record.empty() && !window.replay.empty()) {
        complain("a run either records or replays; give --record or --replay");
        return kExitCannotStart;
    }
    ve::runner::HeadlessOptions seeded = options;
    // A recording carries its seed, whether it replays in the window or plays as a script there.
    if (!window.replay.empty() && !seeded.seed) seeded.seed = ve::runner::recordedSeed(window.replay);
    if (!options.script.empty() && options.script != "-" && !seeded.seed) {
        seeded.seed = ve::runner::recordedSeed(options.script);
    }
    const std::uint64_t seed = ve::runner::setUpServices(seeded, /*recordLinksOnly=*/screenshot);

    ve::Engine world;
    if (!ve::runner::installContent(world, options.contentDir)) return kExitCannotStart;
    // A screenshot's script runs at the frame time asked for; the window always at the fixed rate.
    ve::runner::Runner runner(world, screenshot ? options.frameTime : kFrameTime);
    runner.setSeed(seed);
    if (addCommands) addCommands(runner);
    return screenshot ? takeScreenshot(world, runner, options, window)
                      : playWindow(world, runner, window, options.script);
}

}  // namespace veltra_desktop
