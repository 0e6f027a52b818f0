// What drawing one map frame costs at 1920 x 1080 with SDL's software renderer: each map with 200
// pedestrians on its walkways, painted as the game draws it now (the town painter), against the
// same scene drawn as flat outlines the way the map was drawn before, in one run; at the close
// zoom of a standing bus and the far zoom of one at top speed. And an idle menu frame with the
// front end skipping unchanged frames, against the same frame with no front end at all.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "desktop/follow_camera.h"
#include "desktop/frontend.h"
#include "desktop/scene_view.h"
#include "desktop/town_painter.h"
#include "engine/content/content.h"
#include "engine/world.h"
#include "platform/navigation.h"
#include "platform/random.h"
#include "platform/resources.h"
#include "platform/scene.h"
#include "support/game.h"
#include "support/ratio.h"
#include "support/wanderers.h"

namespace {

using veltra_desktop::Camera;
using veltra_desktop::Shape;

constexpr double kFrame = 1.0 / 60.0;
constexpr int kPedestrians = 200;
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
const char* const kMaps[] = {"HarbourTown", "GreenHills"};

std::string& folder() {
    static std::string path;
    return path;
}

// A map scene with 200 wanderers in place of its own pedestrians.
struct Map {
    explicit Map(const char* name) { bench::loadMapWithWanderers(world, name, kPedestrians, 120); }

    // The camera on the player's bus, settled at the zoom of that speed; turned, the view turns
    // with a bus heading a little east of north, so hardly any shape is an upright rectangle.
    Camera camera(float speed, bool turned = false) const {
        const ve::SceneObject* bus = veltra_desktop::findPlayerVehicle(world.roots());
        if (!bus) std::abort();
        veltra_desktop::FollowCamera follow;
        const veltra_desktop::ViewRect view{0.0f, 0.0f, static_cast<float>(kWidth), static_cast<float>(kHeight)};
        const veltra_desktop::FollowTarget target{veltra_desktop::onPlane(bus->position()), turned ? 0.5f : 0.0f, speed};
        const auto mode = turned ? veltra_desktop::CameraMode::TurnWithBus : veltra_desktop::CameraMode::NorthUp;
        Camera camera;
        for (int i = 0; i < 600; ++i) camera = follow.update(target, view, static_cast<float>(kFrame), mode);
        return camera;
    }

