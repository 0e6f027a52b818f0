// The front end's drawing phase: the map's shapes, then the interface at its laid-out rectangles.
#include "desktop/frontend.h"

#include "engine/content/content.h"
#include "engine/content/store.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "desktop/guide_view.h"
#include "platform/audio.h"
#include "platform/input.h"

namespace veltra_desktop {

namespace {

using ve::Rgba8;
using ve::Vec2;

constexpr Rgba8 kMinimapGround{34, 52, 40, 235};
constexpr Rgba8 kMinimapEdge{220, 226, 232, 200};
constexpr Rgba8 kWaypointLabelPanel{20, 22, 28, 200};
constexpr Rgba8 kMinimapMarker{255, 214, 10, 255};
constexpr Rgba8 kMinimapMarkerEdge{40, 30, 0, 255};
// A floor for the radius in pixels, so that a small circle still shows at the minimap's scale.
constexpr float kMinCirclePixels = 2.5f;
constexpr float kMarkerPixels = 7.0f;
constexpr float kCaretWidth = 2.0f;
// Lit for the first half of each period, counted from the last change of the text or the field.
constexpr double kCaretBlinkSeconds = 1.0;
// Below this a text that does not fit its box is left to overflow: smaller would not be read.
constexpr int kSmallestTextPixels = 10;
// The pointer coming onto a button that can be pressed.
constexpr std::string_view kHoverSound = "Sounds/Hover.wav";

SDL_Color sdlColour(Rgba8 c) { return {c.r, c.g, c.b, c.a}; }

// Clamped before scaling, so a colour beyond 0 to 1 saturates instead of wrapping round in the
// byte; 0.5 gives 128.
Uint8 channel(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

Rgba8 rgba8(ve::Color c) { return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)}; }

void setColour(SDL_Renderer* renderer, Rgba8 c) { SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a); }

SDL_FRect sdlRect(const ve::UiRect& r) { return {r.x, r.y, r.width, r.height}; }

// Whole pixels covering the rectangle as a software renderer fills it, so an edge lands where a
// test (or a player) expects it.
SDL_Rect pixelRect(const ve::UiRect& r) {
    // The edges are rounded, not the size, so rectangles that share an edge meet without a gap or
    // an overlap. With x 10.4 and width 10.4 the right edge 20.8 becomes 21, the width is 11, and
    // a neighbour starting at 20.8 also begins at 21.
    const int x0 = static_cast<int>(std::lround(r.x));
    const int y0 = static_cast<int>(std::lround(r.y));
    const int x1 = static_cast<int>(std::lround(r.right()));
    const int y1 = static_cast<int>(std::lround(r.bottom()));
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// A triangle fan over a convex outline.
void fillConvex(SDL_Renderer* renderer, const std::vector<SDL_FPoint>& points, Rgba8 colour) {
    if (points.size() < 3) return;
    std::vector<SDL_Vertex> vertices;
    vertices.reserve(points.size());
    for (const SDL_FPoint& p : points) vertices.push_back({p, sdlColour(colour), {0.0f, 0.0f}});
    std::vector<int> indices;
    // A fan of n points has n - 2 triangles, each starting at point 0: four corners give 0,1,2 and
    // 0,2,3. This fills the outline rightly only when it is convex.
    indices.reserve((points.size() - 2) * 3);
    for (int i = 1; i + 1 < static_cast<int>(points.size()); ++i) {
        indices.insert(indices.end(), {0, i, i + 1});
    }
    SDL_RenderGeometry(renderer, nullptr, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                       static_cast<int>(indices.size()));
}

// Takes the points by value because it appends the first one again to close the line; a caller
// that is done with its list can move it in.
void strokeClosed(SDL_Renderer* renderer, std::vector<SDL_FPoint> points, Rgba8 colour) {
    if (points.size() < 2) return;
    points.push_back(points.front());
    setColour(renderer, colour);
    SDL_RenderDrawLinesF(renderer, points.data(), static_cast<int>(points.size()));
}

// Enough segments that a circle looks round at its size, and no more.
std::vector<SDL_FPoint> circlePoints(Vec2 center, float radius) {
    // About one segment per pixel of radius: a radius of 5 gives 12 segments, 30 gives 30 and 100
    // gives 48.
    const int segments = std::clamp(static_cast<int>(radius), 12, 48);
    std::vector<SDL_FPoint> points;
    points.reserve(static_cast<std::size_t>(segments));
    for (int i = 0; i < segments; ++i) {
        const float angle = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(segments);
        points.push_back({center.x + radius * std::cos(angle), center.y + radius * std::sin(angle)});
    }
    return points;
}

// The clip rectangle of a renderer, restored when the scope ends.
class ClipScope {
public:
    ClipScope(SDL_Renderer* renderer, const SDL_Rect& clip) : renderer_(renderer) {
        // Whether clipping was on is kept apart from the rectangle, because the rectangle alone
        // does not tell "no clip" from an empty one. The destructor passes null to turn clipping
        // off again.
        had_ = SDL_RenderIsClipEnabled(renderer) == SDL_TRUE;
        SDL_RenderGetClipRect(renderer, &previous_);
        SDL_RenderSetClipRect(renderer, &clip);
    }
    ~ClipScope() { SDL_RenderSetClipRect(renderer_, had_ ? &previous_ : nullptr); }
    ClipScope(const ClipScope&) = delete;
    ClipScope& operator=(const ClipScope&) = delete;

private:
    SDL_Renderer* renderer_;
    SDL_Rect previous_{};
    bool had_ = false;
};

// The map's own shapes that mean something at a glance on a small map: roads, buildings and the
// places to drive to.
bool onMinimap(const Shape& shape) {
    return shape.layer == Shape::Layer::Road || shape.layer == Shape::Layer::Solid ||
           shape.layer == Shape::Layer::Trigger;
}

}  // namespace

