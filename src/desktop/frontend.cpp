#include "desktop/frontend.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "desktop/keys.h"
#include "platform/log.h"

namespace veltra_desktop {

namespace {

using ve::Rgba8;
using ve::Vec2;

constexpr Rgba8 kPanelBackground{30, 32, 38, 255};
constexpr Rgba8 kPanelEdge{70, 74, 84, 255};
constexpr Rgba8 kLabelText{232, 232, 232, 255};
constexpr Rgba8 kSceneNameText{255, 255, 255, 220};
constexpr Rgba8 kButtonFill{58, 92, 150, 255};
constexpr Rgba8 kButtonHeldFill{92, 134, 204, 255};
constexpr Rgba8 kButtonEdge{128, 160, 214, 255};
constexpr Rgba8 kButtonOffFill{62, 62, 68, 255};
constexpr Rgba8 kButtonOffEdge{96, 96, 104, 255};
constexpr Rgba8 kButtonOffText{150, 150, 150, 255};
constexpr Rgba8 kSliderTrack{58, 60, 68, 255};
constexpr Rgba8 kSliderFill{212, 138, 48, 255};

constexpr int kMinPanelWidth = 220;
constexpr int kMaxPanelWidth = 360;
constexpr int kFallbackLineHeight = 16;
constexpr float kMinCirclePixels = 2.5f;
constexpr int kButtonTextInset = 8;

int panelWidthFor(int windowWidth) {
    return std::min(windowWidth / 2, std::clamp(windowWidth * 28 / 100, kMinPanelWidth, kMaxPanelWidth));
}

SDL_Color sdlColour(Rgba8 c) { return {c.r, c.g, c.b, c.a}; }

void setColour(SDL_Renderer* renderer, Rgba8 c) { SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a); }

SDL_Rect sdlRect(const PanelBox& box) { return {box.x, box.y, box.width, box.height}; }

void fillRect(SDL_Renderer* renderer, const PanelBox& box, Rgba8 colour) {
    const SDL_Rect rect = sdlRect(box);
    setColour(renderer, colour);
    SDL_RenderFillRect(renderer, &rect);
}

void strokeRect(SDL_Renderer* renderer, const PanelBox& box, Rgba8 colour) {
    const SDL_Rect rect = sdlRect(box);
    setColour(renderer, colour);
    SDL_RenderDrawRect(renderer, &rect);
}

// A triangle fan over a convex outline.
void fillConvex(SDL_Renderer* renderer, const std::vector<SDL_FPoint>& points, Rgba8 colour) {
    if (points.size() < 3) return;
    std::vector<SDL_Vertex> vertices;
    vertices.reserve(points.size());
    for (const SDL_FPoint& p : points) vertices.push_back({p, sdlColour(colour), {0.0f, 0.0f}});
    std::vector<int> indices;
    indices.reserve((points.size() - 2) * 3);
    for (int i = 1; i + 1 < static_cast<int>(points.size()); ++i) {
        indices.insert(indices.end(), {0, i, i + 1});
    }
    SDL_RenderGeometry(renderer, nullptr, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                       static_cast<int>(indices.size()));
}

void strokeClosed(SDL_Renderer* renderer, std::vector<SDL_FPoint> points, Rgba8 colour) {
    if (points.size() < 2) return;
    points.push_back(points.front());
    setColour(renderer, colour);
    SDL_RenderDrawLinesF(renderer, points.data(), static_cast<int>(points.size()));
}

// Enough segments that a circle looks round at its size, and no more.
std::vector<SDL_FPoint> circlePoints(Vec2 center, float radius) {
    const int segments = std::clamp(static_cast<int>(radius), 12, 48);
    std::vector<SDL_FPoint> points;
    points.reserve(static_cast<std::size_t>(segments));
    for (int i = 0; i < segments; ++i) {
        const float angle = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(segments);
        points.push_back({center.x + radius * std::cos(angle), center.y + radius * std::sin(angle)});
    }
    return points;
}

}  // namespace

// ---- Fonts ----

Fonts::Fonts(const std::string& path, int size) {
    if (TTF_Init() != 0) {
        ve::log::warning(std::string("The text renderer could not start: ") + TTF_GetError());
        return;
    }
    ttfStarted_ = true;
    font_ = TTF_OpenFont(path.c_str(), size);
    if (!font_) ve::log::warning("The interface font \"" + path + "\" could not be opened: " + TTF_GetError());
}

Fonts::~Fonts() {
    if (font_) TTF_CloseFont(font_);
    if (ttfStarted_) TTF_Quit();
}

// ---- SurfaceTarget ----

