// Scene files come from content folders anyone can edit: any bytes, read as a scene of the real
// content (its build list, templates, assets and textures), must load or be refused, and a few
// frames of whatever loaded must run, without crashing, hanging or tripping the physics backend.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game_types.h"
#include "engine/content/content.h"
#include "engine/engine_types.h"
#include "engine/world.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/minimap.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/traffic.h"
#include "platform/vehicle.h"

namespace {

constexpr int kFrames = 8;
constexpr double kFrameTime = 1.0 / 60.0;

// The profile and preferences of the game's managers go to a scratch folder, emptied per input
// so each input starts like a first run.
const std::string& dataFolder() {
    static const std::string folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "veltra-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        return pattern;
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ve::registerEngineTypes();
    ve::registerVehicleTypes();
    ve::registerTrafficTypes();
    ve::registerMinimapTypes();
    Veltra::registerGameTypes();
    ve::log::setSink({});
    ve::files::setPersistentDataPath(dataFolder());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const nlohmann::json scene =
        nlohmann::json::parse(data, data + size, nullptr, /*allow_exceptions=*/false, /*ignore_comments=*/true);
    if (scene.is_discarded()) return 0;

    std::error_code ignored;
    std::filesystem::remove_all(dataFolder() + "/data", ignored);
    std::filesystem::remove(ve::Prefs::filePath(), ignored);
    ve::Prefs::reset();
    ve::random::seed(1);

    ve::Engine world;
    if (!ve::content::install(world, VELTRA_FUZZ_CONTENT)) std::abort();  // the real content must install
    std::vector<std::string> scenes = world.buildList();
    scenes.push_back("Fuzz");
    world.setBuildList(scenes);
    world.registerScene("Fuzz", [&scene](ve::Engine& w, std::string_view) {
        return ve::content::readSceneDocument(w, "scenes/Fuzz.json", scene);
    });
    world.loadSceneNow("Fuzz");
    for (int i = 0; i < kFrames && !world.quitRequested(); ++i) world.frame(kFrameTime);
    return 0;
}
