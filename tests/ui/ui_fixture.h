#pragma once
// A world with the game's authored content installed (the real window and button templates), the
// types registered and the log captured; the scene is whatever a test builds in code.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game_types.h"
#include "engine/content/content.h"
#include "engine/engine_types.h"
#include "engine/world.h"
#include "platform/scene.h"
#include "platform/widgets.h"
#include "support/log_capture.h"
#include "support/world_steps.h"

namespace uitest {

class UiTest : public ::testing::Test {
protected:
    UiTest() {
        ve::registerEngineTypes();
        Veltra::registerGameTypes();
        world = std::make_unique<ve::Engine>();
        install(VELTRA_TEST_CONTENT);
    }

    void install(const std::string& contentDir) {
        auto installed = ve::content::install(*world, contentDir);
        ASSERT_TRUE(installed.ok()) << installed.error().message;
    }

    // A world in place of the old one, as a new scene run of the program would have.
    void replaceWorld(const std::string& contentDir = VELTRA_TEST_CONTENT) {
        world.reset();
        world = std::make_unique<ve::Engine>();
        install(contentDir);
    }

    void frame() { world->frame(test::kFrame); }
    void runFor(double seconds) { test::runFor(*world, seconds); }

    // A key that goes down (or up) and is seen by the next frame.
    void keyDownFrame(ve::Key key) {
        world->keyEvent(key, true);
        frame();
        world->keyEvent(key, false);
    }
    void keyUpFrame(ve::Key key) {
        world->keyEvent(key, false);
        frame();
    }

    // A player's tap: delivered in the input phase of the next frame.
    void tap(ve::Button* button) {
        ve::Ref<ve::Button> target(button);
        world->queueInput([target] {
            if (ve::Button* b = target.get()) b->press();
        });
        frame();
    }

    test::LogCapture logs;
    std::unique_ptr<ve::Engine> world;
};

// The button on the object at a path of names below root, or null.
inline ve::Button* buttonAt(ve::SceneObject& root, std::initializer_list<const char*> names) {
    ve::SceneObject* at = &root;
    for (const char* name : names) {
        at = at ? at->findChild(name) : nullptr;
    }
    return at ? at->getComponent<ve::Button>() : nullptr;
}

}  // namespace uitest
