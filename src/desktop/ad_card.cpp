/*
 * Draws and runs the modal card for a simulated ad or the rating dialog. Each update asks the ad
 * network, then the review service, what is open and rebuilds the shown state from the answer,
 * carrying over the countdown and the chosen stars. Drawing and clicks compute their layout from
 * the window size, so both must be given the same one. Clicks and keys end an ad through the
 * network and the dialog through the service; the card itself goes away at a later update, once
 * neither reports anything open.
 */
#include "desktop/ad_card.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "desktop/frontend.h"
#include "packages/ad_network.h"
#include "packages/review_service.h"
#include "platform/audio.h"

namespace veltra_desktop {

namespace {

constexpr int kStars = 5;

struct Layout {
    SDL_FRect card;
    SDL_FRect close;   // the close control (an ad), or "Not now" (the rating dialog)
    SDL_FRect submit;  // the rating dialog's "Rate"
    SDL_FRect stars[kStars];  // the rating dialog's stars, each a place to tap
};

// The card is at most 640 by 400 and shrinks with the window, while the buttons and stars keep
// their size. At 1280 by 720 it sits at (320, 160), with the close button at (810, 490) and the
// first star at (352, 290).
Layout layoutFor(int width, int height) {
    const float w = std::min(640.0f, static_cast<float>(width) * 0.8f);
    const float h = std::min(400.0f, static_cast<float>(height) * 0.7f);
    const SDL_FRect card{(static_cast<float>(width) - w) / 2.0f, (static_cast<float>(height) - h) / 2.0f, w, h};
    const SDL_FRect close{card.x + card.w - 150.0f, card.y + card.h - 70.0f, 130.0f, 50.0f};
    const SDL_FRect submit{close.x - 150.0f, close.y, 130.0f, 50.0f};
    Layout l{card, close, submit, {}};
    for (int i = 0; i < kStars; ++i) l.stars[i] = {card.x + 32.0f + 64.0f * static_cast<float>(i), card.y + 130.0f, 60.0f, 56.0f};
    return l;
}

// The right and bottom edges lie outside, so rectangles that only touch cannot both take a point.
bool inside(const SDL_FRect& r, ve::Vec2 at) { return at.x >= r.x && at.x < r.x + r.w && at.y >= r.y && at.y < r.y + r.h; }

const char* formatTitle(const std::string& format) {
    if (format == "rewarded") return "Rewarded ad";
    if (format == "rewardedInterstitial") return "Rewarded interstitial ad";
    if (format == "appOpen") return "App-open ad";
    return "Interstitial ad";
}

void fill(SDL_Renderer* renderer, const SDL_FRect& r, SDL_Color c) {
    SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
    SDL_RenderFillRectF(renderer, &r);
}

// One line of text with its top-left corner at (x, y), or centred in `centreIn` when given.
void text(SDL_Renderer* renderer, Fonts* fonts, const std::string& line, int pixels, bool bold, SDL_Color colour,
          float x, float y, const SDL_FRect* centreIn = nullptr) {
    TTF_Font* font = fonts ? fonts->get(pixels, bold) : nullptr;
    if (!font || line.empty()) return;
    SDL_Surface* surface = TTF_RenderUTF8_Blended(font, line.c_str(), colour);
    if (!surface) return;
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface);
    SDL_FRect where{x, y, static_cast<float>(surface->w), static_cast<float>(surface->h)};
    if (centreIn) {
        where.x = centreIn->x + (centreIn->w - where.w) / 2.0f;
        where.y = centreIn->y + (centreIn->h - where.h) / 2.0f;
    }
    // The texture holds its own copy of the pixels, so the surface can go before the texture is
    // checked, and the early return does not leak it.
    SDL_FreeSurface(surface);
    if (!texture) return;
    SDL_RenderCopyF(renderer, texture, nullptr, &where);
    SDL_DestroyTexture(texture);
}

constexpr SDL_Color kDim{0, 0, 0, 190};
constexpr SDL_Color kCard{246, 244, 238, 255};
constexpr SDL_Color kInk{30, 32, 38, 255};
constexpr SDL_Color kMuted{105, 110, 120, 255};
constexpr SDL_Color kAccent{38, 110, 210, 255};
constexpr SDL_Color kOnAccent{255, 255, 255, 255};
constexpr SDL_Color kBand{255, 196, 64, 255};
constexpr SDL_Color kUnlit{205, 205, 200, 255};
// Heard when the countdown runs out: the ad may be closed now, and a rewarded one has paid.
constexpr std::string_view kCountdownEndSound = "Sounds/AdReady.wav";

}  // namespace

void AdCard::update(double unscaledDeltaTime) {
    std::optional<Shown> now;
    if (auto* network = ve::packages::SimulatedAdNetwork::installed()) {
        if (auto on = network->onScreen()) {
            Shown ad;
            ad.format = on->format;
            ad.rewarded = on->rewarded;
            ad.ending = on->ending;
            now = ad;
        }
    }
    // An ad takes precedence: the dialog is asked about only when no ad is on screen.
    if (!now) {
        auto* store = ve::packages::SimulatedReviewService::installed();
        if (store && store->dialogOpen()) {
            Shown dialog;
            dialog.kind = Shown::Kind::Review;
            now = dialog;
        }
    }
    if (!now) {
        shown_.reset();
        return;
    }
    // The same ad goes on counting; a new one starts from the top.
    if (shown_ && shown_->kind == now->kind && shown_->format == now->format) {
        // A card's first update shows the full 5 seconds and takes nothing off; the next one takes
        // its frame time, so 0.016 leaves 4.984. Stopping at 0 lets the test below see the end
        // only once.
        now->remaining = std::max(0.0, shown_->remaining - unscaledDeltaTime);
        now->stars = shown_->stars;
        if (now->kind == Shown::Kind::Ad && shown_->remaining > 0.0 && now->remaining <= 0.0) {
            ve::audio::play(kCountdownEndSound);
        }
    }
    shown_ = now;
}