// Collects the frame first and decides afterwards whether to paint it, so the layout, the camera
// and the hover sound go on even when the picture is left as it was. When the renderer has no size
// nothing is collected, and shown_ still describes the last collected frame.
void Frontend::draw() {
    int width = 0;
    int height = 0;
    drew_ = false;
    if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0 || width <= 0 || height <= 0) return;
    // Moved out before collectFrame fills shown_ anew; the two are compared below.
    Shown before = std::move(shown_);
    collectFrame(width, height);
    adCard_.update(world_.unscaledDeltaTime());
    if (adCard_.visible()) {
        // The card covers the game: its keys are the card's (the pad's buttons arrive as keys).
        AdCard::Keys keys;
        keys.back = world_.keyDown(ve::Key::Escape);
        keys.confirm = world_.keyDown(ve::Key::Return) || world_.keyDown(ve::Key::Space) ||
                       world_.padDown(ve::PadButton::A);
        // Right counts 1 and left -1, so both in the same frame cancel out.
        keys.stars = (world_.keyDown(ve::Key::Right) ? 1 : 0) - (world_.keyDown(ve::Key::Left) ? 1 : 0);
        adCard_.keys(keys);
    }
    // The card is not part of Shown, so its signature is compared here; without this a change on
    // the card alone would not be painted when unchanged frames are skipped.
    if (std::string card = adCard_.signature(); card != adCardShown_) {
        adCardShown_ = std::move(card);
        mustRedraw_ = true;
    }
    // Must come after collectFrame, since it looks for the caret in ui_, and before the skip test,
    // since it may ask for a redraw.
    blinkCaret();
    if (map_->playing()) mustRedraw_ = true;
    if (skipUnchanged_ && !mustRedraw_ && shown_ == before) {
        // Nothing new to show, so the texts drawn last time are still in use.
        return;
    }
    mustRedraw_ = false;
    drew_ = true;
    // Set again for each painted frame, because panels and minimap colours are translucent and
    // would replace what is under them without blending.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_RenderSetClipRect(renderer_, nullptr);
    // Painted from back to front: the map, the waypoint pointer, the interface in list order, and
    // the card over them.
    drawMap();
    drawWaypoint();
    for (const UiDraw& item : ui_.draws) drawUi(item);
    SDL_RenderSetClipRect(renderer_, nullptr);
    adCard_.draw(renderer_, fonts_, width, height);
    // Only after a painted frame, when the used flags tell what was really drawn. Run after a
    // skipped frame, it would throw out textures that are still needed.
    dropUnused();
}

