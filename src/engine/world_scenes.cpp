// Scenes: the build list, load requests, and building a scene in place of the old one.

#include "engine/world.h"

#include <algorithm>
#include <string>

#include "platform/log.h"

namespace ve::detail {

void World::registerScene(std::string name, SceneBuilder builder) {
    sceneBuilders_[std::move(name)] = std::move(builder);
}

void World::loadScene(std::string_view name) {
    auto it = std::find(buildList_.begin(), buildList_.end(), name);
    if (it == buildList_.end()) {
        log::error("Scene \"" + std::string(name) + "\" is not in the build list; nothing was loaded");
        return;
    }
    pendingScene_ = static_cast<int>(it - buildList_.begin());
}

void World::loadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(buildList_.size())) {
        log::error("No scene at build index " + std::to_string(buildIndex) + "; nothing was loaded");
        return;
    }
    pendingScene_ = buildIndex;
}

void World::loadSceneNow(std::string_view name) {
    loadScene(name);
    runSceneChange();
}

bool World::buildScene(int buildIndex) {
    const std::string& name = buildList_[static_cast<std::size_t>(buildIndex)];
    std::vector<SceneObject*> old;
    for (SceneObject* r : roots_) {
        if (!r->survive_) old.push_back(r);
    }
    beginBatch();
    Result<void> built = makeError("no builder for this scene");
    auto own = sceneBuilders_.find(name);
    if (own != sceneBuilders_.end()) {
        built = own->second(*this, name);
    } else if (sceneBuilder_) {
        built = sceneBuilder_(*this, name);
    }
    std::vector<SceneObject*> batch = endBatch();
    if (!built) {
        // The new scene is not loaded; the old one stays as it was.
        log::error("Scene \"" + name + "\" could not be loaded: " + built.error().message);
        // Through refs: removing a top-level object frees its children, which come later in the batch.
        std::vector<ObjectRef> tops;
        for (SceneObject* o : batch) {
            if (!o->parent_) tops.emplace_back(o);
        }
        for (const ObjectRef& top : tops) {
            if (SceneObject* o = top.get()) removeNow(o);
        }
        return false;
    }
    // Removals asked for before or during the teardown stay queued: a kept object among them
    // still goes at the end of the next frame, and the torn-down ones already read as none.
    tearDown(old);
    activeSceneName_ = name;
    activeSceneIndex_ = buildIndex;
    runLifecycle(batch);
    return true;
}


void World::runSceneChange() {
    if (pendingScene_ < 0) return;
    const int index = pendingScene_;
    pendingScene_ = -1;
    buildScene(index);
}

}  // namespace ve::detail
