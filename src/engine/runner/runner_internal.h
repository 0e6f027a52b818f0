#pragma once
// What the parts of the runner share: the path forms (paths.cpp), the built-in commands
// (commands.cpp), tokens and numbers (tokens.cpp) and the runner itself (runner.cpp).

#include <string>
#include <string_view>

#include "engine/world.h"
#include "platform/object.h"
#include "platform/reflect.h"

namespace ve::runner {

// An error quotes what it was given; a script line may be megabytes long, or hold control bytes
// that would break the one-line-per-entry output, so a quote shows a bounded, escaped part.
std::string inQuotes(std::string_view text);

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

bool carries(const SceneObject& object, const TypeInfo& type);

// The first component of the type that is active and enabled, in hierarchy order, or null.
Component* firstActiveComponent(const detail::World& world, const TypeInfo& type);

}  // namespace ve::runner