// Gathers what the frame shows, in an order that matters: the layout gives the objects their
// rectangles before the interface is collected from them, and shown_ is filled once the draw list
// is complete. The map and the previews are made on the first frame and then kept.
void Frontend::collectFrame(int width, int height) {
    const std::vector<ve::SceneObject*>& roots = world_.roots();
    const ViewRect view{0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)};
    ve::layOutInterface(roots, {view.width, view.height});
    shapes_ = collectShapes(roots);
    if (!map_) map_ = std::make_unique<MapView>(renderer_, ve::content::store(world_).directory());
    camera_ = map_->frame(roots, shapes_, view, static_cast<float>(world_.unscaledDeltaTime()));
    PointerLook look;
    // ui_ still holds the previous frame's interface here, because the new one needs to know the
    // hovered button before it can be built. A button that moves is therefore found at its old
    // place for one frame.
    if (const UiTarget* under = targetAt(ui_, pointer_)) look.hovered = under->button;
    look.held = held_;
    ui_ = collectInterface(roots, look);
    if (!previews_) previews_ = std::make_unique<MapPreviews>(ve::content::store(world_).directory());
    // The previews get ui_ before its draws are copied into shown_, so what they add counts when
    // the frame is compared with the last one.
    previews_->addTo(roots, ui_);
    shown_ = Shown{width, height, camera_, shapes_, ui_.draws};
    hoverSound(look.hovered);
}

void Frontend::hoverSound(const ve::Ref<ve::Button>& under) {
    // Acts only when the button under the pointer changes. Leaving to an empty spot stores null,
    // so coming back ticks again, while a button that becomes pressable under a resting pointer
    // stays silent.
    if (under.get() == hovered_.get()) return;
    hovered_ = under;
    if (const ve::Button* button = under.get(); button && button->interactable()) ve::audio::play(kHoverSound);
}

void Frontend::drawMap() { map_->draw(world_.roots(), camera_); }

// Draws one shape through the given camera, as the minimap does with its own small one: the fill
// or texture first, then the overlays, and the outline over them.
void Frontend::drawShape(const Shape& shape, const Camera& camera) {
    std::vector<SDL_FPoint> points;
    if (shape.circle) {
        const Vec2 center = camera.toScreen(shape.center);
        points = circlePoints(center, std::max(kMinCirclePixels, shape.radius * camera.pixelsPerUnit()));
    } else {
        points.reserve(shape.points.size());
        for (const Vec2& p : shape.points) {
            const Vec2 s = camera.toScreen(p);
            points.push_back({s.x, s.y});
        }
    }
    // A circle has at least 12 points, so only a four-cornered outline gets a texture here. Its
    // fill colour then serves as the tint.
    if (shape.texture && points.size() == 4) {
        drawTexturedQuad(points, shape.texture, shape.fill);
    } else {
        fillConvex(renderer_, points, shape.fill);
    }
    // Overlays need exactly four corners, because shrunk divides by four to find the middle and
    // the quad has four texture coordinates.
    if (points.size() == 4) {
        for (const Shape::Overlay& overlay : shape.overlays) drawTexturedQuad(shrunk(points), overlay.texture, overlay.tint);
    }
    // An outline in the colour of the fill adds nothing and is left out. The points are moved away
    // here, so this has to stay their last use.
    if (!(shape.outline == shape.fill)) strokeClosed(renderer_, std::move(points), shape.outline);
}

// A box outline runs rear-left, rear-right, front-right, front-left: the picture's top goes to the
// front, as a livery painted on a bus seen from above.
void Frontend::drawTexturedQuad(const std::vector<SDL_FPoint>& corners, const std::shared_ptr<ve::Texture>& texture,
                                Rgba8 tint) {
    // Without a texture, or when the upload failed, the quad is filled with the plain tint, so the
    // shape still shows.
    SDL_Texture* uploaded = texture ? picture(texture) : nullptr;
    if (!uploaded) {
        fillConvex(renderer_, corners, tint);
        return;
    }
    static constexpr std::array<SDL_FPoint, 4> kCornerUv{{{0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}, {0.0f, 0.0f}}};
    std::array<SDL_Vertex, 4> vertices{};
    // The tint travels in the vertices: SDL_RenderGeometry ignores the texture's own colour
    // modulation, so a tint that drawPicture left on the same cached texture has no effect here.
    for (std::size_t i = 0; i < 4; ++i) vertices[i] = {corners[i], sdlColour(tint), kCornerUv[i]};
    static constexpr std::array<int, 6> kIndices{0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer_, uploaded, vertices.data(), 4, kIndices.data(), 6);
}