SurfaceTarget::SurfaceTarget(int width, int height) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (surface_) renderer_ = SDL_CreateSoftwareRenderer(surface_);
}

SurfaceTarget::~SurfaceTarget() {
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

ve::Result<ve::Texture> capture(SDL_Renderer* renderer) {
    int width = 0;
    int height = 0;
    if (SDL_GetRendererOutputSize(renderer, &width, &height) != 0 || width <= 0 || height <= 0) {
        return ve::makeError(std::string("the picture has no size: ") + SDL_GetError());
    }
    ve::Texture picture(width, height);
    if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, picture.pixels().data(), width * 4) != 0) {
        return ve::makeError(std::string("the picture could not be read: ") + SDL_GetError());
    }
    for (Rgba8& pixel : picture.pixels()) pixel.a = 255;
    return picture;
}

ve::Result<ve::Texture> renderFrame(ve::Engine& world, int width, int height, TTF_Font* font) {
    SurfaceTarget target(width, height);
    if (!target.renderer()) return ve::makeError(std::string("no surface to draw on: ") + SDL_GetError());
    Frontend frontend(world, target.renderer(), font);
    world.frame(kFrameTime);
    return capture(target.renderer());
}

// ---- Frontend ----

Frontend::Frontend(ve::Engine& world, SDL_Renderer* renderer, TTF_Font* font)
    : world_(world), renderer_(renderer), font_(font) {
    world_.setDrawer(this);
}

Frontend::~Frontend() {
    world_.setDrawer(nullptr);
    for (auto& [key, cached] : texts_) {
        if (cached.texture) SDL_DestroyTexture(cached.texture);
    }
}

void Frontend::draw() {
    int width = 0;
    int height = 0;
    if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0 || width <= 0 || height <= 0) return;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    const int panelWidth = panelWidthFor(width);
    drawMap({0.0f, 0.0f, static_cast<float>(width - panelWidth), static_cast<float>(height)});
    drawPanel({width - panelWidth, 0, panelWidth, height});
    SDL_RenderSetClipRect(renderer_, nullptr);
    dropUnusedTexts();
}

void Frontend::drawMap(const ViewRect& view) {
    const std::vector<ve::SceneObject*>& roots = world_.roots();
    const std::vector<Shape> shapes = collectShapes(roots);
    if (const ve::SceneObject* vehicle = findPlayerVehicle(roots)) {
        camera_ = Camera::following(onPlane(vehicle->position()), view);
    } else {
        camera_ = Camera::fitting(shapes, view);
    }

    const PanelBox area{static_cast<int>(view.x), static_cast<int>(view.y), static_cast<int>(view.width),
                        static_cast<int>(view.height)};
    const SDL_Rect clip = sdlRect(area);
    SDL_RenderSetClipRect(renderer_, &clip);
    fillRect(renderer_, area, palette::kGround);
    for (const Shape& shape : shapes) drawShape(shape);
    drawText(world_.activeSceneName(), area.x + 8, area.y + 6, 0, kSceneNameText);
}

void Frontend::drawShape(const Shape& shape) {
    std::vector<SDL_FPoint> points;
    if (shape.circle) {
        const Vec2 center = camera_.toScreen(shape.center);
        points = circlePoints(center, std::max(kMinCirclePixels, shape.radius * camera_.pixelsPerUnit()));
    } else {
        points.reserve(shape.points.size());
        for (const Vec2& p : shape.points) {
            const Vec2 s = camera_.toScreen(p);
            points.push_back({s.x, s.y});
        }
    }
    fillConvex(renderer_, points, shape.fill);
    if (!(shape.outline == shape.fill)) strokeClosed(renderer_, std::move(points), shape.outline);
}

void Frontend::drawPanel(const PanelBox& area) {
    const SDL_Rect clip = sdlRect(area);
    SDL_RenderSetClipRect(renderer_, &clip);
    fillRect(renderer_, area, kPanelBackground);
    setColour(renderer_, kPanelEdge);
    SDL_RenderDrawLine(renderer_, area.x, area.y, area.x, area.y + area.height - 1);

    panel_ = collectPanelItems(world_.roots());
    layoutPanel(panel_, area, [this](const std::string& t, int wrap) { return textHeight(t, wrap); });
    for (const PanelItem& item : panel_) drawPanelItem(item);
}

