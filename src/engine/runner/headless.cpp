#include "engine/runner/headless.h"

#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <random>

#include "engine/content/content.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/system.h"

namespace ve::runner {

namespace {

std::uint64_t drawSeed() {
    std::random_device device;
    return (static_cast<std::uint64_t>(device()) << 32) ^ device();
}

}  // namespace

void complain(const std::string& text) { std::fprintf(stderr, "veltra: %s\n", text.c_str()); }

bool frameTimeUsable(double frameTime) {
    if (frameTime > 0.0 && std::isfinite(frameTime)) return true;
    complain("the frame time must be a number of seconds above 0");
    return false;
}

std::uint64_t setUpServices(const HeadlessOptions& options, bool recordLinksOnly) {
    system::setOpenUrlRecordOnly(recordLinksOnly);
    files::setPersistentDataPath(options.dataDir.empty() ? files::defaultPersistentDataPath() : options.dataDir);
    const std::uint64_t seed = options.seed ? *options.seed : drawSeed();
    if (!options.seed) std::fprintf(stderr, "seed: %llu\n", static_cast<unsigned long long>(seed));
    random::seed(seed);

    // Saves interrupted by a crash or a kill leave their temporary files; no later save reuses them.
    const std::string dataDir = files::persistentDataPath();
    files::removeStaleTemporaries(dataDir);
    // Said first, before the game's own warnings about each save that fails because of it.
    if (auto writable = files::checkWritableFolder(dataDir); !writable) {
        log::error("The data folder \"" + dataDir + "\" cannot be written, so progress will not be saved: " +
                   writable.error().message);
    }
    return seed;
}

bool contentFolderPresent(const std::string& contentDir) {
    if (files::directoryExists(contentDir)) return true;
    complain("the content folder \"" + contentDir + "\" does not exist (see --content)");
    return false;
}

bool installContent(detail::World& world, const std::string& contentDir) {
    if (!contentFolderPresent(contentDir)) return false;
    if (auto installed = content::install(world, contentDir); !installed) {
        log::error("The content in \"" + contentDir + "\" could not be installed: " + installed.error().message);
        return false;
    }
    return true;
}

Result<ScriptSource> ScriptSource::open(const std::string& path) {
    ScriptSource source;
    if (path == "-") return source;
    // A folder opens as a stream that simply has no lines, and a device may never end: both would
    // look like a script that ran. A FIFO (a shell's process substitution) is a script like a file.
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISFIFO(info.st_mode)) {
        return makeError("cannot read the script \"" + path + "\": it is " +
                         (S_ISDIR(info.st_mode) ? "a folder" : "not a file") + "; give a script file, or - for standard input");
    }
    source.file_ = std::make_unique<std::ifstream>(path);
    if (!*source.file_) return makeError("cannot read the script \"" + path + "\"");
    return source;
}

int runHeadless(const HeadlessOptions& options, const CommandSetup& addCommands) {
    if (!frameTimeUsable(options.frameTime)) return kExitCannotStart;
    // Before the script: the demo script lives in the content folder, and its absence would hide this.
    if (!contentFolderPresent(options.contentDir)) return kExitCannotStart;
    const std::string scriptPath =
        options.script.empty() ? files::join(options.contentDir, "demo.play") : options.script;
    auto script = ScriptSource::open(scriptPath);
    if (!script) {
        complain(script.error().message);
        return kExitCannotStart;
    }
    // A recording carries its seed; it must be in place before the first scene draws a number.
    HeadlessOptions seeded = options;
    if (!seeded.seed && scriptPath != "-") seeded.seed = recordedSeed(scriptPath);
    const std::uint64_t seed = setUpServices(seeded, /*recordLinksOnly=*/true);

    // The console sink is the contract of a headless run: every entry on standard output.
    struct SinkScope {
        log::Sink previous = log::setSink(log::consoleSink);
        ~SinkScope() { log::setSink(std::move(previous)); }
    } sinkScope;

    detail::World world;
    if (!installContent(world, options.contentDir)) return kExitCannotStart;
    Runner runner(world, options.frameTime);
    runner.setSeed(seed);
    if (addCommands) addCommands(runner);
    runner.startFirstScene();
    return runner.run(script->stream());
}

}  // namespace ve::runner
