/*
 * Reads and writes player settings by key through the kSettings table. A read looks the key up,
 * fetches the stored value and checks its range, falling back to the default; a write clamps,
 * stores and saves. The two share the set of keys already warned about, which a write clears for
 * its own key.
 */
#include "ui/settings.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <string>

#include "platform/log.h"
#include "platform/prefs.h"

namespace Veltra::settings {

namespace {

std::set<std::string, std::less<>>& warned() {
    static std::set<std::string, std::less<>> keys;
    return keys;
}

std::string shown(float value) {
    // to_string gives six decimals: 320 becomes "320.000000", then "320.", then "320". The point
    // stops the zero trimming, so it must go last.
    std::string text = std::to_string(value);
    while (text.size() > 1 && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text;
}

void warnOnce(const Setting& s) {
    if (!warned().insert(std::string(s.key)).second) return;
    ve::log::warning("The setting " + std::string(s.key) + " in the preferences is not " +
                     (s.whole ? "a whole number" : "a number") + " from " + shown(s.minValue) + " to " +
                     shown(s.maxValue) + "; " + shown(s.defaultValue) + " is used instead");
}

// The stored value as a float, or nullopt when there is none or it is of another kind.
std::optional<float> stored(const Setting& s) {
    if (!ve::Prefs::hasKey(s.key)) return std::nullopt;
    if (s.whole) {
        constexpr int kNone = std::numeric_limits<int>::min();
        const int value = ve::Prefs::getInt(s.key, kNone);
        // The key exists but gave only the fallback, so this is NaN rather than nullopt: read()
        // then warns instead of taking the default silently.
        if (value == kNone) return std::numeric_limits<float>::quiet_NaN();
        return static_cast<float>(value);
    }
    return ve::Prefs::getFloat(s.key, std::numeric_limits<float>::quiet_NaN());
}

float read(const Setting& s) {
    const std::optional<float> value = stored(s);
    if (!value) return s.defaultValue;
    // NaN needs its own test, since it compares false with both bounds and would pass as in range.
    if (std::isnan(*value) || *value < s.minValue || *value > s.maxValue) {
        warnOnce(s);
        return s.defaultValue;
    }
    return *value;
}

}  // namespace

const Setting* find(std::string_view key) {
    for (const Setting& s : kSettings) {
        if (s.key == key) return &s;
    }
    return nullptr;
}

float readFloat(std::string_view key) {
    const Setting* s = find(key);
    return s ? read(*s) : 0.0f;
}

int readInt(std::string_view key) { return static_cast<int>(std::lround(readFloat(key))); }

bool readBool(std::string_view key) { return readInt(key) != 0; }

void write(std::string_view key, float value) {
    const Setting* s = find(key);
    if (!s) return;
    // clamp would let NaN through to lround and the store.
    if (std::isnan(value)) value = s->defaultValue;
    value = std::clamp(value, s->minValue, s->maxValue);
    if (s->whole) {
        ve::Prefs::setInt(s->key, static_cast<int>(std::lround(value)));
    } else {
        ve::Prefs::setFloat(s->key, value);
    }
    // A bad value found after this write is reported again.
    warned().erase(std::string(s->key));
    if (auto saved = ve::Prefs::save(); !saved) {
        ve::log::warning("The settings could not be saved: " + saved.error().message);
    }
}

void resetWarnings() { warned().clear(); }

}  // namespace Veltra::settings
