/*
 * Walks the interface roots depth first and turns what it meets into the two lists of a UiFrame:
 * things to draw and rectangles that take presses. A parent is added before its children, so the
 * order of both lists is the stacking order, and targetAt searches from the back to find what lies
 * on top. Fading, press blocking and scale travel down the walk in an Inherited passed by value,
 * so one branch cannot affect its siblings. Rectangles are read from ve::rectOf as they stand, so
 * the layout must be up to date before collectInterface runs.
 */
#include "desktop/interface_view.h"

#include "engine/world.h"
#include "platform/focus.h"
#include "platform/image.h"
#include "platform/render.h"

#include <algorithm>

namespace veltra_desktop {

namespace {

using ve::Color;
using ve::SceneObject;

// A fraction of the way to white: a channel at 0.5 becomes 0.5 + 0.5 * 0.22 = 0.61.
constexpr float kHoverLighten = 0.22f;
constexpr float kHeldDarken = 0.78f;
constexpr float kDisabledGrey = 0.55f;
constexpr float kDisabledAlpha = 0.6f;

Color withAlpha(Color c, float alpha) {
    c.a *= alpha;
    return c;
}

// What a walk down the tree carries: the fading of the groups above and whether they take presses.
struct Inherited {
    float alpha = 1.0f;
    bool interactable = true;
    // Set once per root and unchanged on the way down; it sizes text, padding and the focus ring,
    // while rectangles are used as laid out.
    float scale = 1.0f;
};

// A group whose animator's parameter is off is hidden or fading out: it takes no presses.
bool groupTakesPresses(const ve::CanvasGroup& group) {
    if (!group.interactable) return false;
    // An animator set on the group wins over one on the same object. With no animator, or no
    // parameter name, the interactable flag alone decides.
    const ve::Animator* driver = group.animator ? group.animator.get() : group.getComponent<ve::Animator>();
    if (driver && !group.parameter.empty() && !driver->getBool(group.parameter)) return false;
    return true;
}

// The keyboard focus: a bright ring that reads on the dark panels and on the map alike.
constexpr Color kFocusColour{1.0f, 0.82f, 0.2f, 1.0f};
constexpr float kFocusWidth = 3.0f;
constexpr float kFocusGap = 3.0f;

// Where a dragged slider runs from its minimum to its maximum: the span its handle's centre
// travels, when the handle stands inside the slider, so the handle stays under the pointer; else
// the slider's own rectangle.
ve::UiRect sliderTravel(const SceneObject& sliderObject, const ve::Slider& slider) {
    // The span is the handle's direct parent, accepted when it is the slider or lies below it; the
    // loop climbs from that parent to check. Without a handle there is nothing to climb and the
    // slider's rectangle is returned.
    const ve::RectTransform* handle = slider.handleRect.get();
    const SceneObject* area = handle ? handle->object().parent() : nullptr;
    for (const SceneObject* o = area; o; o = o->parent()) {
        if (o == &sliderObject) return ve::rectOf(*area);
    }
    return ve::rectOf(sliderObject);
}

class Collector {
public:
    // The focused button is looked up once for the whole walk, and only when a World exists;
    // without one there is no ring.
    Collector(UiFrame& out, const PointerLook& look)
        : out_(out), look_(look), focused_(ve::detail::World::exists() ? ve::focus::focused() : nullptr) {}

    void visit(const SceneObject& object, Inherited inherited) {
        if (!object.activeSelf()) return;
        if (const auto* group = object.getComponent<ve::CanvasGroup>(); group && group->enabled()) {
            inherited.alpha *= std::clamp(group->alpha, 0.0f, 1.0f);
            inherited.interactable = inherited.interactable && groupTakesPresses(*group);
        }
        // A fully faded branch leaves neither draws nor targets, so a press there reaches what
        // lies behind it.
        if (inherited.alpha <= 0.0f) return;
        const ve::UiRect rect = ve::rectOf(object);
        addGraphics(object, rect, inherited);
        addTarget(object, rect, inherited);
        for (const SceneObject* child : object.children()) visit(*child, inherited);
        if (focused_ && object.getComponent<ve::Button>() == focused_) addFocusOutline(rect, inherited);
    }

private:
    Color buttonTint(const ve::Button& button, Color c) const {
        if (!button.colorTint) return c;
        // The order ranks the states: disabled beats held, and held beats hovered, so a pressed
        // button under the pointer darkens.
        if (!button.enabled() || !button.interactable()) return disabledTint(c);
        if (look_.held && look_.held.get() == &button) return heldTint(c);
        if (look_.hovered && look_.hovered.get() == &button) return hoveredTint(c);
        return c;
    }

