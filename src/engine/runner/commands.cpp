/*
 * Holds the commands a run script can give and registers them by name with the runner. A command
 * checks its words, finds its object, widget or type, and then acts at once, prints a line of
 * state or queues input for the world; words it cannot use come back as an error. press, tap and
 * type queue their input and take a step themselves, while input takes none and leaves the frame
 * to a later command. Queued work holds a Ref to its widget or looks it up when it runs, since the
 * widget may be gone by then.
 */
#include "engine/runner/runner.h"

#include <charconv>
#include <cmath>
#include <exception>
#include <limits>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/runner/runner_internal.h"
#include "engine/widgets/modal_windows.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/reflect.h"
#include "platform/system.h"
#include "platform/widgets.h"

namespace ve::runner {

namespace {

// Frame times add up with rounding errors; six frames of 1/60 s must count as 0.1 s.
constexpr double kTimeSlack = 1e-6;

Result<void> expectArgCount(const Runner::Args& args, std::size_t count, const char* usage) {
    // args holds the words after the command's name, so "press PATH" asks for a count of 1.
    if (args.size() != count) return makeError(std::string("usage: ") + usage);
    return {};
}

// ---- Helpers of the commands ----

template <class Widget>
Result<Widget*> widgetOn(Runner& runner, const std::string& path, const char* what) {
    auto object = runner.resolve(path);
    if (!object) return object.error();
    auto* widget = (*object)->getComponent<Widget>();
    if (!widget) return makeError(inQuotes(path) + " has no " + what);
    // An error here tells the script that its step would have had no effect; tap does without this
    // check.
    if (!widget->isActiveAndEnabled()) {
        return makeError("the " + std::string(what) + " on " + inQuotes(path) + " is not active; it cannot be used");
    }
    return widget;
}

// Turns one word into the argument that kind asks for, filling only the member that belongs to it:
// text, object, number or flag. name is the operation's name, already in quotes, and serves only
// the error messages.
Result<OperationArg> operationArg(const Runner& runner, const std::string& name, ArgKind kind, const std::string& text) {
    OperationArg arg;
    switch (kind) {
        case ArgKind::None: break;
        case ArgKind::Text: arg.text = text; break;
        case ArgKind::Object: {
            // The @ is a marker and not part of the path: @Menu/Play is resolved as Menu/Play.
            if (text.empty() || text[0] != '@') return makeError(name + " takes an object, written @PATH");
            auto object = runner.resolve(std::string_view(text).substr(1));
            if (!object) return object.error();
            arg.object = *object;
            break;
        }
        case ArgKind::Int: {
            auto n = parseNumber(text);
            // The parsed number is tested before anything narrows it to an int: 2.5 differs from
            // its floor, and 3000000000 is past 2147483647, so both are refused.
            if (!n || *n != std::floor(*n) || *n < std::numeric_limits<int>::min() ||
                *n > std::numeric_limits<int>::max()) {
                return makeError(name + " takes a 32-bit whole number, not " + inQuotes(text));
            }
            arg.number = *n;
            break;
        }
        case ArgKind::Float: {
            auto n = parseNumber(text);
            if (!n) return makeError(name + " takes a number, not " + inQuotes(text));
            arg.number = *n;
            break;
        }
        case ArgKind::Bool:
            if (text != "true" && text != "false") return makeError(name + " takes true or false");
            arg.flag = text == "true";
            break;
    }
    return arg;
}

// The arguments of call after TYPE.OPERATION, one for each the operation takes.
Result<std::vector<OperationArg>> operationArgs(const Runner& runner, const OperationInfo& op,
                                                const Runner::Args& args) {
    const std::string name = inQuotes(op.name);
    // args[0] is TYPE.OPERATION and must be there: with an empty args this would wrap round to a
    // huge count. commandCall has checked that before it calls.
    const std::size_t given = args.size() - 1;
    if (given != op.args.size()) {
        if (op.args.empty()) return makeError(name + " takes no argument");
        if (op.args.size() == 1) return makeError(name + " takes one argument");
        return makeError(name + " takes " + std::to_string(op.args.size()) + " arguments");
    }
    std::vector<OperationArg> values;
    for (std::size_t i = 0; i < given; ++i) {
        auto arg = operationArg(runner, name, op.args[i], args[i + 1]);
        if (!arg) return arg.error();
        values.push_back(std::move(*arg));
    }
    return values;
}

// ---- The built-in commands ----

Result<void> commandFrames(Runner& runner, const Runner::Args& args) {
    if (auto r = expectArgCount(args, 1, "frames N"); !r) return r;
    auto count = parseCount(args[0]);
    if (!count) return count.error();
    if (*count > kMostFrames) {
        return makeError("at most " + std::to_string(kMostFrames) + " frames at once, not " + inQuotes(args[0]));
    }
    runner.runFrames(*count);
    return {};
}

Result<void> commandWait(Runner& runner, const Runner::Args& args) {
    if (auto r = expectArgCount(args, 1, "wait SECONDS"); !r) return r;
    auto seconds = parseNumber(args[0]);
    if (!seconds) return seconds.error();
    if (*seconds < 0.0) return makeError("cannot wait a negative time");
    // Beyond that many frames the wait would outlast anyone watching, and far enough out the time
    // stops growing by a frame (its rounding swallows it), so the wait could never end at all.
    if (*seconds / runner.frameTime() > static_cast<double>(kMostFrames)) {
        return makeError("cannot wait " + inQuotes(args[0]) + " seconds: that is more than " +
                         std::to_string(kMostFrames) + " frames");
    }
    // wait 0 runs no frame, since the clock with its slack is already past the end. The loop also
    // asks whether the run has finished, so a run that ends during the wait is not held up by it.
    const double until = runner.world().unscaledTime() + *seconds;
    while (!runner.finished() && runner.world().unscaledTime() + kTimeSlack < until) runner.step();
    return {};
}

Result<void> commandTimeScale(Runner& runner, const Runner::Args& args) {
    if (args.empty()) {
        runner.print(fmt::format("timescale: {}", runner.world().timeScale()));
        return {};
    }
    if (auto r = expectArgCount(args, 1, "timescale [X]"); !r) return r;
    auto scale = parseNumber(args[0]);
    if (!scale) return scale.error();
    if (*scale < 0.0) return makeError("the time scale cannot be negative");
    runner.world().setTimeScale(*scale);
    return {};
}

Result<void> commandPress(Runner& runner, const Runner::Args& args) {
    if (auto r = expectArgCount(args, 1, "press PATH"); !r) return r;
    auto button = widgetOn<Button>(runner, args[0], "button");
    if (!button) return button.error();
    // The lambda holds a Ref, not a pointer, because the button can be destroyed before the queue
    // is run; the press is then dropped.
    runner.world().queueInput([target = Ref<Button>(*button)] {
        if (Button* b = target.get()) b->press();
    });
    // One step is taken here, so the next line of the script finds the effect of the press.
    runner.step();
    return {};
}

// A finger on the screen: whatever the button's state, the tap is delivered, and a button that is
// inactive, disabled or not interactable simply ignores it.
Result<void> commandTap(Runner& runner, const Runner::Args& args) {
    if (auto r = expectArgCount(args, 1, "tap PATH"); !r) return r;
    auto object = runner.resolve(args[0]);
    if (!object) return object.error();
    // Looked up directly, because widgetOn would turn an inactive button into an error. An object
    // without a button is still one.
    auto* button = (*object)->getComponent<Button>();
    if (!button) return makeError(inQuotes(args[0]) + " has no button");
    runner.world().queueInput([target = Ref<Button>(button)] {
        if (Button* b = target.get()) b->press();
    });
    runner.step();
    return {};
}

Result<void> commandType(Runner& runner, const Runner::Args& args) {
    if (auto r = expectArgCount(args, 2, "type PATH TEXT"); !r) return r;
    auto field = widgetOn<InputField>(runner, args[0], "input field");
    if (!field) return field.error();
    runner.world().queueInput([target = Ref<InputField>(*field), text = args[1]] {
        if (InputField* f = target.get()) {
            f->focus();
            // Replaces the whole text, where "input text" adds to what is there.
            f->setText(text);
        }
    });
    runner.step();
    return {};
}

Result<void> commandKey(Runner& runner, const Runner::Args& args) {
    if (auto r = expectArgCount(args, 2, "key NAME down|up"); !r) return r;
    const auto key = input::keyFromName(args[0]);
    if (!key) return makeError("no key named " + inQuotes(args[0]));
    // Must be caught here: below, a word other than down would count as up.
    if (args[1] != "down" && args[1] != "up") return makeError("a key goes down or up, not " + inQuotes(args[1]));
    // Goes to the world at once and runs no frame, so several key lines can come before the same
    // frame. How long a key is held depends on the frames the script runs between its down and its
    // up.
    runner.world().keyEvent(*key, args[1] == "down");
    return {};
}

Result<void> commandCall(Runner& runner, const Runner::Args& args) {
    if (args.empty()) return makeError("usage: call TYPE.OPERATION [ARG...]");
    const std::string& target = args[0];
    // The last dot divides the two, so a type name may hold dots itself: A.B.Run gives type A.B
    // and operation Run. Words such as Run, .Run and A. are refused.
    const std::size_t dot = target.rfind('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == target.size()) {
        return makeError("usage: call TYPE.OPERATION [ARG...]");
    }
    const std::string typeName = target.substr(0, dot);
    const TypeInfo* type = types().find(typeName);
    if (!type) return makeError("no registered type " + inQuotes(typeName));
    const OperationInfo* op = type->operation(std::string_view(target).substr(dot + 1));
    if (!op) return makeError(typeName + " has no operation " + inQuotes(target.substr(dot + 1)));
    auto values = operationArgs(runner, *op, args);
    if (!values) return values.error();
    // Looked for after the arguments are read, so a bad argument is reported even when no such
    // component is active.
    Component* component = firstActiveComponent(runner.world(), *type);
    if (!component) return makeError("no active " + typeName);
    // The world guards its own calls into components; this one happens between frames, so it is
    // guarded here the same way: a failing operation is logged, not fatal to the run.
    try {
        op->invokeWith(*component, *values);
    } catch (const std::exception& e) {
        log::exception(e, &component->object());
    }
    return {};
}

Result<void> commandPrint(Runner& runner, const Runner::Args& args) {
    if (auto r = expectArgCount(args, 1, "print PATH"); !r) return r;
    auto object = runner.resolve(args[0]);
    if (!object) return object.error();
    // An ordered object prints its keys in the order they were set; the plain one sorts them by
    // name.
    nlohmann::ordered_json state;
    state["active"] = (*object)->activeSelf();
    state["activeInHierarchy"] = (*object)->activeInHierarchy();
    // Needs a name of its own: items() refers to the object it was called on, and a temporary
    // could be gone before the loop's first turn.
    const auto widgets = widgetState(**object);
    for (const auto& [key, value] : widgets.items()) state[key] = value;
    // Comes before the dump, so what is added to state is part of the printed line.
    runner.addPrintedState(**object, state);
    // Texts come from content and the player; a broken UTF-8 sequence must not end the run.
    runner.print("print: " + args[0] + " " + state.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    return {};
}

// Three decimals, without a negative zero, so printed numbers stay short and stable.
double printable(float value) {
    // 1.23456 becomes 1.235. -0.0004 rounds to a negative zero, which equals 0.0 and is replaced
    // by the plain one below.
    const double rounded = std::round(static_cast<double>(value) * 1000.0) / 1000.0;
    return rounded == 0.0 ? 0.0 : rounded;
}

nlohmann::json printable(Vec3 v) { return {printable(v.x), printable(v.y), printable(v.z)}; }

Result<void> commandTransform(Runner& runner, const Runner::Args& args) {
    if (auto r = expectArgCount(args, 1, "transform PATH"); !r) return r;
    auto object = runner.resolve(args[0]);
    if (!object) return object.error();
    Vec3 rotation = (*object)->eulerAngles();
    // An angle a hair below a full turn prints as 0, not 360.
    for (int i = 0; i < 3; ++i) {
        // 359.9997 rounds to 360 and is set to 0. The rounded value is compared, since the raw one
        // is still under 360.
        if (printable(rotation[i]) >= 360.0) rotation[i] = 0.0f;
    }
    nlohmann::ordered_json state;
    state["position"] = printable((*object)->position());
    state["rotation"] = printable(rotation);
    runner.print("transform: " + args[0] + " " + state.dump());
    return {};
}

Result<std::vector<float>> numbersOf(const Runner::Args& args, std::size_t first) {
    std::vector<float> out;
    for (std::size_t i = first; i < args.size(); ++i) {
        // The first word that is not a number ends the reading, so the caller gets all the numbers
        // or an error.
        auto n = parseNumber(args[i]);
        if (!n) return n.error();
        out.push_back(static_cast<float>(*n));
    }
    return out;
}

Result<void> commandRandom(Runner& runner, const Runner::Args& args) {
    (void)runner;
    constexpr const char* kUsage = "usage: random ints N... | random floats X... | random sphere X Y Z...";
    if (args.size() < 2) return makeError(kUsage);
    auto numbers = numbersOf(args, 1);
    if (!numbers) return numbers.error();
    const std::string& kind = args[0];
    if (kind == "ints") {
        std::vector<int> ints;
        for (const float n : *numbers) {
            // The bound of 1e9 is below the largest int, 2147483647, so the cast that follows is
            // defined. Nothing is queued until the last number has passed.
            if (n != std::floor(n) || std::abs(n) > 1e9f) return makeError("random ints takes whole numbers");
            ints.push_back(static_cast<int>(n));
        }
        // Joins the end of the queue that random::range empties before it asks the source. A later
        // change of source or seed throws the queue away.
        random::queueInts(ints);
    } else if (kind == "floats") {
        random::queueFloats(*numbers);
    } else if (kind == "sphere") {
        // Six numbers make two points, five are refused. Length is not checked here: a point
        // outside the unit sphere is pulled onto its surface when it is drawn.
        if (numbers->size() % 3 != 0) return makeError("random sphere takes points of three numbers each");
        std::vector<Vec3> points;
        for (std::size_t i = 0; i < numbers->size(); i += 3) {
            points.emplace_back((*numbers)[i], (*numbers)[i + 1], (*numbers)[i + 2]);
        }
        random::queueSpheres(points);
    } else {
        return makeError(kUsage);
    }
    return {};
}

Result<void> commandModal(Runner& runner, const Runner::Args& args) {
    if (auto r = expectArgCount(args, 0, "modal"); !r) return r;
    // Three things can be absent: the record of shown modals, a top window in it, and a modal view
    // on that window. Each of them leaves view null and prints none, which is not an error.
    const auto* record = runner.world().findExtension<ui::ShownModals>();
    SceneObject* window = record ? record->top() : nullptr;
    const ui::ModalView* view = window ? ui::modalView(*window) : nullptr;
    if (!view) {
        runner.print("modal: none");
        return {};
    }
    nlohmann::ordered_json shown;
    shown["header"] = view->modalHeader();
    shown["body"] = view->modalBody();
    shown["buttons"] = view->modalButtonCaptions();
    shown["ignorable"] = view->modalIgnorable();
    runner.print("modal: " + window->name() + " " +
                 shown.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    return {};
}

Result<void> commandCount(Runner& runner, const Runner::Args& args) {
    if (auto r = expectArgCount(args, 1, "count TYPE"); !r) return r;
    const TypeInfo* type = types().find(args[0]);
    // An unknown type is an error and not a count of 0, so a misspelt name is noticed.
    if (!type) return makeError("no registered type " + inQuotes(args[0]));
    std::uint64_t count = 0;
    visitWorld(runner.world(), [&](SceneObject& object) {
        if (carries(object, *type)) ++count;
        return false;
    });
    runner.print("count: " + args[0] + " " + std::to_string(count));
    return {};
}

Result<void> commandInspect(Runner& runner, const Runner::Args& args) {
    if (auto r = expectArgCount(args, 2, "inspect PATH TYPE"); !r) return r;
    auto object = runner.resolve(args[0]);
    if (!object) return object.error();
    const TypeInfo* type = types().find(args[1]);
    if (!type) return makeError("no registered type " + inQuotes(args[1]));
    const Component* component = nullptr;
    for (const auto& c : (*object)->components()) {
        // Compared by address with the registry's entry. If the object carries several components
        // of the type, the first is shown.
        if (c->type() == type) {
            component = c.get();
            break;
        }
    }
    if (!component) return makeError(inQuotes(args[0]) + " has no " + args[1]);
    nlohmann::ordered_json shown;
    shown["enabled"] = component->enabled();
    shown["fields"] = nlohmann::ordered_json::object();
    for (const FieldInfo& field : type->fields) {
        // The component goes in as an untyped pointer, so it must be of the type whose fields are
        // being listed; the search above made sure of that.
        shown["fields"][field.name] = field.inspect(static_cast<const void*>(component));
    }
    runner.print("inspect: " + args[0] + " " + args[1] + " " +
                 shown.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    return {};
}

Result<void> commandLinks(Runner& runner, const Runner::Args& args) {
    if (auto r = expectArgCount(args, 0, "links"); !r) return r;
    const nlohmann::json links = system::openedUrls();
    // A plain dump throws on broken UTF-8; the replace handler prints a substitute character
    // instead.
    runner.print("links: " + links.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    return {};
}

Result<void> commandScene(Runner& runner, const Runner::Args& args) {
    if (auto r = expectArgCount(args, 0, "scene"); !r) return r;
    const detail::World& world = runner.world();
    runner.print("scene: " + world.activeSceneName() + " " + std::to_string(world.activeSceneIndex()));
    return {};
}

Result<void> commandQuit(Runner& runner, const Runner::Args& args) {
    if (auto r = expectArgCount(args, 0, "quit"); !r) return r;
    runner.finish();
    return {};
}

Result<void> commandSeed(Runner& runner, const Runner::Args& args) {
    if (auto r = expectArgCount(args, 1, "seed N"); !r) return r;
    auto seed = parseCount(args[0]);
    if (!seed) return seed.error();
    // Sets nothing: the run already has its seed, and this line of a recorded play only checks
    // that it is the same one. With another seed the random draws would differ and the recorded
    // steps might no longer fit.
    if (*seed != runner.seed()) {
        return makeError("this play was recorded with seed " + args[0] + " but the run has seed " +
                         std::to_string(runner.seed()) + "; run the script file itself, or pass --seed " + args[0]);
    }
    return {};
}

Result<void> commandFrame(Runner& runner, const Runner::Args& args) {
    if (auto r = expectArgCount(args, 1, "frame SECONDS"); !r) return r;
    auto seconds = parseNumber(args[0]);
    if (!seconds) return seconds.error();
    if (*seconds <= 0.0) return makeError("a frame lasts more than 0 seconds");
    // Runs one frame of the length given, whatever the runner's own frameTime. Once the run has
    // finished it does nothing and still succeeds.
    if (!runner.finished()) runner.world().frame(*seconds);
    return {};
}

template <class Widget>
Result<Ref<Widget>> queuedTarget(Runner& runner, const std::string& path, const char* what) {
    auto object = runner.resolve(path);
    if (!object) return object.error();
    // Unlike widgetOn, this does not ask whether the widget is active, and it gives back a Ref,
    // ready to be held in queued work.
    auto* widget = (*object)->getComponent<Widget>();
    if (!widget) return makeError(inQuotes(path) + " has no " + what);
    return Ref<Widget>(widget);
}

Result<void> queueOnField(Runner& runner, const Runner::Args& args, void (InputField::*change)()) {
    if (auto r = expectArgCount(args, 2, "input focus|blur PATH"); !r) return r;
    auto field = queuedTarget<InputField>(runner, args[1], "input field");
    if (!field) return field.error();
    // change is focus or blur, called through a member pointer if the field still exists. No step
    // is taken, so several inputs can be queued for the same frame.
    runner.world().queueInput([target = *field, change] {
        if (InputField* f = target.get()) (f->*change)();
    });
    return {};
}

// A slider's value as the recorder wrote it: read as a float directly, so it is the very value
// the window set (through a double it could land one step off).
Result<float> sliderValue(std::string_view text) {
    float x = 0.0f;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), x);
    // The whole word must be used up: 0.5x stops at the x and is refused. from_chars also accepts
    // inf and nan, which isfinite turns away.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !std::isfinite(x)) {
        return makeError("expected a number, not " + inQuotes(text));
    }
    return x;
}

Result<void> queueSlide(Runner& runner, const Runner::Args& args) {
    if (auto r = expectArgCount(args, 3, "input slide PATH VALUE"); !r) return r;
    auto slider = queuedTarget<Slider>(runner, args[1], "slider");
    if (!slider) return slider.error();
    // Read before anything is queued, so a bad value is an error of this command and leaves the
    // queue as it was.
    auto value = sliderValue(args[2]);
    if (!value) return value.error();
    runner.world().queueInput([target = *slider, v = *value] {
        if (Slider* s = target.get()) s->setValue(v);
    });
    return {};
}

Result<void> commandInput(Runner& runner, const Runner::Args& args) {
    constexpr const char* kUsage =
        "usage: input press|focus|blur PATH, input slide PATH VALUE, input text TEXT, input erase or input pause on|off";
    if (args.empty()) return makeError(kUsage);
    detail::World& world = runner.world();
    const std::string& kind = args[0];
    if (kind == "press") {
        if (auto r = expectArgCount(args, 2, "input press PATH"); !r) return r;
        auto button = queuedTarget<Button>(runner, args[1], "button");
        if (!button) return button.error();
        world.queueInput([target = *button] {
            if (Button* b = target.get()) b->press();
        });
        return {};
    }
    if (kind == "focus") return queueOnField(runner, args, &InputField::focus);
    if (kind == "blur") return queueOnField(runner, args, &InputField::blur);
    if (kind == "slide") return queueSlide(runner, args);
    if (kind == "text") {
        if (auto r = expectArgCount(args, 2, "input text TEXT"); !r) return r;
        // The focused field is looked up when the queue runs, not now, so an "input focus" queued
        // just before can already count. With no focused field the text is dropped.
        world.queueInput([&world, typed = args[1]] {
            if (InputField* field = focusedField(world)) field->setText(field->text() + typed);
        });
        return {};
    }
    if (kind == "erase") {
        if (auto r = expectArgCount(args, 1, "input erase"); !r) return r;
        world.queueInput([&world] {
            InputField* field = focusedField(world);
            if (!field || field->text().empty()) return;
            std::string text = field->text();
            eraseLastCharacter(text);
            field->setText(std::move(text));
        });
        return {};
    }
    if (kind == "pause") {
        if (args.size() != 2 || (args[1] != "on" && args[1] != "off")) return makeError("usage: input pause on|off");
        // Goes to the world at once, without waiting behind the input still in the queue.
        world.setApplicationPaused(args[1] == "on");
        return {};
    }
    return makeError(kUsage);
}

}  // namespace

// Ties the word a script uses to the function that gets the words after it. A new command function
// also needs its line here, or scripts cannot reach it by name.
void Runner::addBuiltInCommands() {
    addCommand("frames", commandFrames);
    addCommand("wait", commandWait);
    addCommand("timescale", commandTimeScale);
    addCommand("press", commandPress);
    addCommand("type", commandType);
    addCommand("key", commandKey);
    addCommand("call", commandCall);
    addCommand("print", commandPrint);
    addCommand("scene", commandScene);
    addCommand("transform", commandTransform);
    addCommand("random", commandRandom);
    addCommand("modal", commandModal);
    addCommand("tap", commandTap);
    addCommand("count", commandCount);
    addCommand("inspect", commandInspect);
    addCommand("links", commandLinks);
    addCommand("quit", commandQuit);
    addCommand("seed", commandSeed);
    addCommand("frame", commandFrame);
    addCommand("input", commandInput);
}

}  // namespace ve::runner