    ve::Engine world;
};

// The map as it was drawn before the town painter: each shape a flat outline in its layer's colour
// (one geometry call each), a picture over a textured vehicle, an outline where it differs.
void drawFlat(SDL_Renderer* renderer, const std::vector<Shape>& shapes, const Camera& camera) {
    SDL_SetRenderDrawColor(renderer, veltra_desktop::palette::kGround.r, veltra_desktop::palette::kGround.g,
                           veltra_desktop::palette::kGround.b, 255);
    SDL_RenderClear(renderer);
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    for (const Shape& shape : shapes) {
        std::vector<SDL_FPoint> points;
        if (shape.circle) {
            const ve::Vec2 c = camera.toScreen(shape.center);
            const float r = std::max(2.5f, shape.radius * camera.pixelsPerUnit());
            for (int i = 0; i < 12; ++i) {
                const float a = 6.2831853f * static_cast<float>(i) / 12.0f;
                points.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
            }
        } else {
            for (const ve::Vec2& p : shape.points) {
                const ve::Vec2 s = camera.toScreen(p);
                points.push_back({s.x, s.y});
            }
        }
        if (points.size() < 3) continue;
        vertices.clear();
        indices.clear();
        const SDL_Color colour{shape.fill.r, shape.fill.g, shape.fill.b, shape.fill.a};
        for (const SDL_FPoint& p : points) vertices.push_back({p, colour, {0.0f, 0.0f}});
        for (int i = 1; i + 1 < static_cast<int>(points.size()); ++i) indices.insert(indices.end(), {0, i, i + 1});
        SDL_RenderGeometry(renderer, nullptr, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                           static_cast<int>(indices.size()));
        if (!(shape.outline == shape.fill)) {
            points.push_back(points.front());
            SDL_SetRenderDrawColor(renderer, shape.outline.r, shape.outline.g, shape.outline.b, shape.outline.a);
            SDL_RenderDrawLinesF(renderer, points.data(), static_cast<int>(points.size()));
        }
    }
}

const char* const kViews[] = {"standing", "top speed", "top speed, turning with the bus"};

Camera cameraFor(const Map& map, std::int64_t view) {
    return map.camera(view ? veltra_desktop::FollowCamera::kSpeedForFarSpan : 0.0f, view == 2);
}

// range(0): the map; range(1): the view, one of kViews.
void BM_DrawPainted(benchmark::State& state) {
    Map map(kMaps[state.range(0)]);
    const Camera camera = cameraFor(map, state.range(1));
    veltra_desktop::SurfaceTarget target(kWidth, kHeight);
    SDL_SetRenderDrawBlendMode(target.renderer(), SDL_BLENDMODE_BLEND);
    veltra_desktop::TownPainter painter(target.renderer(), VELTRA_BENCH_CONTENT);
    painter.paint(map.world.roots(), camera, static_cast<float>(kFrame));  // rasterises the art, once
    for (auto _ : state) painter.paint(map.world.roots(), camera, static_cast<float>(kFrame));
    state.SetLabel(std::string(kMaps[state.range(0)]) + ", " + kViews[state.range(1)]);
}

void BM_DrawFlat(benchmark::State& state) {
    Map map(kMaps[state.range(0)]);
    const Camera camera = cameraFor(map, state.range(1));
    veltra_desktop::SurfaceTarget target(kWidth, kHeight);
    SDL_SetRenderDrawBlendMode(target.renderer(), SDL_BLENDMODE_BLEND);
    for (auto _ : state) drawFlat(target.renderer(), veltra_desktop::collectShapes(map.world.roots()), camera);
    state.SetLabel(std::string(kMaps[state.range(0)]) + ", " + kViews[state.range(1)]);
}

// range(0): 0 without a front end, 1 with one that skips frames that would show the same.
void BM_IdleMenuFrame(benchmark::State& state) {
    ve::Engine world;
    if (!ve::content::install(world, VELTRA_BENCH_CONTENT)) std::abort();
    world.loadSceneNow("MenuScene");
    veltra_desktop::SurfaceTarget target(kWidth, kHeight);
    veltra_desktop::Fonts fonts;
    std::unique_ptr<veltra_desktop::Frontend> frontend;
    if (state.range(0)) {
        frontend = std::make_unique<veltra_desktop::Frontend>(world, target.renderer(), &fonts);
        frontend->setSkipUnchangedFrames(true);
    }
    for (int i = 0; i < 120; ++i) world.frame(kFrame);
    int drawn = 0;
    for (auto _ : state) {
        world.frame(kFrame);
        if (frontend && frontend->drewLastFrame()) ++drawn;
    }
    state.counters["drawn"] = drawn;
}

BENCHMARK(BM_DrawPainted)->ArgsProduct({{0, 1}, {0, 1, 2}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawFlat)->ArgsProduct({{0, 1}, {0, 1, 2}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IdleMenuFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    folder() = bench::makeTempFolder();
    bench::startGame(folder());
    test::saveStarterProfile();

    bench::RatioReporter reporter(bench::RatioReporter::Clock::Cpu);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (int m = 0; m < 2; ++m) {
        for (int view = 0; view < 3; ++view) {
            const std::string args = "/" + std::to_string(m) + "/" + std::to_string(view);
            const double painted = reporter.time("BM_DrawPainted" + args);
            const double flat = reporter.time("BM_DrawFlat" + args);
            if (painted <= 0 || flat <= 0) continue;
            std::printf("%s, %s: painted %.2f ms a frame (goal 8 ms), flat outlines %.2f ms\n", kMaps[m], kViews[view],
                        painted / 1e6, flat / 1e6);
            reporter.printRatio(std::string("painted / flat, ") + kMaps[m] + ", " + kViews[view], "BM_DrawPainted" + args,
                                "BM_DrawFlat" + args);
        }
    }
    const double idle = reporter.time("BM_IdleMenuFrame/1");
    const double bare = reporter.time("BM_IdleMenuFrame/0");
    if (idle > 0 && bare > 0) {
        std::printf("idle menu frame: %.1f us with the front end, %.1f us without\n", idle / 1e3, bare / 1e3);
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder(), ignored);
    benchmark::Shutdown();
    return 0;
}
