// Control bindings: reading them from content, copying them with a template, and calling them.

#include <cmath>
#include <exception>
#include <limits>
#include <nlohmann/json.hpp>
#include <span>
#include <string>

#include "engine/world.h"
#include "platform/image.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "platform/widgets.h"

namespace ve {

namespace {

using nlohmann::json;

std::string inQuotes(std::string_view text) { return "\"" + std::string(text) + "\""; }

const char* describeArg(ArgKind kind) {
    switch (kind) {
        case ArgKind::None: return "no argument";
        case ArgKind::Text: return "a text";
        case ArgKind::Object: return "an object";
        case ArgKind::Int: return "a whole number";
        case ArgKind::Float: return "a number";
        case ArgKind::Bool: return "true or false";
    }
    // A kind that no case above names ends here, so an error message still has words for it.
    return "an unknown argument";
}

// A binding carries its arguments in one of two forms: the list `args`, or the single `arg` with
// its own text or object beside it. A list that is not empty wins. With neither, the result is
// empty, which is what an operation without arguments is compared against.
std::vector<ArgKind> kindsOf(const Binding& binding) {
    if (!binding.args.empty()) {
        std::vector<ArgKind> kinds;
        for (const BindingArg& a : binding.args) kinds.push_back(a.kind);
        return kinds;
    }
    if (binding.arg == ArgKind::None) return {};
    return {binding.arg};
}

// Joins the kinds as a sentence would. Text, Int and Bool become "a text, a whole number and true
// or false": the second item gets a comma, the last one gets "and". An empty list reads "no
// argument".
std::string describeArgs(const std::vector<ArgKind>& kinds) {
    if (kinds.empty()) return describeArg(ArgKind::None);
    std::string out;
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        if (i > 0) out += i + 1 == kinds.size() ? " and " : ", ";
        out += describeArg(kinds[i]);
    }
    return out;
}

bool isWhole(double n) {
    return std::floor(n) == n && n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max();
}

// Whether a given argument suits the operation's: the same kind, or a number for a number.
bool suits(ArgKind wanted, const BindingArg& given) {
    // Even an Int given for an Int is tested, because content may hold an integer such as
    // 3000000000, which is read as Int but does not fit an int.
    if (wanted == given.kind) return wanted != ArgKind::Int || isWhole(given.value.number);
    if (wanted == ArgKind::Float) return given.kind == ArgKind::Int;
    // A number written as 2.0 is read as Float and still suits an Int; 2.5 does not.
    if (wanted == ArgKind::Int) return given.kind == ArgKind::Float && isWhole(given.value.number);
    return false;
}

// The single form must match the operation's kinds exactly. The list form is compared position by
// position through suits(), which lets whole numbers and floats stand in for each other where
// nothing is lost.
bool argumentsSuit(const OperationInfo& op, const Binding& binding) {
    if (binding.args.empty()) return kindsOf(binding) == op.args;
    if (binding.args.size() != op.args.size()) return false;
    for (std::size_t i = 0; i < op.args.size(); ++i) {
        if (!suits(op.args[i], binding.args[i])) return false;
    }
    return true;
}

// The operation a binding calls on its (live) target, or why there is none.
Result<const OperationInfo*> operationFor(const Binding& binding, const Component& target) {
    const TypeInfo* type = target.type();
    if (!type) return makeError("the target's type is not registered");
    const OperationInfo* op = type->operation(binding.operation);
    if (!op) return makeError(type->name + " has no operation " + inQuotes(binding.operation));
    // runBinding() gets its operation only through here, so the number and kinds of the arguments
    // have been matched before invokeWith() sees them.
    if (!argumentsSuit(*op, binding)) {
        return makeError(inQuotes(binding.operation) + " takes " + describeArgs(op->args) + ", the binding gives " +
                         describeArgs(kindsOf(binding)));
    }
    return op;
}

// Shared by reading and pressing, so a binding that does not fit is described in the same words
// both times. The target's object goes along with the message, so the target must be live.
void reportUnusable(const Binding& binding, const Component& target, const Error& why) {
    log::error("The binding to " + inQuotes(binding.operation) + " on " + inQuotes(target.object().name()) +
                   " cannot be called: " + why.message,
               &target.object());
}

// Looks only at which keys are present; read() and readArgument() check their values afterwards.
// An unknown key is an error, so a misspelt "txt" is reported instead of quietly giving a binding
// without an argument.
Result<void> checkBindingKeys(const json& v) {
    if (!v.is_object()) {
        return makeError(std::string("expected a binding {\"target\": ..., \"operation\": ...}, found ") +
                         v.type_name());
    }
    for (const auto& item : v.items()) {
        const std::string& key = item.key();
        if (key != "target" && key != "operation" && key != "text" && key != "object" && key != "args") {
            return makeError("a binding has no key " + inQuotes(key));
        }
    }
    if (!v.contains("target")) return makeError("a binding needs a \"target\"");
    if (!v.contains("operation")) return makeError("a binding needs an \"operation\"");
    // Each key that is present counts as 1. A text together with a list makes 2 and is refused; a
    // sum of 0 is fine and means a call without arguments.
    if (static_cast<int>(v.contains("text")) + static_cast<int>(v.contains("object")) +
            static_cast<int>(v.contains("args")) > 1) {
        return makeError("a binding takes a text, an object or a list of arguments, only one of them");
    }
    return {};
}

// The JSON type alone decides the kind here; whether it suits the operation is settled later in
// suits(), once the target and operation are known.
Result<BindingArg> readListedArgument(const json& v, ContentContext& c) {
    BindingArg out;
    if (v.is_string()) {
        out.kind = ArgKind::Text;
        out.value.text = v.get<std::string>();
    } else if (v.is_boolean()) {
        out.kind = ArgKind::Bool;
        out.value.flag = v.get<bool>();
    } else if (v.is_number()) {
        out.value.number = v.get<double>();
        if (!std::isfinite(out.value.number)) return makeError("a number is too large");
        // 3 becomes Int and 3.0 becomes Float, with the value kept in `number` either way.
        out.kind = v.is_number_float() ? ArgKind::Float : ArgKind::Int;
    } else if (v.is_object() && v.size() == 1 && v.contains("object")) {
        // Subscripting a const json requires the key to exist, which the contains() in the
        // condition guarantees. An object with further keys does not get this far and ends in the
        // error below.
        auto found = c.object(v["object"]);
        if (!found) return makeError("\"object\": " + found.error().message);
        out.kind = ArgKind::Object;
        out.value.object = *found;
    } else {
        return makeError(std::string("expected a text, a number, true or false, or {\"object\": ...}, found ") +
                         v.type_name());
    }
    return out;
}

// Relies on checkBindingKeys() having let through at most one of the three keys; with two of them,
// the order of these branches would silently pick one. With none, the binding is left as it came.
Result<void> readArgument(Binding& out, const json& v, ContentContext& c) {
    if (auto it = v.find("text"); it != v.end()) {
        if (!it->is_string()) return makeError(std::string("\"text\": expected a text, found ") + it->type_name());
        out.arg = ArgKind::Text;
        out.text = it->get<std::string>();
    } else if (auto obj = v.find("object"); obj != v.end()) {
        auto found = c.object(*obj);
        if (!found) return makeError("\"object\": " + found.error().message);
        out.arg = ArgKind::Object;
        out.object = *found;
    } else if (auto list = v.find("args"); list != v.end()) {
        // An empty list is accepted and adds nothing, so it counts as a call without arguments.
        if (!list->is_array()) return makeError(std::string("\"args\": expected a list, found ") + list->type_name());
        for (std::size_t i = 0; i < list->size(); ++i) {
            auto arg = readListedArgument((*list)[i], c);
            // Items are counted from 0, so the first one is reported as "item 0".
            if (!arg) return makeError("\"args\": item " + std::to_string(i) + ": " + arg.error().message);
            out.args.push_back(std::move(*arg));
        }
    }
    return {};
}

}  // namespace

