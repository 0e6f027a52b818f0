/*
 * Reads one named settings file from the content folder and returns it as a JSON object. The
 * folder comes from the current world's resource store, which needs its directory set first.
 * Nothing is kept, so each call reads the file again.
 */
#include "platform/settings.h"

#include <nlohmann/json.hpp>
#include <string>

#include "engine/content/content.h"
#include "engine/content/store.h"
#include "engine/services/json_nesting.h"
#include "engine/world.h"
#include "platform/files.h"

namespace ve::settings {

Result<nlohmann::json> read(std::string_view name) {
    const std::string label = "settings/" + std::string(name) + ".json";
    if (auto safe = content::checkRelativePath(name); !safe) return makeError(label + ": " + safe.error().message);
    const std::string& folder = content::store(detail::World::current()).directory();
    if (folder.empty()) return makeError(label + ": no content folder is installed");
    const std::string path = files::join(files::join(folder, "settings"), std::string(name) + ".json");
    if (!files::fileExists(path)) return makeError(label + ": the file is missing");
    auto bytes = files::readAllBytes(path);
    if (!bytes) return makeError(label + ": " + bytes.error().message);
    const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    if (auto nesting = json::checkNesting(text); !nesting) return makeError(label + ": " + nesting.error().message);
    // The last two arguments turn exceptions off and allow comments in the text; a syntax error
    // therefore arrives as a discarded value, which has to be checked before the document is used.
    nlohmann::json doc = nlohmann::json::parse(bytes->begin(), bytes->end(), nullptr, false, true);
    if (doc.is_discarded()) return makeError(label + ": not valid JSON");
    if (!doc.is_object()) return makeError(label + ": expected a JSON object");
    return doc;
}

}  // namespace ve::settings
