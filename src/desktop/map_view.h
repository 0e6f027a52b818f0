#pragma once
// The map part of the front end's frame: the camera that follows the player's bus (or fits the
// whole scene when there is none), the effects of its driving, and the painted town.

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "desktop/follow_camera.h"
#include "desktop/scene_view.h"
#include "desktop/town_painter.h"
#include "platform/object.h"

namespace veltra_desktop {

class MapView {
public:
    MapView(SDL_Renderer* renderer, std::string contentDirectory);

    // The camera for this frame, dt seconds of unscaled time after the last; shapes are the
    // scene's outlines, for fitting a scene without a bus into view.
    Camera frame(const std::vector<ve::SceneObject*>& roots, const std::vector<Shape>& shapes, ViewRect view, float dt);
    void draw(const std::vector<ve::SceneObject*>& roots, const Camera& camera);
    // Something plays out on its own (a shake, a flash, dust, a camera still easing): the next
    // frame differs even when the scene stands still.
    bool playing() const { return effects_.playing(); }

    TownPainter& painter() { return painter_; }

private:
    TownPainter painter_;
    FollowCamera follow_;
    DriveEffects effects_;
    float dt_ = 0.0f;
};

}  // namespace veltra_desktop
