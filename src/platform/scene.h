#pragma once
// Creating, copying and removing scene objects, and loading scenes.

#include <string>
#include <string_view>
#include <vector>

#include "platform/object.h"

namespace ve {

// A new, empty, active object at the top level of the active scene (or under parent).
SceneObject* createObject(std::string name, SceneObject* parent = nullptr);

// Copies an object or a template with all its descendants and components. References inside the
// original that point into it point into the copy. The copy's awake and onEnable steps run
// inside this call.
SceneObject* instantiate(const SceneObject& original, SceneObject* parent = nullptr);
SceneObject* instantiate(const SceneObject& original, Vec3 position, Quat rotation,
                         SceneObject* parent = nullptr);

// Removes the object and its descendants at the end of the frame, or once delaySeconds of scaled
// time have passed. Until then the object is still there.
void destroy(SceneObject* object, double delaySeconds = 0.0);

// The object (a top-level one) is kept when another scene is loaded.
void keepAcrossSceneLoads(SceneObject* object);

namespace scenes {

// Requests a scene change; it happens at the end of the current frame. An unknown name or index
// logs an error and loads nothing.
void load(std::string_view name);
void load(int buildIndex);

const std::string& activeName();
int activeIndex();
const std::vector<std::string>& buildList();

// Top-level objects of the active scene and the surviving ones, in creation order.
std::vector<SceneObject*> roots();

}  // namespace scenes

// Ends the application after the current frame.
void quitApplication();

}  // namespace ve
