#pragma once
// Where the interface sits on the screen: every interface object has a rectangle, authored as
// anchors, a pivot, an offset and a size, and worked out from its parent's rectangle, top down.
//
// Coordinates run from the top-left corner of the screen, x to the right and y down, in layout
// units: a canvas is laid out at its reference size (1280 x 720 unless authored otherwise) and
// scaled to fit the screen, so one layout holds at every window size.
//
//     anchorMin, anchorMax   corners of the anchor box, as fractions of the parent's rectangle
//                            ([0, 0] its top-left, [1, 1] its bottom-right)
//     size                   added to the anchor box's size: the whole size for equal anchors,
//                            a margin (negative) for a box stretched between them
//     pivot                  the point of the rectangle, as fractions of it, that the offset places
//     offset                 from the point of the anchor box at the pivot's fractions
//
// A centred 400 x 200 window:   anchorMin = anchorMax = [0.5, 0.5], pivot [0.5, 0.5], size [400, 200]
// 20 units from the top right:  anchorMin = anchorMax = pivot = [1, 0], offset [-20, 20]
// Filling the parent less 10:   anchorMin [0, 0], anchorMax [1, 1], size [-20, -20]
//
// An interface object without a RectTransform fills its parent. An interface root is a scene root
// that carries a Canvas (or, for scenes authored before layouts, one named "Canvas"); roots are
// drawn in the order of their canvases' sortOrder, then in scene order, children over parents and
// later siblings over earlier ones.

#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/object.h"
#include "platform/reflect.h"

namespace ve {

class Animator;

// A rectangle in screen pixels.
struct UiRect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    float right() const { return x + width; }
    float bottom() const { return y + height; }
    Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    bool contains(Vec2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    friend bool operator==(const UiRect&, const UiRect&) = default;
};

class RectTransform : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 offset{0.0f, 0.0f};
    Vec2 size{100.0f, 100.0f};

    // As of the last layout pass, in screen pixels; the pass sets it.
    const UiRect& rect() const { return rect_; }
    void setRect(const UiRect& rect) { rect_ = rect; }

    static void describe(TypeBuilder<RectTransform>& t);

private:
    UiRect rect_;
};

// The rectangle of a RectTransform inside its parent's, with layout units of `scale` pixels.
UiRect placeRect(const RectTransform& layout, const UiRect& parent, float scale);

// Makes a scene root a screen of interface.
class Canvas : public Component {
public:
    Vec2 referenceSize{1280.0f, 720.0f};
    // Higher canvases are drawn later, over lower ones.
    int sortOrder = 0;
    // A modal canvas (a window) dims what was drawn before it with this colour, and a press that
    // misses its own widgets goes nowhere behind it. Alpha 0: not modal.
    Color backdrop{0.0f, 0.0f, 0.0f, 0.0f};

    bool modal() const { return backdrop.a > 0.0f; }
    // Pixels per layout unit, as of the last layout pass; the pass sets it.
    float scale() const { return scale_; }
    void setScale(float scale) { scale_ = scale; }

    static void describe(TypeBuilder<Canvas>& t);

private:
    float scale_ = 1.0f;
};

// The opacity of an object and everything under it. With an animator, the alpha follows one of
// its boolean parameters: it fades towards 1 while the parameter is true and towards 0 while it is
// false, over fadeSeconds of unscaled time (a paused game still fades its windows).
class CanvasGroup : public Component {
public:
    float alpha = 1.0f;
    // A group that is not interactable takes no presses, nor do its children.
    bool interactable = true;
    Ref<Animator> animator;
    std::string parameter = "Visible";
    float fadeSeconds = 0.25f;

    static void describe(TypeBuilder<CanvasGroup>& t);

protected:
    void update() override;
};

// Places the object's active children side by side in its rectangle, in child order, each as wide
// as the others and as high as the row, whatever rectangles they were given: a window's row of
// buttons that code adds one by one.
class RowLayout : public Component {
public:
    float spacing = 12.0f;
    // Kept free inside the rectangle, left and right, top and bottom.
    Vec2 padding{0.0f, 0.0f};

    static void describe(TypeBuilder<RowLayout>& t);
};

// The interface roots, in drawing order.
std::vector<SceneObject*> interfaceRoots(const std::vector<SceneObject*>& roots);

// Works out the rectangle of every active interface object for a screen of that size in pixels,
// and places slider fills and handles at their sliders' values. The desktop calls it once a frame
// before drawing; tests call it to see where things are.
void layOutInterface(const std::vector<SceneObject*>& roots, Vec2 screenSize);

// The rectangle of an interface object as of the last layout pass: its RectTransform's, or, for an
// object without one, that of its nearest ancestor that has one (the whole screen at the top).
UiRect rectOf(const SceneObject& object);

// Pixels per layout unit of the canvas the object is under, as of the last layout pass.
float interfaceScale(const SceneObject& object);

// Registers the layout types; calling it again does nothing.
void registerLayoutTypes();

}  // namespace ve
