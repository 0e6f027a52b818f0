#pragma once
// Content read at run time from a folder: the build list, scene files and the resource store.
// The formats are described in content/README.md.
//
// Failure policy: nothing in a content folder can crash the program. A scene that cannot be read
// is not loaded (the world keeps the old scene and logs the error, which names the file, the
// object by its path of names, the component and the field); a resource that cannot be read is
// null for the game and logged once.

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

#include "platform/object.h"
#include "platform/result.h"

namespace ve::detail {
class World;
}

namespace ve::content {

class ContentStore;

// Reads <contentDir>/build.json, gives the world its build list and a scene builder that reads
// each scene's file, and points the world's resource store at <contentDir>/resources. A scene name
// is only looked up in the build list; it never becomes a file path. On failure the world is left
// as it was.
Result<void> install(ve::detail::World& world, std::string contentDir);

// The world's resource store (made on first use; empty until install or setDirectory).
ContentStore& store(ve::detail::World& world);

// Why a resource path (or a file path of the build list) is refused, if it is.
Result<void> checkRelativePath(std::string_view path);

// Reads one scene file (relative to the content folder) into the world's open batch: every object
// and component first, then every field, so references may point forward.
Result<void> readSceneFile(ve::detail::World& world, const std::string& contentDir, const std::string& file);
// The same for a scene already parsed; `label` names it in errors.
Result<void> readSceneDocument(ve::detail::World& world, const std::string& label, const nlohmann::json& doc);

// For tools: the object's name, tag, active flag, transform, components with their field values
// (as each field shows itself) and children, recursively.
nlohmann::json inspect(const SceneObject& object);

}  // namespace ve::content