void Frontend::drawPanelItem(const PanelItem& item) {
    const PanelBox& box = item.box;
    switch (item.kind) {
        case PanelItem::Kind::Label:
            drawText(item.text, box.x, box.y, box.width, kLabelText);
            break;
        case PanelItem::Kind::Button: {
            const bool held = held_ && held_.get() == item.button.get();
            fillRect(renderer_, box, !item.pressable ? kButtonOffFill : held ? kButtonHeldFill : kButtonFill);
            strokeRect(renderer_, box, item.pressable ? kButtonEdge : kButtonOffEdge);
            const int wrap = box.width - 2 * kButtonTextInset;
            const int y = box.y + (box.height - textHeight(item.text, wrap)) / 2;
            drawText(item.text, box.x + kButtonTextInset, y, wrap, item.pressable ? kLabelText : kButtonOffText);
            break;
        }
        case PanelItem::Kind::Slider: {
            fillRect(renderer_, box, kSliderTrack);
            PanelBox filled = box;
            filled.width = static_cast<int>(std::lround(static_cast<float>(box.width) * item.fraction));
            if (filled.width > 0) fillRect(renderer_, filled, kSliderFill);
            SDL_Rect panelClip;
            SDL_RenderGetClipRect(renderer_, &panelClip);
            const SDL_Rect barClip = sdlRect(box);
            SDL_RenderSetClipRect(renderer_, &barClip);
            drawText(item.text, box.x + 4, box.y + (box.height - textHeight(item.text, 0)) / 2, 0, kLabelText);
            SDL_RenderSetClipRect(renderer_, &panelClip);
            break;
        }
    }
}

const Frontend::CachedText* Frontend::text(const std::string& text, int wrapWidth) {
    if (!font_ || text.empty()) return nullptr;
    auto [it, made] = texts_.try_emplace(TextKey{text, wrapWidth});
    CachedText& cached = it->second;
    cached.used = true;
    if (!made) return &cached;

    // White, so one texture serves every colour through the colour modulation.
    const SDL_Color white{255, 255, 255, 255};
    SDL_Surface* surface = wrapWidth > 0
                               ? TTF_RenderUTF8_Blended_Wrapped(font_, text.c_str(), white, static_cast<Uint32>(wrapWidth))
                               : TTF_RenderUTF8_Blended(font_, text.c_str(), white);
    if (!surface) return &cached;  // kept empty, so a text that cannot be drawn is not tried every frame
    cached.texture = SDL_CreateTextureFromSurface(renderer_, surface);
    cached.width = surface->w;
    cached.height = surface->h;
    SDL_FreeSurface(surface);
    if (cached.texture) SDL_SetTextureBlendMode(cached.texture, SDL_BLENDMODE_BLEND);
    return &cached;
}

int Frontend::textHeight(const std::string& t, int wrapWidth) {
    const int line = font_ ? TTF_FontLineSkip(font_) : kFallbackLineHeight;
    const CachedText* cached = text(t, wrapWidth);
    return cached ? std::max(line, cached->height) : line;
}

void Frontend::drawText(const std::string& t, int x, int y, int wrapWidth, Rgba8 colour) {
    const CachedText* cached = text(t, wrapWidth);
    if (!cached || !cached->texture) return;
    SDL_SetTextureColorMod(cached->texture, colour.r, colour.g, colour.b);
    SDL_SetTextureAlphaMod(cached->texture, colour.a);
    const SDL_Rect where{x, y, cached->width, cached->height};
    SDL_RenderCopy(renderer_, cached->texture, nullptr, &where);
}

void Frontend::dropUnusedTexts() {
    for (auto it = texts_.begin(); it != texts_.end();) {
        if (it->second.used) {
            it->second.used = false;
            ++it;
            continue;
        }
        if (it->second.texture) SDL_DestroyTexture(it->second.texture);
        it = texts_.erase(it);
    }
}

void Frontend::handleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // A held key is one change, however long the system repeats it.
            if (event.key.repeat) return;
            if (const auto key = keyFromSdl(event.key.keysym.sym)) world_.keyEvent(*key, event.type == SDL_KEYDOWN);
            return;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT) {
                click(event.button.x, event.button.y, event.type == SDL_MOUSEBUTTONDOWN);
            }
            return;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_MINIMIZED) setPaused(true);
            if (event.window.event == SDL_WINDOWEVENT_RESTORED) setPaused(false);
            return;
        default:
            return;
    }
}

// A click is a press and a release on the same button, as on any desktop; sliding off cancels it.
void Frontend::click(int x, int y, bool down) {
    const PanelItem* hit = buttonAt(panel_, x, y);
    ve::Button* under = hit ? hit->button.get() : nullptr;
    if (down) {
        held_ = under;
        return;
    }
    const ve::Ref<ve::Button> pressed = held_;
    held_.reset();
    if (!under || pressed.get() != under) return;
    world_.queueInput([pressed] {
        if (ve::Button* button = pressed.get()) button->press();
    });
}

void Frontend::setPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    world_.setApplicationPaused(paused);
}

}  // namespace veltra_desktop
