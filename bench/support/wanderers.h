#pragma once
// A map scene with its own pedestrians taken out and `count` wanderers put at random points of its
// walkways, run for some frames so they are spread between idling and walking.

#include <cstdlib>
#include <string>

#include "engine/content/content.h"
#include "engine/world.h"
#include "platform/navigation.h"
#include "platform/random.h"
#include "platform/resources.h"
#include "platform/scene.h"

namespace bench {

inline constexpr double kFrameSeconds = 1.0 / 60.0;

inline void loadMapWithWanderers(ve::Engine& world, const std::string& map, int count, int settleFrames) {
    if (!ve::content::install(world, VELTRA_BENCH_CONTENT)) std::abort();
    world.loadSceneNow(map);
    if (world.activeSceneName() != map) std::abort();
    for (ve::SceneObject* root : world.roots()) {
        if (root->name() == "Pedestrians") ve::destroy(root);
    }
    world.frame(kFrameSeconds);
    const ve::SceneObject* wanderer = ve::resources::loadTemplate("Pedestrians/Wanderer");
    if (count > 0 && !wanderer) std::abort();
    for (int placed = 0; placed < count;) {
        const ve::nav::SampleHit at =
            ve::nav::samplePosition(ve::random::insideUnitSphere() * 110.0f, 40.0f, ve::nav::kAllAreas);
        if (!at.hit) continue;
        ve::instantiate(*wanderer, at.position, ve::identityRotation(), nullptr);
        ++placed;
    }
    for (int i = 0; i < settleFrames; ++i) world.frame(kFrameSeconds);
}

}  // namespace bench