std::string AdCard::signature() const {
    if (!shown_) return {};
    // Seconds are rounded up as in draw, so the text changes once a second and not every frame:
    // 4.9 and 4.1 both give 5.
    return fmt::format("{} {} {} {} {}", static_cast<int>(shown_->kind), shown_->format, shown_->ending,
                       static_cast<int>(std::ceil(shown_->remaining)), shown_->stars);
}

void AdCard::draw(SDL_Renderer* renderer, Fonts* fonts, int width, int height) const {
    if (!shown_) return;
    const Layout l = layoutFor(width, height);
    // SDL draws without blending by default, and the dimming rectangle would then cover the game
    // in solid black.
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    fill(renderer, SDL_FRect{0, 0, static_cast<float>(width), static_cast<float>(height)}, kDim);
    fill(renderer, l.card, kCard);
    const float left = l.card.x + 32.0f;

    if (shown_->kind == Shown::Kind::Review) {
        text(renderer, fonts, "Enjoying Veltra Bus?", 30, true, kInk, left, l.card.y + 36.0f);
        const std::string asked = shown_->stars == 0
                                      ? std::string("Tap a star (or press Left and Right) to rate it in the store.")
                                      : fmt::format("{} of {} stars: press Rate to send it.", shown_->stars, kStars);
        text(renderer, fonts, asked, 20, false, kMuted, left, l.card.y + 90.0f);
        // Lit up to the one tapped; all lit before any is, as an invitation.
        for (int i = 0; i < kStars; ++i) {
            const bool lit = shown_->stars == 0 || i < shown_->stars;
            text(renderer, fonts, "\u2605", 48, false, lit ? kBand : kUnlit, 0, 0, &l.stars[i]);
        }
        fill(renderer, l.submit, kAccent);
        text(renderer, fonts, "Rate", 22, true, kOnAccent, 0, 0, &l.submit);
        text(renderer, fonts, "Not now", 22, true, kAccent, 0, 0, &l.close);
        return;
    }

    const SDL_FRect band{l.card.x, l.card.y, l.card.w, 10.0f};
    fill(renderer, band, kBand);
    text(renderer, fonts, "Advertisement", 16, true, kMuted, left, l.card.y + 28.0f);
    text(renderer, fonts, formatTitle(shown_->format), 32, true, kInk, left, l.card.y + 56.0f);
    // Rounding up keeps 1 on show until the countdown is really at 0, so "Reward earned" appears
    // only when closeAd would report the reward too.
    const int seconds = static_cast<int>(std::ceil(shown_->remaining));
    std::string status;
    if (shown_->ending) {
        status = "Closing\u2026";
    } else if (!shown_->rewarded) {
        status = seconds > 0 ? fmt::format("Ad ends in {} s", seconds) : "The ad has ended";
    } else {
        status = seconds > 0 ? fmt::format("Reward in {} s \u2014 closing now skips it", seconds) : "Reward earned";
    }
    text(renderer, fonts, status, 22, false, kInk, left, l.card.y + 130.0f);
    if (seconds > 0 && !shown_->ending) {
        text(renderer, fonts, std::to_string(seconds), 72, true, kAccent, left, l.card.y + 180.0f);
    }
    // Once the ad is ending the button is gone, and closeAd ignores further requests.
    if (!shown_->ending) {
        fill(renderer, l.close, kAccent);
        text(renderer, fonts, "\u2715 Close", 22, true, kOnAccent, 0, 0, &l.close);
    }
}

bool AdCard::click(ve::Vec2 at, int width, int height) {
    if (!shown_) return false;
    const Layout l = layoutFor(width, height);
    if (shown_->kind == Shown::Kind::Review) {
        // The buttons first: in a small window the row of stars comes down to them.
        if (inside(l.close, at) || inside(l.submit, at)) {
            closeDialog();
            return true;
        }
        for (int i = 0; i < kStars; ++i) {
            if (inside(l.stars[i], at)) shown_->stars = i + 1;
        }
        return true;
    }
    if (inside(l.close, at)) closeAd();
    // A click beside the button, or outside the card, is still reported as taken.
    return true;
}

void AdCard::keys(const Keys& pressed) {
    if (!shown_) return;
    if (shown_->kind == Shown::Kind::Ad) {
        if (pressed.back || pressed.confirm) closeAd();
        return;
    }
    // A choice can be changed but not withdrawn: from 0, Left stays at 0 and Right gives 1, but
    // from 1, Left stays at 1.
    shown_->stars = std::clamp(shown_->stars + pressed.stars, shown_->stars == 0 ? 0 : 1, kStars);
    if (pressed.back || pressed.confirm) closeDialog();
}

void AdCard::closeAd() {
    // Keeps a repeated click or key from finishing the same ad twice.
    if (shown_->ending) return;
    if (auto* network = ve::packages::SimulatedAdNetwork::installed()) {
        // Only a rewarded ad whose countdown is over ends with Reward; an ordinary one ends with
        // Skip even at 0.
        const bool earned = shown_->rewarded && shown_->remaining <= 0.0;
        // Set here so the card shows the closing state at once; the next update takes the flag
        // from the network again. If the network refuses, the ad can still be closed.
        if (network->finish(earned ? ve::packages::AdEnding::Reward : ve::packages::AdEnding::Skip)) shown_->ending = true;
    }
}

void AdCard::closeDialog() {
    if (auto* store = ve::packages::SimulatedReviewService::installed()) (void)store->closeDialog();
}

}  // namespace veltra_desktop
