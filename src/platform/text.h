#pragma once
// 7-bit ASCII for the places that only take ASCII (the save-slot names of older profiles, some
// store APIs). Anything that does not fit becomes '?' so the length in characters is kept.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ve::ascii {

// One '?' per code point outside ASCII, and one per byte that is not part of valid UTF-8.
std::vector<std::uint8_t> encode(std::string_view utf8);

// The same in place, for a text read or about to be written whole: it never grows, and one that
// is ASCII already is only looked at.
void encodeInPlace(std::string& utf8);

// Every byte above 127 becomes '?'.
std::string decode(std::span<const std::uint8_t> bytes);
void decodeInPlace(std::string& bytes);  // the same in place

}  // namespace ve::ascii
