#include "engine/runner/runner.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <exception>
#include <fstream>
#include <limits>
#include <optional>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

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
constexpr std::size_t kLongestQuote = 80;
constexpr std::size_t kLongestError = 400;

// An error quotes what it was given; a script line may be megabytes long, or hold control bytes
// that would break the one-line-per-entry output, so a quote shows a bounded, escaped part.
std::string inQuotes(std::string_view text) { return "\"" + printable(text, kLongestQuote) + "\""; }

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

Result<void> expectArgCount(const Runner::Args& args, std::size_t count, const char* usage) {
    if (args.size() != count) return makeError(std::string("usage: ") + usage);
    return {};
}

// Every object in hierarchy order: roots in order, each followed by its descendants depth-first.
template <class Fn>
bool visitObjects(SceneObject* object, Fn& fn) {
    if (fn(*object)) return true;
    for (SceneObject* child : object->children()) {
        if (visitObjects(child, fn)) return true;
    }
    return false;
}

template <class Fn>
void visitWorld(const detail::World& world, Fn fn) {
    for (SceneObject* root : world.roots()) {
        if (visitObjects(root, fn)) return;
    }
}

bool carries(const SceneObject& object, const TypeInfo& type) {
    for (const auto& c : object.components()) {
        if (c->type() == &type) return true;
    }
    return false;
}

Component* firstActiveComponent(const detail::World& world, const TypeInfo& type) {
    Component* found = nullptr;
    visitWorld(world, [&](SceneObject& object) {
        for (const auto& c : object.components()) {
            if (c->type() == &type && c->isActiveAndEnabled()) {
                found = c.get();
                return true;
            }
        }
        return false;
    });
    return found;
}

// ---- Path forms ----

Result<SceneObject*> findByNames(const detail::World& world, std::string_view path) {
    SceneObject* current = nullptr;
    std::string walked;
    std::size_t begin = 0;
    while (true) {
        const std::size_t slash = path.find('/', begin);
        const std::string_view name = path.substr(begin, slash == std::string_view::npos ? slash : slash - begin);
        if (name.empty()) return makeError("no object " + inQuotes(path) + ": a name in the path is empty");
        SceneObject* next = nullptr;
        if (!current) {
            for (SceneObject* root : world.roots()) {
                if (root->name() == name) {
                    next = root;
                    break;
                }
            }
            if (!next) return makeError("no object " + inQuotes(path) + ": no scene root named " + inQuotes(name));
        } else {
            next = current->findChild(name);
            if (!next) {
                return makeError("no object " + inQuotes(path) + ": " + inQuotes(walked) + " has no child named " +
                                 inQuotes(name));
            }
        }
        current = next;
        if (!walked.empty()) walked += '/';
        walked += name;
        if (slash == std::string_view::npos) return current;
        begin = slash + 1;
    }
}

struct TypeIndexPath {
    const TypeInfo* type = nullptr;
    std::string_view typeName;
    std::uint64_t index = 0;
};

// "TYPE#K" with digits after the last '#'; the type may or may not be registered.
std::optional<TypeIndexPath> splitTypeIndex(std::string_view path) {
    const std::size_t hash = path.rfind('#');
    if (hash == std::string_view::npos || hash == 0 || path.find('/') != std::string_view::npos) return std::nullopt;
    const std::string_view digits = path.substr(hash + 1);
    std::uint64_t k = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), k);
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    TypeIndexPath out;
    out.typeName = path.substr(0, hash);
    out.type = types().find(out.typeName);
    out.index = k;
    return out;
}

Result<SceneObject*> findByTypeIndex(const detail::World& world, std::string_view path, const TypeIndexPath& wanted) {
    if (wanted.index == 0) return makeError("no object " + inQuotes(path) + ": objects are counted from 1");
    SceneObject* found = nullptr;
    std::uint64_t seen = 0;
    visitWorld(world, [&](SceneObject& object) {
        if (!carries(object, *wanted.type)) return false;
        if (++seen == wanted.index) found = &object;
        return found != nullptr;
    });
    if (!found) {
        return makeError("no object " + inQuotes(path) + ": there are " + std::to_string(seen) + " objects with " +
                         std::string(wanted.typeName));
    }
    return found;
}

Result<SceneObject*> findModalButton(detail::World& world, std::string_view caption) {
    const auto* record = world.findExtension<ui::ShownModals>();
    SceneObject* window = record ? record->top() : nullptr;
    if (!window) return makeError("no button " + inQuotes(caption) + ": no modal window is open");
    for (Button* button : window->getComponentsInChildren<Button>()) {
        if (button->caption() == caption) return &button->object();
    }
    return makeError("no button " + inQuotes(caption) + " in the modal window " + inQuotes(window->name()));
}

// ---- Helpers of the commands ----

template <class Widget>
Result<Widget*> widgetOn(Runner& runner, const std::string& path, const char* what) {
    auto object = runner.resolve(path);
    if (!object) return object.error();
    auto* widget = (*object)->getComponent<Widget>();
    if (!widget) return makeError(inQuotes(path) + " has no " + what);
    if (!widget->isActiveAndEnabled()) {
        return makeError("the " + std::string(what) + " on " + inQuotes(path) + " is not active; it cannot be used");
    }
    return widget;
}

