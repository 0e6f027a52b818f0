/*
 * Turns the text paths of a script into objects and back. resolve tries the modal: prefix first,
 * then TYPE#K when that type is registered, and reads the rest as names from a scene root down.
 * pathOf goes the other way and checks its name path with findByNames before giving it out. TYPE#K
 * is counted with visitWorld and carries in both directions; the two must keep the same order and
 * test, or a written path leads to another object.
 */
#include "engine/runner/runner.h"

#include <charconv>
#include <optional>

#include "engine/runner/runner_internal.h"
#include "engine/widgets/modal_windows.h"
#include "platform/widgets.h"

namespace ve::runner {

// Compares the TypeInfo by address. Two components of the type on one object still make it count
// once.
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
            // A disabled component is passed over and the walk goes on; the result stays null when
            // none is active.
            if (c->type() == &type && c->isActiveAndEnabled()) {
                found = c.get();
                return true;
            }
        }
        return false;
    });
    return found;
}

namespace {

// ---- Path forms ----

Result<SceneObject*> findByNames(const detail::World& world, std::string_view path) {
    SceneObject* current = nullptr;
    std::string walked;
    std::size_t begin = 0;
    while (true) {
        const std::size_t slash = path.find('/', begin);
        // For "Shop/Buy" the names are "Shop" (begin 0, slash 4) and "Buy" (begin 5, no slash, so
        // npos takes the rest). A trailing slash or an empty path gives an empty name, which is
        // refused.
        const std::string_view name = path.substr(begin, slash == std::string_view::npos ? slash : slash - begin);
        if (name.empty()) return makeError("no object " + inQuotes(path) + ": a name in the path is empty");
        SceneObject* next = nullptr;
        if (!current) {
            // The first match is final: with two roots named Shop, a child that exists under the
            // second alone is not reached.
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
    // The whole tail must be digits that fit 64 bits: "Door#2" gives Door and 2, while "Door#2b",
    // "Door#-1" and "Door#" are left to the name path.
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    TypeIndexPath out;
    out.typeName = path.substr(0, hash);
    out.type = types().find(out.typeName);
    out.index = k;
    return out;
}

// wanted.type must not be null; resolve checks it before calling.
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

}  // namespace

namespace {

// Only a field in the active hierarchy can hold the focus.
void findFocused(SceneObject& object, InputField*& found) {
    // An inactive object closes off its whole subtree, so testing the object's own flag on the way
    // down is enough. The first focused field found is kept.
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

Result<SceneObject*> Runner::resolve(std::string_view path) const {
    constexpr std::string_view kModal = "modal:";
    if (path.starts_with(kModal)) {
        return findModalButton(world_, path.substr(kModal.size()));
    }
    const auto typeIndex = splitTypeIndex(path);
    if (typeIndex && typeIndex->type) return findByTypeIndex(world_, path, *typeIndex);
    auto byNames = findByNames(world_, path);
    // The text could be meant either way, so the error names both failures.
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
    // With two buttons at Shop/Buy, the name path of the second finds the first. If 3 objects
    // before it carry the type, the walk stops here with index 4, which findByTypeIndex leads back
    // to this object. The component must sit on the object, or the object itself may go uncounted.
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
