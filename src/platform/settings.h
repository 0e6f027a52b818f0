#pragma once
// Settings: small authored JSON files of the content folder, <content>/settings/<name>.json, for
// values that belong to the game's configuration rather than its code (advertising unit and push
// application identifiers, for instance). `//` and `/* */` comments are allowed, as everywhere in
// the content folder.

#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "platform/result.h"

namespace ve::settings {

// The file's JSON object; an error names the file when it is absent, does not parse, or is not an
// object. The name follows the resource path rules (no "..", no leading "/").
Result<nlohmann::json> read(std::string_view name);

}  // namespace ve::settings