// The middle of a box outline, where a sticker sits on a body.
std::vector<SDL_FPoint> Frontend::shrunk(const std::vector<SDL_FPoint>& corners) {
    // Each corner is pulled towards the mean of the four: one 10 pixels from the middle ends up 6
    // pixels from it.
    constexpr float kSticker = 0.6f;
    SDL_FPoint center{0.0f, 0.0f};
    for (const SDL_FPoint& p : corners) center = {center.x + p.x / 4.0f, center.y + p.y / 4.0f};
    std::vector<SDL_FPoint> inner;
    inner.reserve(corners.size());
    for (const SDL_FPoint& p : corners) {
        inner.push_back({center.x + (p.x - center.x) * kSticker, center.y + (p.y - center.y) * kSticker});
    }
    return inner;
}

// Paints one item of the interface list. A Sprite item has to carry a sprite with a texture, and a
// Picture item a texture, since both are dereferenced here.
void Frontend::drawUi(const UiDraw& item) {
    switch (item.kind) {
        case UiDraw::Kind::Fill: {
            const SDL_Rect rect = pixelRect(item.rect);
            setColour(renderer_, rgba8(item.colour));
            SDL_RenderFillRect(renderer_, &rect);
            return;
        }
        case UiDraw::Kind::Sprite: {
            const ve::PixelRect part = item.sprite->rect();
            drawPicture(*item.sprite->texture(), item.sprite->texture(), &part, item.rect, item.colour);
            return;
        }
        case UiDraw::Kind::Picture: drawPicture(*item.texture, item.texture, nullptr, item.rect, item.colour); return;
        case UiDraw::Kind::Text: drawText(item); return;
        case UiDraw::Kind::Caret:
            if (caretLit_) drawCaret(item);
            return;
        case UiDraw::Kind::Minimap: drawMinimap(item); return;
    }
}

void Frontend::drawPicture(const ve::Texture& texture, const std::shared_ptr<ve::Texture>& owner,
                           const ve::PixelRect* part, const ve::UiRect& rect, ve::Color colour) {
    if (texture.empty()) return;
    // The cache is keyed by the shared owner, not by the plain reference, because it needs a weak
    // pointer to notice when the texture has gone.
    SDL_Texture* uploaded = picture(owner);
    if (!uploaded) return;
    const Rgba8 tint = rgba8(colour);
    // Set before each copy, because the cached texture is shared: another item showing the same
    // picture may have left its own tint on it.
    SDL_SetTextureColorMod(uploaded, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(uploaded, tint.a);
    const SDL_FRect where = sdlRect(rect);
    if (part) {
        const SDL_Rect source{part->x, part->y, part->width, part->height};
        SDL_RenderCopyF(renderer_, uploaded, &source, &where);
    } else {
        SDL_RenderCopyF(renderer_, uploaded, nullptr, &where);
    }
}

SDL_Texture* Frontend::picture(const std::shared_ptr<ve::Texture>& texture) {
    // Returns the uploaded copy of a texture, making it on first use. The pixels are uploaded
    // once, so changes made to them later do not show while the entry lives. A failed upload is
    // also kept, as null, and is not tried again as long as the picture stays in use.
    auto [it, made] = pictures_.try_emplace(texture.get());
    CachedPicture& cached = it->second;
    // A texture freed and another made at its address is a new picture.
    if (!made && cached.source.expired()) {
        if (cached.texture) SDL_DestroyTexture(cached.texture);
        cached = CachedPicture{};
        made = true;
    }
    cached.used = true;
    if (!made) return cached.texture;
    cached.source = texture;
    cached.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, texture->width(),
                                       texture->height());
    if (!cached.texture) return nullptr;
    // The last argument is the length of a row in bytes, four for each RGBA pixel.
    SDL_UpdateTexture(cached.texture, nullptr, texture->pixels().data(), texture->width() * 4);
    SDL_SetTextureBlendMode(cached.texture, SDL_BLENDMODE_BLEND);
    return cached.texture;
}

