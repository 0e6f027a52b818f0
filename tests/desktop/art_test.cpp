// The map's vector art: every drawing the content names is there and rasterises, and a bus
// drawn from its art shows its windscreen at the front whatever is painted on it, at any heading.

#include "desktop/art.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "desktop/frontend.h"
#include "desktop/brush.h"
#include "desktop/map_preview.h"
#include "desktop/town_painter.h"
#include "engine/content/content.h"
#include "engine/content/store.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/vehicle.h"
#include "support/colours.h"

namespace veltra_desktop {
namespace {

using ve::Rgba8;
using ve::Vec3;
namespace fs = std::filesystem;

const std::string kContent = VELTRA_TEST_CONTENT;

nlohmann::json readJson(const fs::path& path) {
    std::ifstream in(path);
    return nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/true, /*ignore_comments=*/true);
}

// Every "art" of a ve::Look anywhere in the JSON.
void lookArt(const nlohmann::json& node, std::set<std::string>& out) {
    if (node.is_object()) {
        if (node.value("type", "") == "ve::Look" && node.contains("fields") && node["fields"].contains("art")) {
            for (const auto& art : node["fields"]["art"]) out.insert(art.get<std::string>());
        }
        for (const auto& [key, value] : node.items()) lookArt(value, out);
    } else if (node.is_array()) {
        for (const auto& value : node) lookArt(value, out);
    }
}

int opaquePixels(const ve::Texture& t) {
    int n = 0;
    for (const Rgba8& p : t.pixels()) n += p.a > 128 ? 1 : 0;
    return n;
}

TEST(ArtTest, EveryDrawingTheContentNamesExistsAndRasterises) {
    std::set<std::string> named;
    for (const auto& entry : fs::recursive_directory_iterator(kContent)) {
        if (entry.path().extension() == ".json") lookArt(readJson(entry.path()), named);
    }
    ASSERT_GE(named.size(), 10u) << "the vehicles, the cars, the halts and the scenery";
    for (const std::string& path : named) {
        SCOPED_TRACE(path);
        auto art = ArtFile::read(kContent + "/" + path);
        ASSERT_TRUE(art) << art.error().message;
        EXPECT_GT(art->size().x, 0.0f);
        auto whole = art->rasterise("", 64, 64);
        ASSERT_TRUE(whole) << whole.error().message;
        EXPECT_GT(opaquePixels(*whole), 0);
        if (art->hasLayer("body")) {
            // A vehicle: its body to paint and its details over the paint.
            for (const char* layer : {"under", "body", "detail", "brake"}) {
                auto drawn = art->rasterise(layer, 48, 96);
                ASSERT_TRUE(drawn) << layer << ": " << drawn.error().message;
                EXPECT_GT(opaquePixels(*drawn), 0) << layer;
            }
        }
    }
}

TEST(ArtTest, WhatIsNotADrawingIsRefusedWithItsName) {
    auto notSvg = ArtFile::parse("this is not a drawing", "art/Broken.svg");
    ASSERT_FALSE(notSvg);
    EXPECT_NE(notSvg.error().message.find("art/Broken.svg"), std::string::npos) << notSvg.error().message;
    EXPECT_FALSE(ArtFile::read(kContent + "/art/Missing.svg"));

    auto unsized = ArtFile::parse(R"(<svg xmlns="http://www.w3.org/2000/svg"><rect width="4" height="4"/></svg>)", "u");
    EXPECT_FALSE(unsized) << "without a viewBox there is nothing to stretch over the outline";

    auto art = ArtFile::parse(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 20" preserveAspectRatio="none">
        <g id="body"><rect x="0" y="0" width="10" height="10" fill="#ff0000"/></g></svg>)",
                              "half");
    ASSERT_TRUE(art) << art.error().message;
    EXPECT_FALSE(art->rasterise("detail", 8, 8)) << "a layer it does not have";
    auto body = art->rasterise("body", 10, 20);
    ASSERT_TRUE(body) << body.error().message;
    EXPECT_EQ(body->at(5, 2), (Rgba8{255, 0, 0, 255})) << "straight colour, not premultiplied";
    EXPECT_EQ(body->at(5, 15).a, 0) << "the lower half is empty";
    const auto box = art->layerBox("body");
    ASSERT_TRUE(box);
    EXPECT_NEAR(box->height, 0.5f, 1e-3f);
}

// A bus drawn from the catalogue's own art on a software surface.
class PaintedBusTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(target.renderer(), nullptr) << SDL_GetError();
        ve::content::store(world).setDirectory(kContent);
        bus = world.createObject("CityHopper");
        bus->setTag("Vehicle");
        bus->addComponent<ve::BoxCollider>()->setSize({2.4f, 3.0f, 4.2f});
        bus->addComponent<ve::Rigidbody>();
        controller = bus->addComponent<ve::VehicleController>();
        bus->addComponent<ve::Look>()->setArt({"art/vehicles/CityHopper.svg"});
        body = std::make_shared<ve::Material>("Body");
        body->setColor({0.95f, 0.75f, 0.1f, 1.0f});
        bus->addComponent<ve::Renderer>()->setMaterials({body});
    }
    ve::Texture frame() {
        world.frame(kFrameTime);
        auto picture = capture(target.renderer());
        EXPECT_TRUE(picture) << picture.error().message;
        return picture ? *picture : ve::Texture();
    }
    // The pixel over a point of the bus given in its own axes (x across, z along, from its middle).
    Rgba8 onBus(const ve::Texture& picture, float across, float along) const {
        const Vec3 at = bus->transformPoint({across, 0.0f, along});
        const ve::Vec2 s = frontend.camera().toScreen(at);
        return picture.at(static_cast<int>(s.x), static_cast<int>(s.y));
    }

    ve::Engine world;
    SurfaceTarget target{800, 800};
    Frontend frontend{world, target.renderer(), nullptr};
    ve::SceneObject* bus = nullptr;
    ve::VehicleController* controller = nullptr;
    std::shared_ptr<ve::Material> body;
};