    // A ring in the accent colour just outside the button, over its caption and icons.
    void addFocusOutline(const ve::UiRect& r, const Inherited& inherited) {
        const float gap = kFocusGap * inherited.scale;
        // At least 2 pixels wide at small scales: at 0.5 the width would be 1.5 and becomes 2,
        // while the gap shrinks to 1.5.
        const float w = std::max(2.0f, kFocusWidth * inherited.scale);
        const ve::UiRect outer{r.x - gap - w, r.y - gap - w, r.width + 2.0f * (gap + w), r.height + 2.0f * (gap + w)};
        // The upright sides are shortened by the width at both ends. Overlapping corners would be
        // blended twice and look more solid than the rest while the ring is faded.
        const ve::UiRect sides[] = {
            {outer.x, outer.y, outer.width, w},
            {outer.x, outer.bottom() - w, outer.width, w},
            {outer.x, outer.y + w, w, outer.height - 2.0f * w},
            {outer.right() - w, outer.y + w, w, outer.height - 2.0f * w},
        };
        for (const ve::UiRect& side : sides) {
            UiDraw draw;
            draw.kind = UiDraw::Kind::Fill;
            draw.rect = side;
            draw.colour = withAlpha(kFocusColour, inherited.alpha);
            out_.draws.push_back(std::move(draw));
        }
    }

    // The order of the blocks is the layering within one object: image, raw image, materials,
    // minimap, text, caret.
    void addGraphics(const SceneObject& object, const ve::UiRect& rect, const Inherited& inherited) {
        const auto* button = object.getComponent<ve::Button>();
        if (const auto* image = object.getComponent<ve::Image>(); image && image->enabled()) {
            UiDraw draw;
            // An image with no texture to show becomes a plain box in its colour;
            // MapPreviews::addTo looks for such a Fill to find a card's face.
            draw.kind = image->sprite() && image->sprite()->texture() ? UiDraw::Kind::Sprite : UiDraw::Kind::Fill;
            draw.rect = rect;
            draw.colour = withAlpha(button ? buttonTint(*button, image->color()) : image->color(), inherited.alpha);
            draw.sprite = image->sprite();
            out_.draws.push_back(std::move(draw));
        }
        if (const auto* raw = object.getComponent<ve::RawImage>(); raw && raw->enabled() && raw->texture()) {
            UiDraw draw;
            draw.kind = UiDraw::Kind::Picture;
            draw.rect = rect;
            draw.colour = withAlpha(raw->color(), inherited.alpha);
            draw.texture = raw->texture();
            out_.draws.push_back(std::move(draw));
        }
        if (const auto* renderer = object.getComponent<ve::Renderer>(); renderer && renderer->enabled()) {
            addMaterials(*renderer, rect, inherited);
        }
        if (auto* minimap = object.getComponent<ve::Minimap>(); minimap && minimap->enabled()) {
            UiDraw draw;
            draw.kind = UiDraw::Kind::Minimap;
            draw.rect = rect;
            draw.colour = withAlpha(Color{}, inherited.alpha);
            draw.extentMin = {minimap->extentMin().x, minimap->extentMin().z};
            draw.extentMax = {minimap->extentMax().x, minimap->extentMax().z};
            if (const SceneObject* target = minimap->target()) {
                draw.hasMarker = true;
                draw.marker = {target->position().x, target->position().z};
                draw.markerHeading = minimap->markerHeading();
            }
            draw.marks = minimap->marks();
            draw.waypoint = minimap->waypoint();
            out_.draws.push_back(std::move(draw));
        }
        if (const auto* text = object.getComponent<ve::Text>(); text && text->enabled() && !text->text().empty()) {
            out_.draws.push_back(textDraw(UiDraw::Kind::Text, *text, rect, inherited));
        }
        // The caret does not depend on the text being non-empty, so an empty focused field still
        // shows one. It uses the rectangle of the text's object, not the field's.
        if (const auto* field = object.getComponent<ve::InputField>(); field && field->isFocused()) {
            if (const ve::Text* shown = field->textComponent()) {
                out_.draws.push_back(textDraw(UiDraw::Kind::Caret, *shown, ve::rectOf(shown->object()), inherited));
            }
        }
    }

    // A picture of a vehicle in the interface shows what the map shows: the first material paints
    // the whole rectangle (its livery untinted, else its colour), the others lay their pictures over
    // its middle.
    void addMaterials(const ve::Renderer& renderer, const ve::UiRect& rect, const Inherited& inherited) {
        constexpr float kOverlay = 0.6f;
        const auto& materials = renderer.materials();
        for (std::size_t i = 0; i < materials.size(); ++i) {
            // An empty slot keeps its index: with slot 0 empty, slot 1 is still laid over the
            // middle, not the whole.
            if (!materials[i]) continue;
            const auto texture = materials[i]->mainTexture();
            if (i > 0 && !texture) continue;
            UiDraw draw;
            draw.kind = texture ? UiDraw::Kind::Picture : UiDraw::Kind::Fill;
            draw.texture = texture;
            draw.colour = withAlpha(texture ? Color{1.0f, 1.0f, 1.0f, 1.0f} : materials[i]->color(), inherited.alpha);
            draw.rect = rect;
            if (i > 0) {
                // A 100 by 50 rectangle at the origin gives an overlay of 60 by 30 at (20, 10).
                draw.rect = {rect.x + rect.width * (1.0f - kOverlay) / 2.0f, rect.y + rect.height * (1.0f - kOverlay) / 2.0f,
                             rect.width * kOverlay, rect.height * kOverlay};
            }
            out_.draws.push_back(std::move(draw));
        }
    }

