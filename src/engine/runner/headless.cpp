#include "engine/runner/headless.h"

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

void complain(const std::string& text) { std::fprintf(stderr, "veltra: %s\n", text.c_str()); }

std::uint64_t drawSeed() {
    std::random_device device;
    return (static_cast<std::uint64_t>(device()) << 32) ^ device();
}

}  // namespace

int runHeadless(const HeadlessOptions& options, const CommandSetup& addCommands) {
    if (!(options.frameTime > 0.0) || !std::isfinite(options.frameTime)) {
        complain("the frame time must be a number of seconds above 0");
        return kExitCannotStart;
    }

    system::setOpenUrlRecordOnly(true);
    files::setPersistentDataPath(options.dataDir.empty() ? files::defaultPersistentDataPath() : options.dataDir);
    const std::uint64_t seed = options.seed ? *options.seed : drawSeed();
    if (!options.seed) std::fprintf(stderr, "seed: %llu\n", static_cast<unsigned long long>(seed));
    random::seed(seed);

    const std::string scriptPath =
        options.script.empty() ? files::join(options.contentDir, "demo.play") : options.script;
    std::ifstream file;
    std::istream* script = &std::cin;
    if (scriptPath != "-") {
        file.open(scriptPath);
        if (!file) {
            complain("cannot read the script \"" + scriptPath + "\"");
            return kExitCannotStart;
        }
        script = &file;
    }

    // The console sink is the contract of a headless run: every entry on standard output.
    struct SinkScope {
        log::Sink previous = log::setSink(log::consoleSink);
        ~SinkScope() { log::setSink(std::move(previous)); }
    } sinkScope;

    detail::World world;
    if (auto installed = content::install(world, options.contentDir); !installed) {
        log::error("The content in \"" + options.contentDir + "\" could not be installed: " +
                   installed.error().message);
        return kExitCannotStart;
    }
    Runner runner(world, options.frameTime);
    if (addCommands) addCommands(runner);
    runner.startFirstScene();
    return runner.run(*script);
}

}  // namespace ve::runner