TEST_F(PaintedBusTest, ShowsItsWindscreenAtTheFrontOverAnyPictureAtAnyHeading) {
    auto livery = std::make_shared<ve::Texture>(16, 16);
    for (Rgba8& p : livery->pixels()) p = {200, 30, 30, 255};
    body->setMainTexture(livery);
    const Rgba8 windscreen = look::kWindscreen;
    for (const float heading : {0.0f, 90.0f, 225.0f}) {
        SCOPED_TRACE(heading);
        bus->setLocalEulerAngles({0.0f, heading, 0.0f});
        const ve::Texture picture = frame();
        EXPECT_TRUE(test::near(onBus(picture, 0.0f, 1.8f), windscreen)) << "the band across the front";
        EXPECT_TRUE(test::near(onBus(picture, 0.45f, 0.6f), {200, 30, 30, 255})) << "the picture on the roof";
        EXPECT_FALSE(test::near(onBus(picture, 0.0f, -1.9f), windscreen)) << "the rear is not the front";
    }
}

TEST_F(PaintedBusTest, ItsBrakeLightsShowWhileItBrakes) {
    const Rgba8 idle = onBus(frame(), -0.85f, -2.0f);
    controller->setInput(0.0f, 0.0f, 1.0f);
    const Rgba8 braking = onBus(frame(), -0.85f, -2.0f);
    EXPECT_GT(braking.r, 220);
    EXPECT_LT(braking.g, 100);
    EXPECT_FALSE(test::near(idle, braking));
}

}  // namespace
}  // namespace veltra_desktop

namespace veltra_desktop {
namespace {

// The map browser's pictures come from each map's own scene: the harbour's sea lies west of its
// town, the hills' fields west of theirs, and an unknown map is an error, not a picture.
TEST(MapPreviewTest, EachMapIsDrawnFromItsOwnScene) {
    auto harbour = drawMapPreview(kContent, "HarbourTown", 400, 150);
    auto hills = drawMapPreview(kContent, "GreenHills", 400, 150);
    ASSERT_TRUE(harbour) << harbour.error().message;
    ASSERT_TRUE(hills) << hills.error().message;
    const Rgba8 west = harbour->at(20, 75);
    EXPECT_GT(west.b, west.r + 40) << "water";
    EXPECT_FALSE(test::near(hills->at(20, 75), west)) << "no sea in the hills";
    int differ = 0;
    for (int y = 0; y < 150; y += 5) {
        for (int x = 0; x < 400; x += 5) differ += test::near(harbour->at(x, y), hills->at(x, y)) ? 0 : 1;
    }
    EXPECT_GT(differ, 600) << "two maps, two pictures";
    EXPECT_FALSE(drawMapPreview(kContent, "Atlantis", 400, 150));
}

}  // namespace
}  // namespace veltra_desktop