Result<OperationArg> operationArg(const Runner& runner, const std::string& name, ArgKind kind, const std::string& text) {
    OperationArg arg;
    switch (kind) {
        case ArgKind::None: break;
        case ArgKind::Text: arg.text = text; break;
        case ArgKind::Object: {
            if (text.empty() || text[0] != '@') return makeError(name + " takes an object, written @PATH");
            auto object = runner.resolve(std::string_view(text).substr(1));
            if (!object) return object.error();
            arg.object = *object;
            break;
        }
        case ArgKind::Int: {
            auto n = parseNumber(text);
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
    runner.world().queueInput([target = Ref<Button>(*button)] {
        if (Button* b = target.get()) b->press();
    });
    runner.step();
    return {};
}

// A finger on the screen: whatever the button's state, the tap is delivered, and a button that is
// inactive, disabled or not interactable simply ignores it.
Result<void> commandTap(Runner& runner, const Runner::Args& args) {
    if (auto r = expectArgCount(args, 1, "tap PATH"); !r) return r;
    auto object = runner.resolve(args[0]);
    if (!object) return object.error();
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
    if (args[1] != "down" && args[1] != "up") return makeError("a key goes down or up, not " + inQuotes(args[1]));
    runner.world().keyEvent(*key, args[1] == "down");
    return {};
}

Result<void> commandCall(Runner& runner, const Runner::Args& args) {
    if (args.empty()) return makeError("usage: call TYPE.OPERATION [ARG...]");
    const std::string& target = args[0];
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
    nlohmann::ordered_json state;
    state["active"] = (*object)->activeSelf();
    state["activeInHierarchy"] = (*object)->activeInHierarchy();
    const auto widgets = widgetState(**object);
    for (const auto& [key, value] : widgets.items()) state[key] = value;
    runner.addPrintedState(**object, state);
    // Texts come from content and the player; a broken UTF-8 sequence must not end the run.
    runner.print("print: " + args[0] + " " + state.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    return {};
}

// Three decimals, without a negative zero, so printed numbers stay short and stable.
double printable(float value) {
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
            if (n != std::floor(n) || std::abs(n) > 1e9f) return makeError("random ints takes whole numbers");
            ints.push_back(static_cast<int>(n));
        }
        random::queueInts(ints);
    } else if (kind == "floats") {
        random::queueFloats(*numbers);
    } else if (kind == "sphere") {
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
        shown["fields"][field.name] = field.inspect(static_cast<const void*>(component));
    }
    runner.print("inspect: " + args[0] + " " + args[1] + " " +
                 shown.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    return {};
}

Result<void> commandLinks(Runner& runner, const Runner::Args& args) {
    if (auto r = expectArgCount(args, 0, "links"); !r) return r;
    const nlohmann::json links = system::openedUrls();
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
    if (!runner.finished()) runner.world().frame(*seconds);
    return {};
}

template <class Widget>
Result<Ref<Widget>> queuedTarget(Runner& runner, const std::string& path, const char* what) {
    auto object = runner.resolve(path);
    if (!object) return object.error();
    auto* widget = (*object)->getComponent<Widget>();
    if (!widget) return makeError(inQuotes(path) + " has no " + what);
    return Ref<Widget>(widget);
}

Result<void> queueOnField(Runner& runner, const Runner::Args& args, void (InputField::*change)()) {
    if (auto r = expectArgCount(args, 2, "input focus|blur PATH"); !r) return r;
    auto field = queuedTarget<InputField>(runner, args[1], "input field");
    if (!field) return field.error();
    runner.world().queueInput([target = *field, change] {
        if (InputField* f = target.get()) (f->*change)();
    });
    return {};
}

Result<void> commandInput(Runner& runner, const Runner::Args& args) {
    constexpr const char* kUsage = "usage: input press|focus|blur PATH, input text TEXT, input erase or input pause on|off";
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
    if (kind == "text") {
        if (auto r = expectArgCount(args, 2, "input text TEXT"); !r) return r;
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
        world.setApplicationPaused(args[1] == "on");
        return {};
    }
    return makeError(kUsage);
}

void writeLine(std::string_view line) {
    std::string out(line);
    out += '\n';
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fflush(stdout);
}

}  // namespace

// ---- Tokens and numbers ----

std::string printable(std::string_view text, std::size_t longest) {
    std::string out;
    const std::size_t shown = std::min(text.size(), longest);
    for (std::size_t i = 0; i < shown; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c == 0x7f) {
            out += fmt::format("\\x{:02x}", c);
        } else {
            out += static_cast<char>(c);
        }
    }
    if (shown < text.size()) out += fmt::format("... ({} bytes in all)", text.size());
    return out;
}

