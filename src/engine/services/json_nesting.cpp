/*
 * Scans JSON text once, byte by byte and without recursion, counting open brackets and failing at
 * the first one past the limit. Strings and comments are skipped whole, so only structural
 * brackets reach the counter.
 */
#include "engine/services/json_nesting.h"

#include <fmt/format.h>

#include <array>

namespace ve::json {
namespace {

// The bytes that change what the scan is in, outside strings and comments.
constexpr std::array<bool, 256> kMarks = [] {
    std::array<bool, 256> marks{};
    for (const unsigned char c : std::string_view("\"/[]{}")) marks[c] = true;
    return marks;
}();

}  // namespace

Result<void> checkNesting(std::string_view text) {
    std::size_t depth = 0;
    std::size_t at = 0;
    const std::size_t size = text.size();
    while (at < size) {
        while (at < size && !kMarks[static_cast<unsigned char>(text[at])]) ++at;
        if (at == size) break;
        const char c = text[at];
        const char next = at + 1 < size ? text[at + 1] : '\0';
        if (c == '"') {
            // To the closing quote, past escaped characters (an escaped quote among them).
            for (++at; at < size && text[at] != '"'; ++at) {
                // A text ending in a backslash leaves the position past the end, which both loop
                // conditions still stop on.
                if (text[at] == '\\') ++at;
            }
        } else if (c == '/' && next == '/') {
            at = text.find('\n', at);
            if (at == std::string_view::npos) break;
        } else if (c == '/' && next == '*') {
            at = text.find("*/", at + 2);
            if (at == std::string_view::npos) break;
            ++at;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxNesting) {
                return makeError(fmt::format("JSON nested deeper than {} levels (at byte {})", kMaxNesting, at));
            }
        } else if ((c == ']' || c == '}') && depth > 0) {
            // A stray closing bracket at depth zero is ignored, or the unsigned count would wrap.
            --depth;
        }
        ++at;
    }
    return {};
}

}  // namespace ve::json