namespace veltra_desktop {
namespace {

// An 8 x 8 picture of plain red, for the brush to lay on quads.
SDL_Texture* redPicture(SDL_Renderer* renderer) {
    ve::Texture red(8, 8);
    for (Rgba8& p : red.pixels()) p = {220, 20, 20, 255};
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 8, 8);
    if (texture) SDL_UpdateTexture(texture, nullptr, red.pixels().data(), 8 * 4);
    return texture;
}

// A picture over a quad that crosses the screen's edge, turned or not, keeps its own pixels up
// to the edge; an upright rectangle of colour is filled exactly.
TEST(BrushTest, APictureCutByTheScreensEdgeKeepsItsPixels) {
    SurfaceTarget target(100, 100);
    ASSERT_NE(target.renderer(), nullptr);
    SDL_Texture* texture = redPicture(target.renderer());
    ASSERT_NE(texture, nullptr);
    for (const float turn : {0.0f, 0.6f}) {
        SCOPED_TRACE(turn);
        SDL_SetRenderDrawColor(target.renderer(), 0, 0, 0, 255);
        SDL_RenderClear(target.renderer());
        {
            Brush brush(target.renderer());
            brush.quad({-10, -10}, {30, -10}, {30, 30}, {-10, 30}, {10, 200, 30, 255});
            const ve::Vec2 c{90.0f, 50.0f};
            const ve::Vec2 a{std::cos(turn) * 20.0f, std::sin(turn) * 20.0f};
            const ve::Vec2 b{-a.y, a.x};
            const ve::Vec2 corners[4] = {c - a - b, c + a - b, c + a + b, c - a + b};
            brush.picture(texture, corners, {255, 255, 255, 255});
        }
        auto picture = capture(target.renderer());
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->at(5, 5), (Rgba8{10, 200, 30, 255})) << "the rectangle";
        EXPECT_EQ(picture->at(30, 5), (Rgba8{0, 0, 0, 255})) << "and no more";
        EXPECT_TRUE(test::near(picture->at(97, 50), {220, 20, 20, 255})) << "the picture up to the edge";
        EXPECT_TRUE(test::near(picture->at(85, 50), {220, 20, 20, 255}));
    }
    SDL_DestroyTexture(texture);
}

// A square picture turned by an odd number of eighths stands on a corner, and the triangles round
// its middle have upright sides. The software renderer takes two such triangles in a row for a
// plain copy of a rectangle and fills their bounds with the tint: white squares beside a tree.
TEST(BrushTest, ASquarePictureStandingOnACornerKeepsItsShape) {
    SurfaceTarget target(100, 100);
    ASSERT_NE(target.renderer(), nullptr);
    SDL_Texture* texture = redPicture(target.renderer());
    ASSERT_NE(texture, nullptr);
    // The diamond's points in the order a picture turned by 45, 135, 225 and 315 degrees lands them.
    const ve::Vec2 top{50, 20}, right{80, 50}, bottom{50, 80}, left{20, 50};
    const std::array<std::array<ve::Vec2, 4>, 4> turns{{{bottom, right, top, left},
                                                        {left, bottom, right, top},
                                                        {top, left, bottom, right},
                                                        {right, top, left, bottom}}};
    for (std::size_t turn = 0; turn < turns.size(); ++turn) {
        SCOPED_TRACE(45 + 90 * turn);
        const auto& corners = turns[turn];
        SDL_SetRenderDrawColor(target.renderer(), 0, 0, 0, 255);
        SDL_RenderClear(target.renderer());
        {
            Brush brush(target.renderer());
            brush.picture(texture, corners.data(), {255, 255, 255, 255});
        }
        auto picture = capture(target.renderer());
        ASSERT_TRUE(picture);
        EXPECT_TRUE(test::near(picture->at(50, 50), {220, 20, 20, 255})) << "the middle";
        for (const auto& [x, y] : {std::pair{25, 25}, {75, 25}, {75, 75}, {25, 75}}) {
            EXPECT_EQ(picture->at(x, y), (Rgba8{0, 0, 0, 255})) << "outside its edge, at " << x << "," << y;
        }
    }
    SDL_DestroyTexture(texture);
}

}  // namespace
}  // namespace veltra_desktop
