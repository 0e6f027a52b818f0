#pragma once
// A bound on how deeply the JSON text read from outside (the player's files, content, recordings)
// may nest. Parsing builds the tree without recursion, but what walks it later (the readers, a
// dump, the content's objects and their children) recurses once a level: a file a few hundred
// kilobytes long could otherwise drive that to a stack overflow at every start.

#include <cstddef>
#include <string_view>

#include "platform/result.h"

namespace ve::json {

// Far deeper than any file the game writes or any content it ships (a scene nests some 15 levels).
inline constexpr std::size_t kMaxNesting = 128;

// An error when objects and arrays in `text` open more than kMaxNesting inside each other. Brackets
// inside strings and comments do not count; anything malformed is left to the parser to report.
Result<void> checkNesting(std::string_view text);

}  // namespace ve::json
