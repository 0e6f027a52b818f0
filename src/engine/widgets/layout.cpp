// The interface layout: rectangles from anchors, canvases and their order, fading groups.

#include <algorithm>
#include <array>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string_view>

#include "engine/world.h"
#include "platform/layout.h"
#include "platform/time.h"
#include "platform/widgets.h"

namespace ve {

namespace {

// Used for a root that is an interface only by its name and has no Canvas to say otherwise. On a
// 1920 by 1080 screen it gives a scale of 1.5.
constexpr Vec2 kDefaultReferenceSize{1280.0f, 720.0f};

// The screen of the last layout pass, for objects that have no rectangle of their own above them.
struct LayoutScreen {
    explicit LayoutScreen(detail::World&) {}
    UiRect screen;
    float defaultScale = 1.0f;  // of a root named "Canvas" that carries no Canvas
};

// The order must follow the enumerators: readName() casts the index to the enum, and inspect()
// uses the enum as an index. "MiddleCenter", for one, is read as value 4. The same holds for the
// font styles below.
constexpr std::array<std::string_view, 9> kAlignmentNames{
    "UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
    "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight",
};
constexpr std::array<std::string_view, 2> kFontStyleNames{"Normal", "Bold"};

// Matches the whole name, case included. A value that is not a string and a name that is not
// listed end in the same error, which lists the known names, and `out` stays unchanged.
template <class E, std::size_t N>
Result<void> readName(E& out, const nlohmann::json& v, const std::array<std::string_view, N>& names) {
    if (v.is_string()) {
        const std::string& name = v.get_ref<const std::string&>();
        for (std::size_t i = 0; i < N; ++i) {
            if (names[i] == name) {
                out = static_cast<E>(i);
                return {};
            }
        }
    }
    std::string known;
    for (std::string_view name : names) known += (known.empty() ? "" : ", ") + std::string(name);
    return makeError("expected one of " + known + ", got " + v.dump());
}

bool isInterfaceRoot(const SceneObject& root) {
    return root.getComponent<Canvas>() != nullptr || root.name() == "Canvas";
}

// Takes the smaller ratio so that the whole reference area fits on the screen. A reference of 1280
// by 720 on a 1920 by 1200 screen gives 1.5 across and about 1.67 down, so the scale is 1.5.
float canvasScale(const Canvas* canvas, Vec2 screen) {
    const Vec2 reference = canvas ? canvas->referenceSize : kDefaultReferenceSize;
    // Written as a negation so that NaN is caught along with zero and negative sizes; none of them
    // may reach the division.
    if (!(reference.x > 0.0f) || !(reference.y > 0.0f)) return 1.0f;
    return std::min(screen.x / reference.x, screen.y / reference.y);
}

// A slider's fill reaches to its value and its handle stands on it, before their rectangles are
// worked out below.
void placeSliderParts(const Slider& slider) {
    // With a slider at a quarter of its range, the fill spans 0 to 0.25 of its parent's width and
    // both handle anchors sit at 0.25. Only the horizontal anchors are overwritten, on each
    // layout; the vertical ones, offsets and sizes stay as they are.
    const float at = slider.normalizedValue();
    if (RectTransform* fill = slider.fillRect.get()) {
        fill->anchorMin.x = 0.0f;
        fill->anchorMax.x = at;
    }
    if (RectTransform* handle = slider.handleRect.get()) handle->anchorMin.x = handle->anchorMax.x = at;
}

}  // namespace

// The rectangle stored by setRect() is not a field, because each layout pass works it out again
// from these five.
void RectTransform::describe(TypeBuilder<RectTransform>& t) {
    t.field("anchorMin", &RectTransform::anchorMin)
        .field("anchorMax", &RectTransform::anchorMax)
        .field("pivot", &RectTransform::pivot)
        .field("offset", &RectTransform::offset)
        .field("size", &RectTransform::size);
}

// The scale is not a field either: layOutInterface() sets it from the screen and the reference
// size.
void Canvas::describe(TypeBuilder<Canvas>& t) {
    t.field("referenceSize", &Canvas::referenceSize)
        .field("sortOrder", &Canvas::sortOrder)
        .field("backdrop", &Canvas::backdrop);
}

void RowLayout::describe(TypeBuilder<RowLayout>& t) {
    t.field("spacing", &RowLayout::spacing).field("padding", &RowLayout::padding);
}

void CanvasGroup::describe(TypeBuilder<CanvasGroup>& t) {
    t.field("alpha", &CanvasGroup::alpha)
        .field("interactable", &CanvasGroup::interactable)
        .field("animator", &CanvasGroup::animator)
        .field("parameter", &CanvasGroup::parameter)
        .field("fadeSeconds", &CanvasGroup::fadeSeconds);
}

// Moves alpha towards 1 while the animator's parameter is true and towards 0 while it is false.
// The chosen animator wins over one on the same object; without either, or without a parameter
// name, alpha is left alone.
void CanvasGroup::update() {
    const Animator* driver = animator ? animator.get() : getComponent<Animator>();
    if (!driver || parameter.empty()) return;
    const float target = driver->getBool(parameter) ? 1.0f : 0.0f;
    // A fade time that is zero, negative, NaN or infinite gives no usable step, so alpha jumps
    // straight to the target.
    if (!(fadeSeconds > 0.0f) || !std::isfinite(fadeSeconds)) {
        alpha = target;
        return;
    }
    // With a fade of 0.5 seconds and a frame of 0.1 seconds the step is 0.2, so a full fade takes
    // five frames. Unscaled time keeps the fade independent of the game's time scale.
    const float step = static_cast<float>(time::unscaledDeltaTime()) / fadeSeconds;
    // The min and max stop alpha at the target, so a long frame cannot carry it past.
    alpha = target > alpha ? std::min(target, alpha + step) : std::max(target, alpha - step);
}

Result<void> FieldCodec<TextAlignment>::read(TextAlignment& out, const nlohmann::json& v, ContentContext&) {
    return readName(out, v, kAlignmentNames);
}
void FieldCodec<TextAlignment>::inspect(const TextAlignment& v, nlohmann::json& out) {
    out = std::string(kAlignmentNames[static_cast<std::size_t>(v)]);
}
Result<void> FieldCodec<FontStyle>::read(FontStyle& out, const nlohmann::json& v, ContentContext&) {
    return readName(out, v, kFontStyleNames);
}
void FieldCodec<FontStyle>::inspect(const FontStyle& v, nlohmann::json& out) {
    out = std::string(kFontStyleNames[static_cast<std::size_t>(v)]);
}

// Anchors are fractions of the parent; size and offset are in reference units and are multiplied
// by the scale. In a 1280 by 720 parent at scale 1, anchors and pivot of 0.5 with a size of 200 by
// 50 and no offset give a rectangle at 540, 335.
UiRect placeRect(const RectTransform& layout, const UiRect& parent, float scale) {
    const float left = parent.x + parent.width * layout.anchorMin.x;
    const float right = parent.x + parent.width * layout.anchorMax.x;
    const float top = parent.y + parent.height * layout.anchorMin.y;
    const float bottom = parent.y + parent.height * layout.anchorMax.y;
    UiRect rect;
    // The size is added to the span between the anchors. With anchors 0 and 1 in a parent 1280
    // wide, a size of -40 gives 1240. A negative result becomes 0.
    rect.width = std::max(0.0f, right - left + layout.size.x * scale);
    rect.height = std::max(0.0f, bottom - top + layout.size.y * scale);
    // The pivot is used twice: here to pick a point between the anchors, and below to pick the
    // point of the rectangle that is laid on it.
    const float pivotX = left + (right - left) * layout.pivot.x + layout.offset.x * scale;
    const float pivotY = top + (bottom - top) * layout.pivot.y + layout.offset.y * scale;
    rect.x = pivotX - rect.width * layout.pivot.x;
    rect.y = pivotY - rect.height * layout.pivot.y;
    return rect;
}

// Roots with a lower sortOrder come first, and a root without a Canvas counts as 0. The sort is
// stable, so roots with equal order keep the order they were given in.
std::vector<SceneObject*> interfaceRoots(const std::vector<SceneObject*>& roots) {
    std::vector<SceneObject*> found;
    for (SceneObject* root : roots) {
        if (isInterfaceRoot(*root)) found.push_back(root);
    }
    std::stable_sort(found.begin(), found.end(), [](const SceneObject* a, const SceneObject* b) {
        const Canvas* ca = a->getComponent<Canvas>();
        const Canvas* cb = b->getComponent<Canvas>();
        return (ca ? ca->sortOrder : 0) < (cb ? cb->sortOrder : 0);
    });
    return found;
}

namespace {

// Declared ahead because layOutRow() and layOutTree() call each other. The default for `slot`
// belongs here only; the definition may not repeat it.
void layOutTree(const SceneObject& object, const UiRect& parent, float scale, const UiRect* slot = nullptr);

// The slots of a row's active children, side by side.
void layOutRow(const SceneObject& object, const RowLayout& row, const UiRect& rect, float scale) {
    std::vector<const SceneObject*> placed;
    for (const SceneObject* child : object.children()) {
        if (child->activeSelf()) placed.push_back(child);
    }
    const float gap = row.spacing * scale;
    const float inner = rect.width - 2.0f * row.padding.x * scale;
    const float count = static_cast<float>(placed.size());
    // A row 360 wide with padding 10, spacing 20 and three active children at scale 1 has 340
    // inside; less two gaps of 20, that leaves 100 for each child. The slots then start 10, 130
    // and 250 from the left edge. An empty row must not reach the division.
    const float width = placed.empty() ? 0.0f : std::max(0.0f, (inner - gap * (count - 1.0f)) / count);
    UiRect slot{rect.x + row.padding.x * scale, rect.y + row.padding.y * scale, width,
                std::max(0.0f, rect.height - 2.0f * row.padding.y * scale)};
    for (const SceneObject* child : object.children()) {
        // Inactive children take no slot and do not move the next one, but they are still laid
        // out, against the whole row, so their rectangles are kept up to date.
        if (!child->activeSelf()) {
            layOutTree(*child, rect, scale);
            continue;
        }
        layOutTree(*child, rect, scale, &slot);
        slot.x += width + gap;
    }
}

// `slot`, when given, is where a row put the object, in place of its own rectangle.
void layOutTree(const SceneObject& object, const UiRect& parent, float scale, const UiRect* slot) {
    // An object without a RectTransform passes this rectangle on to its children unchanged.
    UiRect rect = slot ? *slot : parent;
    if (const Slider* slider = object.getComponent<Slider>()) placeSliderParts(*slider);
    if (auto* layout = object.getComponent<RectTransform>()) {
        if (!slot) rect = placeRect(*layout, parent, scale);
        layout->setRect(rect);
    }
    // A disabled RowLayout is passed over, and the children are placed by their own anchors. An
    // enabled one visits all children itself, hence the return.
    if (const RowLayout* row = object.getComponent<RowLayout>(); row && row->enabled()) {
        layOutRow(object, *row, rect, scale);
        return;
    }
    for (const SceneObject* child : object.children()) layOutTree(*child, rect, scale);
}

}  // namespace

// Writes the results into the components: rectangles into each RectTransform and the scale into
// each root Canvas. rectOf() and interfaceScale() read them later, so they answer for the latest
// pass and not for changes made since.
void layOutInterface(const std::vector<SceneObject*>& roots, Vec2 screenSize) {
    const UiRect screen{0.0f, 0.0f, screenSize.x, screenSize.y};
    if (detail::World::exists()) {
        // Kept with the world for objects that find no RectTransform or Canvas above them.
        LayoutScreen& last = detail::World::current().extension<LayoutScreen>();
        last.screen = screen;
        last.defaultScale = canvasScale(nullptr, screenSize);
    }
    for (SceneObject* root : roots) {
        if (!isInterfaceRoot(*root)) continue;
        Canvas* canvas = root->getComponent<Canvas>();
        const float scale = canvasScale(canvas, screenSize);
        if (canvas) canvas->setScale(scale);
        // The root is the screen, whatever rectangle it was given.
        if (auto* layout = root->getComponent<RectTransform>()) layout->setRect(screen);
        for (const SceneObject* child : root->children()) layOutTree(*child, screen, scale);
    }
}

// Starts at the object itself and climbs to the nearest RectTransform. If there is none, the
// screen of the last layout pass stands in; without a world the result is an empty rectangle.
UiRect rectOf(const SceneObject& object) {
    for (const SceneObject* o = &object; o; o = o->parent()) {
        if (const auto* layout = o->getComponent<RectTransform>()) return layout->rect();
    }
    if (!detail::World::exists()) return {};
    return detail::World::current().extension<LayoutScreen>().screen;
}

// Only a Canvas on the topmost object counts, as in layOutInterface(); one further down is not
// looked at. Without a world the scale is 1.
float interfaceScale(const SceneObject& object) {
    const SceneObject* root = &object;
    while (root->parent()) root = root->parent();
    if (const auto* canvas = root->getComponent<Canvas>()) return canvas->scale();
    if (!detail::World::exists()) return 1.0f;
    return detail::World::current().extension<LayoutScreen>().defaultScale;
}

void registerLayoutTypes() {
    types().add<RectTransform>("ve::RectTransform");
    types().add<Canvas>("ve::Canvas");
    types().add<CanvasGroup>("ve::CanvasGroup");
    types().add<RowLayout>("ve::RowLayout");
}

}  // namespace ve
