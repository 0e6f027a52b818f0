#pragma once
// A bare world for the ambient-world tests: the engine's and the world's types registered, the
// log captured, frames of a fixed time driven by hand.

#include <gtest/gtest.h>

#include "engine/engine_types.h"
#include "engine/world.h"
#include "platform/scene.h"
#include "support/log_capture.h"
#include "support/world_steps.h"
#include "world/world_types.h"

namespace worldtest {

class WorldTest : public ::testing::Test {
protected:
    WorldTest() {
        ve::registerEngineTypes();
        Veltra::registerWorldTypes();
    }

    void run(int frames, double frame = test::kFrame) {
        for (int i = 0; i < frames; ++i) world.frame(frame);
    }
    void runFor(double seconds, double frame = test::kFrame) { test::runFor(world, seconds, frame); }

    test::LogCapture log;
    ve::Engine world;
};

}  // namespace worldtest