Result<std::vector<std::string>> tokenize(std::string_view line) {
    std::vector<std::string> tokens;
    std::size_t i = 0;
    while (true) {
        while (i < line.size() && isBlank(line[i])) ++i;
        if (i == line.size() || line[i] == '#') return tokens;
        std::string token;
        while (i < line.size() && !isBlank(line[i])) {
            if (line[i] != '"') {
                token += line[i++];
                continue;
            }
            const std::size_t opened = i++;
            while (i < line.size() && line[i] != '"') {
                if (line[i] == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) ++i;
                token += line[i++];
            }
            if (i == line.size()) {
                return makeError("the quote at column " + std::to_string(opened + 1) + " is not closed");
            }
            ++i;
        }
        tokens.push_back(std::move(token));
    }
}

Result<std::uint64_t> parseCount(std::string_view text) {
    std::uint64_t n = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) {
        return makeError("expected a whole number of 0 or more, not " + inQuotes(text));
    }
    return n;
}

Result<double> parseNumber(std::string_view text) {
    double x = 0.0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), x);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !std::isfinite(x)) {
        return makeError("expected a number, not " + inQuotes(text));
    }
    return x;
}

std::optional<std::uint64_t> recordedSeed(const std::string& scriptPath) {
    std::ifstream file(scriptPath);
    std::string line;
    while (file && std::getline(file, line)) {
        auto tokens = tokenize(line);
        if (!tokens) return std::nullopt;
        if (tokens->empty()) continue;
        if (tokens->size() != 2 || tokens->front() != "seed") return std::nullopt;
        auto seed = parseCount((*tokens)[1]);
        if (!seed) return std::nullopt;
        return *seed;
    }
    return std::nullopt;
}

void eraseLastCharacter(std::string& text) {
    if (text.empty()) return;
    // Back over continuation bytes to the start of the last character.
    std::size_t cut = text.size() - 1;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    text.resize(cut);
}

namespace {

// Only a field in the active hierarchy can hold the focus.
void findFocused(SceneObject& object, InputField*& found) {
    if (found || !object.activeSelf()) return;
    if (auto* field = object.getComponent<InputField>(); field && field->isFocused()) {
        found = field;
        return;
    }
    for (SceneObject* child : object.children()) findFocused(*child, found);
}

}  // namespace

InputField* focusedField(const detail::World& world) {
    InputField* found = nullptr;
    for (SceneObject* root : world.roots()) findFocused(*root, found);
    return found;
}

// ---- Runner ----

Runner::Runner(detail::World& world, double frameTime) : world_(world), frameTime_(frameTime), output_(writeLine) {
    addBuiltInCommands();
}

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

void Runner::addCommand(std::string name, Command command) { commands_[std::move(name)] = std::move(command); }

bool Runner::hasCommand(std::string_view name) const { return commands_.find(name) != commands_.end(); }

void Runner::print(std::string_view line) const {
    if (output_) output_(line);
}

void Runner::startFirstScene() {
    world_.loadScene(0);
    step();
}

void Runner::step() {
    if (!finished()) world_.frame(frameTime_);
}

void Runner::runFrames(std::uint64_t count) {
    for (std::uint64_t i = 0; i < count && !finished(); ++i) step();
}

Result<void> Runner::execute(std::string_view line) {
    auto tokens = tokenize(line);
    if (!tokens) return tokens.error();
    if (tokens->empty()) return {};
    const std::string name = tokens->front();
    auto command = commands_.find(name);
    if (command == commands_.end()) return makeError("unknown command " + inQuotes(name));
    tokens->erase(tokens->begin());
    // Copied: a command may add or replace commands while it runs.
    const Command run = command->second;
    return run(*this, *tokens);
}

int Runner::run(std::istream& script) {
    std::string line;
    for (int number = 1; !finished() && std::getline(script, line); ++number) {
        auto done = execute(line);
        if (!done) {
            print("script: line " + std::to_string(number) + ": " + printable(done.error().message, kLongestError));
            return kExitScriptError;
        }
    }
    return kExitOk;
}

Result<SceneObject*> Runner::resolve(std::string_view path) const {
    constexpr std::string_view kModal = "modal:";
    if (path.starts_with(kModal)) {
        return findModalButton(world_, path.substr(kModal.size()));
    }
    const auto typeIndex = splitTypeIndex(path);
    if (typeIndex && typeIndex->type) return findByTypeIndex(world_, path, *typeIndex);
    auto byNames = findByNames(world_, path);
    if (!byNames && typeIndex) {
        return makeError(byNames.error().message + ", and " + inQuotes(typeIndex->typeName) +
                         " is not a registered type");
    }
    return byNames;
}

std::string Runner::pathOf(const SceneObject& object, const Component& component) const {
    std::string path = object.name();
    for (const SceneObject* up = object.parent(); up; up = up->parent()) path = up->name() + "/" + path;
    // A name with a slash, or an earlier namesake, would lead elsewhere.
    if (auto found = findByNames(world_, path); found && *found == &object) return path;
    const TypeInfo* type = component.type();
    std::uint64_t index = 0;
    bool reached = false;
    visitWorld(world_, [&](SceneObject& each) {
        if (carries(each, *type)) ++index;
        reached = &each == &object;
        return reached;
    });
    return type->name + "#" + std::to_string(index);
}

}  // namespace ve::runner
