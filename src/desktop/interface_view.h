#pragma once
// What the interface looks like this frame: the interface roots walked in drawing order into a
// list of things to draw at their laid-out rectangles (coloured boxes, sprites, textures, texts,
// the minimap, an input caret) and the places a press can land. Kept apart from SDL, so what is
// drawn where can be checked without pixels.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/layout.h"
#include "platform/minimap.h"
#include "platform/object.h"
#include "platform/widgets.h"

namespace veltra_desktop {

// The pointer's state, for the look of buttons.
struct PointerLook {
    ve::Ref<ve::Button> hovered;
    ve::Ref<ve::Button> held;
};

struct UiDraw {
    enum class Kind { Fill, Sprite, Picture, Text, Minimap, Caret };

    Kind kind = Kind::Fill;
    ve::UiRect rect;
    // Tint, its alpha already multiplied by every fading group above.
    ve::Color colour;
    std::shared_ptr<ve::Sprite> sprite;    // Sprite
    std::shared_ptr<ve::Texture> texture;  // Picture
    // Text and Caret (the caret stands after the end of this text, set as the text would be).
    std::string text;
    float fontPixels = 0.0f;
    ve::TextAlignment alignment = ve::TextAlignment::MiddleLeft;
    ve::FontStyle style = ve::FontStyle::Normal;
    // Minimap: the part of the ground plane it shows (x, z of two corners), and the player's
    // vehicle on it when it has one.
    ve::Vec2 extentMin{0.0f};
    ve::Vec2 extentMax{0.0f};
    bool hasMarker = false;
    ve::Vec2 marker{0.0f};
    float markerHeading = 0.0f;
    // The halts and the shed on it, and where the player is guided to (drawn on the map view).
    std::vector<ve::MinimapMark> marks;
    std::optional<ve::MinimapWaypoint> waypoint;

    // Equal draws give equal pixels, which lets an unchanged screen go undrawn.
    friend bool operator==(const UiDraw&, const UiDraw&) = default;
};

// A place a press can land: the rectangle of an image or a widget. A press goes to the topmost
// one under the pointer and to the nearest button or input field at or above its object; one
// with neither (a window's panel) takes the press and does nothing with it.
//
// A slider that carries its own button (the one the keyboard focus stops on) is dragged: such a
// target also names the slider and its track, the slider's own rectangle. A slider inside another
// button is that button's face, as a switch is: a press there presses the button, which flips it.
struct UiTarget {
    ve::UiRect rect;
    ve::Ref<ve::Button> button;
    ve::Ref<ve::InputField> field;
    ve::Ref<ve::Slider> slider;
    ve::UiRect track;
};

struct UiFrame {
    std::vector<UiDraw> draws;      // in drawing order
    std::vector<UiTarget> targets;  // in drawing order: the last is on top
};

// Colours of the button states, applied to a button's own image.
ve::Color hoveredTint(ve::Color c);
ve::Color heldTint(ve::Color c);
ve::Color disabledTint(ve::Color c);

// The interface of the roots as laid out by the last ve::layOutInterface.
UiFrame collectInterface(const std::vector<ve::SceneObject*>& roots, const PointerLook& look);

// The topmost target under the point, or null.
const UiTarget* targetAt(const UiFrame& frame, ve::Vec2 point);

// The input field that has focus, or null.
ve::InputField* focusedField(const std::vector<ve::SceneObject*>& roots);

}  // namespace veltra_desktop