// A text that does not fit its box is drawn smaller until it does, rather than spilling over what
// lies beside or below it: a long word is measured against the width, wrapped lines against the
// height (a single line may stand a little taller than its box, as a caption in a thin bar does).
const Frontend::CachedText* Frontend::fittedText(const std::string& t, int pixels, bool bold, const ve::UiRect& box,
                                                 int horizontal) {
    // At least 1, because a wrap width of 0 means a single line to text().
    const int boxWidth = std::max(1, static_cast<int>(box.width));
    const CachedText* cached = nullptr;
    // Each step takes seven eighths of the size, rounded down, and stops at the smallest: 16, 14,
    // 12, 10. Each size tried goes through text() and is marked as used, so the larger attempts
    // stay cached too and are not rendered again on each painted frame.
    for (int size = pixels;; size = std::max(kSmallestTextPixels, size * 7 / 8)) {
        TTF_Font* font = fonts_ ? fonts_->get(size, bold) : nullptr;
        if (!font) return cached;
        int lineWidth = 0;
        int lineHeight = 0;
        TTF_SizeUTF8(font, t.c_str(), &lineWidth, &lineHeight);
        // The measurement takes the text as one line, so a line break has to be looked for
        // separately.
        const bool wraps = lineWidth > boxWidth || t.find('\n') != std::string::npos;
        // Unwrapped text passes alignment 0 whatever its own is, so the same line aligned left and
        // right shares one cached texture; layoutText places it.
        cached = text(t, size, bold, wraps ? boxWidth : 0, wraps ? horizontal : 0);
        if (!cached || !cached->texture || size == kSmallestTextPixels) return cached;
        const bool fitsWidth = cached->width <= boxWidth;
        const bool fitsHeight = cached->height <= std::max(static_cast<int>(box.height), lineHeight);
        if (fitsWidth && fitsHeight) return cached;
    }
}

const Frontend::CachedText* Frontend::layoutText(const UiDraw& item, SDL_FRect& where) {
    if (item.text.empty()) return nullptr;
    const int pixels = static_cast<int>(std::lround(item.fontPixels));
    const int horizontal = ve::horizontalOf(item.alignment);
    const CachedText* cached = fittedText(item.text, pixels, item.style == ve::FontStyle::Bold, item.rect, horizontal);
    if (!cached || !cached->texture) return nullptr;
    const float w = static_cast<float>(cached->width);
    const float h = static_cast<float>(cached->height);
    // The alignment is 0, 1 or 2 for left, centre or right, and half of it is the share of the
    // free space put before the text: a text 60 wide in a box of 100 starts at 0, 20 or 40. The
    // vertical place works the same way. A text larger than its box gives a negative share, so a
    // centred one spills evenly on both sides.
    const float x = item.rect.x + (item.rect.width - w) * static_cast<float>(horizontal) * 0.5f;
    const float y = item.rect.y + (item.rect.height - h) * static_cast<float>(ve::verticalOf(item.alignment)) * 0.5f;
    where = {std::round(x), std::round(y), w, h};
    return cached;
}

