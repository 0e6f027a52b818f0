// The script commands of the gamepad and the keyboard focus: a pad's buttons and sticks as a
// player would move them, and which button the keys would press now.

#include "input_commands.h"

#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/focus.h"
#include "platform/input.h"
#include "platform/widgets.h"

namespace veltra_app {

namespace {

using ve::runner::Runner;

std::optional<float> parseNumber(const std::string& text) {
    float value = 0.0f;
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || at != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

// pad BUTTON down|up, or pad AXIS VALUE: seen by the next frame, like a key.
ve::Result<void> commandPad(Runner& runner, const Runner::Args& args) {
    constexpr const char* usage = "usage: pad BUTTON down|up | pad AXIS VALUE";
    if (args.size() != 2) return ve::makeError(usage);
    if (const auto button = ve::input::padButtonFromName(args[0])) {
        if (args[1] != "down" && args[1] != "up") return ve::makeError("a pad button goes down or up");
        runner.world().padButtonEvent(*button, args[1] == "down");
        return {};
    }
    if (const auto axis = ve::input::padAxisFromName(args[0])) {
        const auto value = parseNumber(args[1]);
        if (!value) return ve::makeError("a pad axis takes a number (-1 to 1, triggers 0 to 1)");
        runner.world().padAxisEvent(*axis, *value);
        return {};
    }
    return ve::makeError("no pad button or axis of that name");
}

// focus: focus: PATH {"caption":…}, the button Return would press now, or focus: none.
ve::Result<void> commandFocus(Runner& runner, const Runner::Args& args) {
    if (!args.empty()) return ve::makeError("usage: focus");
    const ve::Button* button = ve::focus::focused();
    if (!button) {
        runner.print("focus: none");
        return {};
    }
    nlohmann::ordered_json shown;
    shown["caption"] = button->caption();
    runner.print("focus: " + runner.pathOf(button->object(), *button) + " " + shown.dump());
    return {};
}

}  // namespace

void addInputCommands(Runner& runner) {
    runner.addCommand("pad", commandPad);
    runner.addCommand("focus", commandFocus);
}

}  // namespace veltra_app
