#pragma once
// The minimap package: a small map that follows a target object.

#include <optional>
#include <string>
#include <vector>

#include "platform/object.h"
#include "platform/reflect.h"

namespace ve {

// A place shown on the map besides the target: a halt (dim while switched off, lit while on) or
// the fuel shed. Positions are world positions; the map draws those outside its extent that are
// lit as arrows on its edge.
struct MinimapMark {
    enum class Kind { Halt, LitHalt, Shed };
    Kind kind = Kind::Halt;
    Vec3 position{0.0f};
    friend bool operator==(const MinimapMark&, const MinimapMark&) = default;
};

// Where the player is guided to: the map view points there from the target, with a short label
// (a distance). Game code sets it every frame; no target means no pointer.
struct MinimapWaypoint {
    Vec3 position{0.0f};
    std::string label;
    friend bool operator==(const MinimapWaypoint&, const MinimapWaypoint&) = default;
};

// Every frame the marker follows the target: its x and z mapped across the authored world extent
// (worldMin to worldMax) into 0..1 on each map axis, clamped to the map's edge. Without a target
// the marker stays where it was.
class Minimap : public Component {
public:
    void setTarget(SceneObject* target);
    SceneObject* target() const { return target_.get(); }
    // The target's position on the map, in map units (0..1 across the authored extent).
    Vec2 markerPosition() const { return marker_; }
    // The target's heading in degrees (yaw), for turning the marker.
    float markerHeading() const { return heading_; }
    // The part of the ground plane the map shows (x and z of the corners).
    Vec3 extentMin() const { return worldMin; }
    Vec3 extentMax() const { return worldMax; }

    // The places shown besides the target, replaced whole by every call.
    void setMarks(std::vector<MinimapMark> marks) { marks_ = std::move(marks); }
    const std::vector<MinimapMark>& marks() const { return marks_; }
    void setWaypoint(std::optional<MinimapWaypoint> waypoint) { waypoint_ = std::move(waypoint); }
    const std::optional<MinimapWaypoint>& waypoint() const { return waypoint_; }

    static void describe(TypeBuilder<Minimap>& t);

protected:
    void update() override;

private:
    void follow(const SceneObject& target);

    Vec3 worldMin{-100.0f, 0.0f, -100.0f};
    Vec3 worldMax{100.0f, 0.0f, 100.0f};

    ObjectRef target_;
    Vec2 marker_{0.5f, 0.5f};
    float heading_ = 0.0f;
    std::vector<MinimapMark> marks_;
    std::optional<MinimapWaypoint> waypoint_;
};

// Registers "ve::Minimap".
void registerMinimapTypes();

}  // namespace ve
