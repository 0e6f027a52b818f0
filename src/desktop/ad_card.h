#pragma once
// The card that covers the window while the simulated ad network has an ad on screen (and while
// the simulated store shows its rating dialog): what the ad is, a countdown, and a close control.
// A rewarded ad pays once its countdown has run out; closing it before then skips it. The card
// ends the ad through the network, so the game hears of it as it would of a real ad.

#include <SDL.h>

#include <optional>
#include <string>

#include "platform/math.h"

namespace veltra_desktop {

class Fonts;

class AdCard {
public:
    static constexpr double kCountdownSeconds = 5.0;

    // Follows the network and the store; counts down by the frame's unscaled time.
    void update(double unscaledDeltaTime);
    bool visible() const { return shown_.has_value(); }
    // What the card shows now, so an unchanged window need not be drawn again.
    std::string signature() const;

    // Over everything else, in a window of that size.
    void draw(SDL_Renderer* renderer, Fonts* fonts, int width, int height) const;
    // While the card is up it takes every click; one on its close control (or a dialog button)
    // ends the ad or the dialog, one on a star of the rating dialog chooses that many. False when
    // the card is not up.
    bool click(ve::Vec2 at, int width, int height);
    // The keys while the card is up, for a player without a pointer: `back` (Escape, the pad's B)
    // is the close control or "Not now", `confirm` (Return, Space, the pad's A) the close control or
    // "Rate", `stars` (Right and Left) one star more or fewer. Does nothing when the card is not up.
    struct Keys {
        bool back = false;
        bool confirm = false;
        int stars = 0;
    };
    void keys(const Keys& pressed);
    // The rating dialog's chosen stars (0: none yet, or no dialog).
    int stars() const { return shown_ ? shown_->stars : 0; }

private:
    struct Shown {
        enum class Kind { Ad, Review };
        Kind kind = Kind::Ad;
        std::string format;  // the network's name of the ad's format
        bool rewarded = false;
        bool ending = false;
        double remaining = kCountdownSeconds;
        int stars = 0;  // the rating dialog: the stars the player tapped, 0 before any
    };

    void closeAd();
    void closeDialog();

    std::optional<Shown> shown_;
};

}  // namespace veltra_desktop