void Frontend::drawText(const UiDraw& item) {
    SDL_FRect where;
    const CachedText* cached = layoutText(item, where);
    if (!cached) return;
    const Rgba8 tint = rgba8(item.colour);
    // The texture is white and may serve several items, so the colour is set anew before each
    // copy.
    SDL_SetTextureColorMod(cached->texture, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(cached->texture, tint.a);
    SDL_RenderCopyF(renderer_, cached->texture, nullptr, &where);
}

// Decides whether the caret is lit and asks for a redraw only when that flips. An otherwise idle
// window with a focused field is thus painted about twice a second, not at each frame.
void Frontend::blinkCaret() {
    const auto caret = std::find_if(ui_.draws.begin(), ui_.draws.end(),
                                    [](const UiDraw& d) { return d.kind == UiDraw::Kind::Caret; });
    const double now = world_.unscaledTime();
    if (caret == ui_.draws.end()) {
        // Forgotten when no field shows a caret, so that the next focus starts a new period, lit.
        caretSeen_.reset();
        return;
    }
    if (caretSeen_ != *caret) {  // typed, erased, moved or newly focused: lit at once
        caretSeen_ = *caret;
        caretSince_ = now;
    }
    // With a period of one second the caret is lit from 0 to 0.5 seconds after its last change,
    // dark from 0.5 to 1, and so on.
    const bool lit = std::fmod(now - caretSince_, kCaretBlinkSeconds) < kCaretBlinkSeconds / 2.0;
    if (lit != caretLit_) {
        caretLit_ = lit;
        mustRedraw_ = true;
    }
}

void Frontend::drawCaret(const UiDraw& item) {
    SDL_FRect where{};
    // The caret's item is laid out like a text, with the same fitting and alignment, so the caret
    // follows when the text is shrunk or wrapped.
    const CachedText* cached = layoutText(item, where);
    const float height = item.fontPixels * 1.2f;
    float x = 0.0f;
    float y = 0.0f;
    if (cached) {
        // One pixel past the right edge of the text, with its foot on the lower edge. At a font
        // size of 20 the caret is 24 pixels high.
        x = where.x + where.w + 1.0f;
        y = where.y + where.h - height;
    } else {
        // No text yet: the caret stands where the first letter will.
        const int horizontal = ve::horizontalOf(item.alignment);
        x = item.rect.x + item.rect.width * static_cast<float>(horizontal) * 0.5f;
        y = item.rect.y + (item.rect.height - height) * static_cast<float>(ve::verticalOf(item.alignment)) * 0.5f;
    }
    const SDL_FRect caret{x, y, kCaretWidth, height};
    setColour(renderer_, rgba8(item.colour));
    SDL_RenderFillRectF(renderer_, &caret);
}

// Looks up or renders one text at one exact size. The returned pointer leads into the map, where
// adding other entries does not move it; it holds until dropUnused erases the entry at the end of
// a painted frame.
const Frontend::CachedText* Frontend::text(const std::string& t, int pixels, bool bold, int wrapWidth, int align) {
    TTF_Font* font = fonts_ ? fonts_->get(pixels, bold) : nullptr;
    if (!font || t.empty()) return nullptr;
    // The key names what changes the pixels. Colour is not in it, because it is applied when the
    // texture is copied.
    auto [it, made] = texts_.try_emplace(TextKey{t, pixels, bold, wrapWidth, align});
    CachedText& cached = it->second;
    cached.used = true;
    if (!made) return &cached;

    // White, so one texture serves every colour through the colour modulation.
    const SDL_Color white{255, 255, 255, 255};
    SDL_Surface* surface = nullptr;
    if (wrapWidth > 0) {
        // The alignment is a setting of the font, which is shared by the texts of that size and
        // weight, so it is set before each wrapped rendering.
        TTF_SetFontWrappedAlign(font, align == 0 ? TTF_WRAPPED_ALIGN_LEFT
                                      : align == 1 ? TTF_WRAPPED_ALIGN_CENTER
                                                   : TTF_WRAPPED_ALIGN_RIGHT);
        surface = TTF_RenderUTF8_Blended_Wrapped(font, t.c_str(), white, static_cast<Uint32>(wrapWidth));
    } else {
        surface = TTF_RenderUTF8_Blended(font, t.c_str(), white);
    }
    if (!surface) return &cached;  // kept empty, so a text that cannot be drawn is not tried every frame
    cached.texture = SDL_CreateTextureFromSurface(renderer_, surface);
    cached.width = surface->w;
    cached.height = surface->h;
    SDL_FreeSurface(surface);
    if (cached.texture) SDL_SetTextureBlendMode(cached.texture, SDL_BLENDMODE_BLEND);
    return &cached;
}

// Draws a small map into the item's rectangle from the shapes collected for the main one, with a
// camera of its own. The alpha of the item's colour fades the whole panel.
void Frontend::drawMinimap(const UiDraw& item) {
    const SDL_Rect area = pixelRect(item.rect);
    if (area.w <= 0 || area.h <= 0) return;
    const float alpha = item.colour.a;
    auto faded = [alpha](Rgba8 c) {
        // Scales the alpha and leaves the colour: 200 at half strength becomes 100.
        c.a = channel(static_cast<float>(c.a) / 255.0f * alpha);
        return c;
    };
    // Holds to the end of the method, so roads and marks that run past the panel are cut at its
    // edge.
    ClipScope clip(renderer_, area);
    setColour(renderer_, faded(kMinimapGround));
    SDL_RenderFillRect(renderer_, &area);

    const Vec2 low = item.extentMin;
    const Vec2 high = item.extentMax;
    // The corners may come in either order, and a span of at least 1 keeps the scale below from
    // dividing by zero.
    const Vec2 span{std::max(1.0f, std::abs(high.x - low.x)), std::max(1.0f, std::abs(high.y - low.y))};
    const ViewRect view{item.rect.x, item.rect.y, item.rect.width, item.rect.height};
    // The smaller of the two ratios lets the whole extent fit: 400 by 200 units in a square of 200
    // pixels gives 0.5 pixels per unit and leaves a quarter of the height free above and below.
    const Camera camera((low + high) * 0.5f, std::min(item.rect.width / span.x, item.rect.height / span.y), view);
    // Copied, so the fade does not touch shapes_. Fill and outline that were equal stay equal
    // after it, so drawShape still leaves such outlines out.
    for (Shape shape : shapes_) {
        if (!onMinimap(shape)) continue;
        shape.fill = faded(shape.fill);
        shape.outline = faded(shape.outline);
        drawShape(shape, camera);
    }
    for (const GuideShape& mark : minimapMarkShapes(camera, item.rect, item.marks)) {
        drawGuideShape(renderer_, mark, alpha);
    }
    if (item.hasMarker) {
        // An arrow head, larger than the bus would be at this scale, pointing where it drives.
        const Vec2 at = camera.toScreen(item.marker);
        // The heading is in degrees, and screen y grows downwards, hence the minus: 0 points up at
        // (0, -1) and 90 points right at (1, 0).
        const float yaw = item.markerHeading * std::numbers::pi_v<float> / 180.0f;
        const Vec2 forward{std::sin(yaw), -std::cos(yaw)};
        const Vec2 side{-forward.y, forward.x};
        // The size is in pixels, not world units, so the arrow does not shrink with the scale: the
        // tip lies 7 pixels ahead, the rear corners 4.9 behind and 4.9 to each side.
        const Vec2 tip = at + forward * kMarkerPixels;
        const Vec2 left = at - forward * (kMarkerPixels * 0.7f) + side * (kMarkerPixels * 0.7f);
        const Vec2 right = at - forward * (kMarkerPixels * 0.7f) - side * (kMarkerPixels * 0.7f);
        const std::vector<SDL_FPoint> marker{{tip.x, tip.y}, {left.x, left.y}, {right.x, right.y}};
        fillConvex(renderer_, marker, faded(kMinimapMarker));
        strokeClosed(renderer_, marker, faded(kMinimapMarkerEdge));
    }
    // The edge comes last, so nothing drawn inside the panel covers it.
    setColour(renderer_, faded(kMinimapEdge));
    SDL_RenderDrawRect(renderer_, &area);
}

// The pointer to the halt the player is guided to, over the map and under the interface, with the
// distance on a small panel beside it.
void Frontend::drawWaypoint() {
    // The target is taken from the first minimap item that has both a marker and a waypoint, so
    // without such an item on screen no pointer is drawn over the main map either.
    const auto minimap = std::find_if(ui_.draws.begin(), ui_.draws.end(), [](const UiDraw& d) {
        return d.kind == UiDraw::Kind::Minimap && d.hasMarker && d.waypoint;
    });
    if (minimap == ui_.draws.end()) return;
    // Uses the main map's camera, not the minimap's. It may give no pointer, and then the label is
    // left out as well.
    const auto pointer = waypointPointer(camera_, minimap->marker, onPlane(minimap->waypoint->position));
    if (!pointer) return;
    drawGuideShape(renderer_, pointer->arrow);
    if (minimap->waypoint->label.empty()) return;
    const SDL_Rect panel = pixelRect(pointer->label);
    setColour(renderer_, kWaypointLabelPanel);
    SDL_RenderFillRect(renderer_, &panel);
    // Built as an ordinary text item, so the label is centred and, when too long for the panel,
    // shrunk like other interface texts.
    UiDraw label;
    label.kind = UiDraw::Kind::Text;
    label.rect = pointer->label;
    label.colour = {1.0f, 1.0f, 1.0f, 1.0f};
    label.text = minimap->waypoint->label;
    label.fontPixels = 16.0f;
    label.alignment = ve::TextAlignment::MiddleCenter;
    label.style = ve::FontStyle::Bold;
    drawText(label);
}

// Mark and sweep: an entry asked for since the last call loses its flag and stays, the others are
// destroyed. A text that misses a single painted frame is therefore rendered again when it
// returns.
void Frontend::dropUnused() {
    for (auto it = texts_.begin(); it != texts_.end();) {
        if (it->second.used) {
            it->second.used = false;
            ++it;
            continue;
        }
        if (it->second.texture) SDL_DestroyTexture(it->second.texture);
        // erase returns the next entry, which is why the loop has no step of its own.
        it = texts_.erase(it);
    }
    for (auto it = pictures_.begin(); it != pictures_.end();) {
        if (it->second.used) {
            it->second.used = false;
            ++it;
            continue;
        }
        if (it->second.texture) SDL_DestroyTexture(it->second.texture);
        it = pictures_.erase(it);
    }
}

}  // namespace veltra_desktop