// The base of the other three makers. It sets only the target and the operation; the argument
// members keep their defaults.
Binding Binding::call(Component* target, std::string operation) {
    Binding b;
    b.target = target;
    b.operation = std::move(operation);
    return b;
}

Binding Binding::withText(Component* target, std::string operation, std::string text) {
    Binding b = call(target, std::move(operation));
    b.arg = ArgKind::Text;
    b.text = std::move(text);
    return b;
}

Binding Binding::withObject(Component* target, std::string operation, SceneObject* object) {
    Binding b = call(target, std::move(operation));
    b.arg = ArgKind::Object;
    b.object = object;
    return b;
}

// `arg` is left alone because kindsOf() and runBinding() look at the list first. An empty list
// gives the same binding as call().
Binding Binding::withArgs(Component* target, std::string operation, std::vector<BindingArg> args) {
    Binding b = call(target, std::move(operation));
    b.args = std::move(args);
    return b;
}

// Returns whether the operation was called, not whether it succeeded: one that throws is logged
// and still gives true. A target that is gone gives false without a message, while an operation
// that is missing or does not fit gives false and a report.
bool runBinding(const Binding& binding) {
    Component* target = binding.target.get();
    if (!target) return false;
    auto op = operationFor(binding, *target);
    if (!op) {
        reportUnusable(binding, *target, op.error());
        return false;
    }
    std::vector<OperationArg> values;
    if (!binding.args.empty()) {
        for (const BindingArg& a : binding.args) values.push_back(a.value);
    } else if (binding.arg != ArgKind::None) {
        // Text and object are both copied without looking at which one is in use; operationFor()
        // has already matched the kind against the operation.
        OperationArg single;
        single.text = binding.text;
        single.object = binding.object;
        values.push_back(std::move(single));
    }
    // One failing operation must not take the rest of the press with it.
    try {
        (*op)->invokeWith(*target, values);
    } catch (const std::exception& e) {
        log::exception(e, &target->object());
    } catch (...) {
        log::exception("unknown exception", &target->object());
    }
    return true;
}