    static UiDraw textDraw(UiDraw::Kind kind, const ve::Text& text, const ve::UiRect& rect, const Inherited& inherited) {
        UiDraw draw;
        draw.kind = kind;
        const float padX = std::max(0.0f, text.padding.x * inherited.scale);
        const float padY = std::max(0.0f, text.padding.y * inherited.scale);
        // Padding wider than the box gives a zero size, not a negative one: width 10 with 8 on
        // both sides would be -6 and becomes 0.
        draw.rect = {rect.x + padX, rect.y + padY, std::max(0.0f, rect.width - 2.0f * padX),
                     std::max(0.0f, rect.height - 2.0f * padY)};
        draw.colour = withAlpha(text.color(), inherited.alpha);
        draw.text = text.text();
        draw.fontPixels = static_cast<float>(text.fontSize) * inherited.scale;
        draw.alignment = text.alignment;
        draw.style = text.fontStyle;
        return draw;
    }

    void addTarget(const SceneObject& object, const ve::UiRect& rect, const Inherited& inherited) {
        // With no target added, the press goes to whatever target lies below.
        if (!inherited.interactable) return;
        const bool image = object.getComponent<ve::Image>() || object.getComponent<ve::RawImage>();
        const bool widget = object.getComponent<ve::Button>() || object.getComponent<ve::InputField>();
        // Text alone makes no target, so a press on a caption lands on the image or widget behind
        // it.
        if (!image && !widget) return;
        UiTarget target;
        target.rect = rect;
        // The nearest handler at or above the object takes the press, the way a caption or an
        // icon on a button belongs to the button; a disabled one hands it on.
        for (const SceneObject* o = &object; o; o = o->parent()) {
            if (auto* button = o->getComponent<ve::Button>(); button && button->enabled()) {
                target.button = button;
                // An enabled button that is not interactable still claims the press and ends the
                // search, but its slider cannot be dragged.
                if (auto* slider = o->getComponent<ve::Slider>(); slider && button->interactable()) {
                    target.slider = slider;
                    target.track = sliderTravel(*o, *slider);
                }
                break;
            }
            if (auto* field = o->getComponent<ve::InputField>(); field && field->enabled()) {
                target.field = field;
                break;
            }
        }
        out_.targets.push_back(std::move(target));
    }

    UiFrame& out_;
    const PointerLook& look_;
    const ve::Button* focused_;
};

// Goes depth first through active objects. The result is shared by the whole recursion and by the
// roots, so the first focused field ends the search.
void findFocused(SceneObject& object, ve::InputField*& found) {
    if (found || !object.activeSelf()) return;
    if (auto* field = object.getComponent<ve::InputField>(); field && field->isFocused()) {
        found = field;
        return;
    }
    for (SceneObject* child : object.children()) findFocused(*child, found);
}

}  // namespace

Color hoveredTint(Color c) {
    return {c.r + (1.0f - c.r) * kHoverLighten, c.g + (1.0f - c.g) * kHoverLighten,
            c.b + (1.0f - c.b) * kHoverLighten, c.a};
}

Color heldTint(Color c) { return {c.r * kHeldDarken, c.g * kHeldDarken, c.b * kHeldDarken, c.a}; }

// For (0.9, 0.3, 0.3) the mean is 0.5, so red falls to 0.68, the others rise to 0.41, and alpha is
// multiplied by 0.6.
Color disabledTint(Color c) {
    const float grey = (c.r + c.g + c.b) / 3.0f;
    auto toGrey = [&](float v) { return v + (grey - v) * kDisabledGrey; };
    return {toGrey(c.r), toGrey(c.g), toGrey(c.b), c.a * kDisabledAlpha};
}

UiFrame collectInterface(const std::vector<SceneObject*>& roots, const PointerLook& look) {
    UiFrame frame;
    Collector collector(frame, look);
    for (const SceneObject* root : ve::interfaceRoots(roots)) {
        Inherited top;
        top.scale = ve::interfaceScale(*root);
        collector.visit(*root, top);
    }
    return frame;
}

const UiTarget* targetAt(const UiFrame& frame, ve::Vec2 point) {
    // The pointer returned leads into the frame's own list and is good only while that list is
    // unchanged.
    for (auto it = frame.targets.rbegin(); it != frame.targets.rend(); ++it) {
        if (it->rect.contains(point)) return &*it;
    }
    return nullptr;
}

ve::InputField* focusedField(const std::vector<SceneObject*>& roots) {
    ve::InputField* found = nullptr;
    for (SceneObject* root : roots) findFocused(*root, found);
    return found;
}

}  // namespace veltra_desktop
