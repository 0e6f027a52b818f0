/*
 * Chooses the camera for a frame and paints the town through it. frame has to run before draw: it
 * keeps the dt that draw hands to the painter, and it lets the effects observe the vehicle before
 * their shake reaches the camera.
 */
#include "desktop/map_view.h"

#include "platform/vehicle.h"

namespace veltra_desktop {

MapView::MapView(SDL_Renderer* renderer, std::string contentDirectory)
    : painter_(renderer, std::move(contentDirectory)) {}

Camera MapView::frame(const std::vector<ve::SceneObject*>& roots, const std::vector<Shape>& shapes, ViewRect view,
                      float dt) {
    dt_ = dt;
    const ve::SceneObject* vehicle = findPlayerVehicle(roots);
    effects_.observe(vehicle, dt);
    if (!vehicle) {
        follow_.reset();
        return Camera::fitting(shapes, view);
    }
    FollowTarget target;
    target.position = onPlane(vehicle->position());
    const ve::Vec3 forward = vehicle->forward();
    // Yaw is 0 when facing +z and grows toward +x: a forward of (1, 0, 0) gives a quarter turn.
    target.yaw = std::atan2(forward.x, forward.z);
    if (const auto* controller = vehicle->getComponent<ve::VehicleController>()) target.speed = controller->forwardSpeed();
    return follow_.update(target, view, dt, cameraModeFromPrefs(), effects_.shake());
}

void MapView::draw(const std::vector<ve::SceneObject*>& roots, const Camera& camera) {
    painter_.paint(roots, camera, dt_, &effects_);
}

}  // namespace veltra_desktop