// A binding that names an operation its target lacks is reported but kept: the rest of the file
// still loads, and the press reports it again where the player would notice.
Result<void> FieldCodec<Binding>::read(Binding& out, const json& v, ContentContext& c) {
    // Comes first because the subscripts on the const json below need "target" and "operation" to
    // be there.
    if (auto keys = checkBindingKeys(v); !keys) return keys;
    // Everything is gathered in a local and moved to `out` at the end, so a failed read leaves
    // `out` as it was.
    Binding binding;
    auto target = c.component(v["target"]);
    if (!target) return makeError("\"target\": " + target.error().message);
    binding.target = *target;
    const json& operation = v["operation"];
    if (!operation.is_string() || operation.get<std::string>().empty()) {
        return makeError("\"operation\": expected the name of an operation");
    }
    binding.operation = operation.get<std::string>();
    if (auto arg = readArgument(binding, v, c); !arg) return arg;
    // Has to follow readArgument(), since the match depends on the argument kinds. Without a
    // component behind the target there is no type to ask, so nothing is reported.
    if (Component* t = binding.target.get()) {
        if (auto op = operationFor(binding, *t); !op) reportUnusable(binding, *t, op.error());
    }
    out = std::move(binding);
    return {};
}

// Names, kinds and plain values are taken over as they are, while references to components and
// objects go through the CopyMap. Empty references stay empty and are not handed to the map.
void FieldCodec<Binding>::copy(Binding& out, const Binding& in, const CopyMap& m) {
    out.target = in.target ? m.map(in.target.get()) : nullptr;
    out.operation = in.operation;
    out.arg = in.arg;
    out.text = in.text;
    out.object = in.object ? m.map(in.object.get()) : nullptr;
    out.args = in.args;
    // The list was copied whole above, so its object references still point where the source's do
    // until they are replaced here.
    for (BindingArg& a : out.args) {
        if (a.value.object) a.value.object = m.map(a.value.object.get());
    }
}

// Shows targets and objects by name, with null for an empty reference. "text", "object" and "args"
// appear only when the binding uses them.
void FieldCodec<Binding>::inspect(const Binding& v, json& out) {
    json shown = {{"target", v.target ? json(v.target->object().name()) : json(nullptr)}, {"operation", v.operation}};
    if (v.arg == ArgKind::Text) shown["text"] = v.text;
    if (v.arg == ArgKind::Object) shown["object"] = v.object ? json(v.object->name()) : json(nullptr);
    if (!v.args.empty()) {
        json list = json::array();
        for (const BindingArg& a : v.args) {
            switch (a.kind) {
                case ArgKind::Text: list.push_back(a.value.text); break;
                case ArgKind::Object:
                    list.push_back({{"object", a.value.object ? json(a.value.object->name()) : json(nullptr)}});
                    break;
                // The value is held as a double; without the cast a whole number would be written
                // as 3.0 instead of 3.
                case ArgKind::Int: list.push_back(static_cast<long long>(a.value.number)); break;
                case ArgKind::Float: list.push_back(a.value.number); break;
                case ArgKind::Bool: list.push_back(a.value.flag); break;
                case ArgKind::None: break;
            }
        }
        shown["args"] = list;
    }
    out = std::move(shown);
}

// Null clears the texture. In all other cases `out` changes only after the texture has been found,
// so an error leaves the earlier one in place.
Result<void> FieldCodec<std::shared_ptr<Texture>>::read(std::shared_ptr<Texture>& out, const json& v,
                                                         ContentContext&) {
    if (v.is_null()) {
        out = nullptr;
        return {};
    }
    if (!v.is_object() || v.size() != 1 || !v.contains("texture") || !v["texture"].is_string()) {
        return makeError(std::string("expected {\"texture\": <path>} or null, found ") + v.type_name());
    }
    const std::string path = v["texture"].get<std::string>();
    // Asked before loading, so that the error names the lack of a world and not a missing texture.
    if (!detail::World::exists()) return makeError("no world to find the texture " + inQuotes(path) + " in");
    std::shared_ptr<Texture> found = resources::loadTexture(path);
    if (!found) return makeError("no texture " + inQuotes(path));
    out = std::move(found);
    return {};
}

// Shows the size and not the path, so what comes out here cannot be fed back to read().
void FieldCodec<std::shared_ptr<Texture>>::inspect(const std::shared_ptr<Texture>& v, json& out) {
    if (!v) {
        out = nullptr;
        return;
    }
    out = {{"width", v->width()}, {"height", v->height()}};
}

}  // namespace ve
