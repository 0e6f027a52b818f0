#pragma once
// The map as the player sees it: the town drawn from the scene's own objects in a flat top-down
// style. Roads get their markings, kerbs and rounded corners from where they meet; buildings are
// split into houses with roofs and shadows; each map's ground, water, fields and parks come from
// its tagged objects; vehicles, halts, the shed and the scenery wear the drawings their ve::Look
// names; people walk with a stride. Effects follow the player's bus: a shake and a flash on a hit
// that counts as damage, dust when braking hard.

#include <SDL.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "desktop/art.h"
#include "desktop/scene_view.h"
#include "platform/object.h"

namespace veltra_desktop {

// The look's colours that do not come from a map's own data.
namespace look {
inline constexpr ve::Rgba8 kAsphalt{74, 78, 86, 255};
inline constexpr ve::Rgba8 kMarking{236, 236, 228, 255};
inline constexpr ve::Rgba8 kKerb{205, 203, 194, 255};
inline constexpr ve::Rgba8 kPavement{176, 172, 160, 255};
inline constexpr ve::Rgba8 kSquare{196, 186, 164, 255};
inline constexpr ve::Rgba8 kLawn{120, 170, 92, 255};
inline constexpr ve::Rgba8 kShadow{0, 0, 0, 70};
inline constexpr ve::Rgba8 kHaltBay{246, 196, 40, 255};
inline constexpr ve::Rgba8 kStandBay{80, 200, 110, 255};
inline constexpr ve::Rgba8 kWall{112, 108, 100, 255};
inline constexpr ve::Rgba8 kDust{214, 204, 184, 255};
inline constexpr ve::Rgba8 kFlash{255, 236, 220, 255};
inline constexpr ve::Rgba8 kWindscreen{34, 49, 63, 255};
inline constexpr ve::Rgba8 kBrakeLight{255, 59, 47, 255};
}  // namespace look

// The hits and the braking of the player's bus, as effects that play out over a few frames.
class DriveEffects {
public:
    struct Puff {
        ve::Vec2 at{0.0f};
        ve::Vec2 drift{0.0f};
        float age = 0.0f;
    };
    static constexpr float kShakeSeconds = 0.4f;
    static constexpr float kShakeUnits = 0.6f;
    static constexpr float kFlashSeconds = 0.3f;
    static constexpr float kPuffSeconds = 0.8f;

    // Advances the effects by dt and starts new ones from the vehicle (null: none).
    void observe(const ve::SceneObject* vehicle, float dt);
    // Where the camera stands off its place this frame, in world units.
    ve::Vec2 shake() const;
    // 0 to 1: how strongly the screen flashes.
    float flash() const;
    const std::vector<Puff>& puffs() const { return puffs_; }
    // Something plays out on its own: the next frame must be drawn too.
    bool playing() const { return shakeLeft_ > 0.0f || flashLeft_ > 0.0f || !puffs_.empty(); }

private:
    const ve::SceneObject* vehicle_ = nullptr;
    int hits_ = 0;
    float shakeLeft_ = 0.0f;
    float flashLeft_ = 0.0f;
    float clock_ = 0.0f;
    float sinceLastPuff_ = 0.0f;
    std::vector<Puff> puffs_;
};

class TownPainter {
public:
    TownPainter(SDL_Renderer* renderer, std::string contentDirectory);
    ~TownPainter();
    TownPainter(const TownPainter&) = delete;
    TownPainter& operator=(const TownPainter&) = delete;

    // The whole map under the roots as the camera shows it, dt seconds after the last frame.
    void paint(const std::vector<ve::SceneObject*>& roots, const Camera& camera, float dt,
               const DriveEffects* effects = nullptr);
    ArtLibrary& art() { return art_; }

    // The colour the map's ground is painted: its "Ground" object's first colour, else the plain
    // ground of the map view.
    static ve::Rgba8 groundColour(const std::vector<ve::SceneObject*>& roots);

private:
    struct Stride {
        ve::Vec2 last{0.0f};
        float phase = 0.0f;
        float heading = 0.0f;
        bool seen = false;
    };
    Stride& strideOf(const ve::SceneObject& person, float dt);
    bool slowing(const ve::SceneObject& car, float dt);

    struct Motion {
        ve::Vec2 last{0.0f};
        float speed = 0.0f;
        float hold = 0.0f;
        bool seen = false;
    };
    SDL_Texture* uploaded(const std::shared_ptr<ve::Texture>& picture);

    struct Uploaded {
        std::weak_ptr<ve::Texture> source;
        SDL_Texture* texture = nullptr;
    };

    SDL_Renderer* renderer_;
    ArtLibrary art_;
    std::map<const ve::SceneObject*, Stride> strides_;
    std::map<const ve::SceneObject*, Motion> motions_;
    std::map<const ve::Texture*, Uploaded> pictures_;
    float clock_ = 0.0f;
};

}  // namespace veltra_desktop
