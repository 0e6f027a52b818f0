#include "platform/text.h"

#include <cstddef>

namespace ve::ascii {
namespace {

constexpr std::uint8_t kReplacement = '?';

bool isContinuation(std::uint8_t byte) { return (byte & 0xC0) == 0x80; }

// Length of the valid UTF-8 sequence starting at `at`, or 0 if the byte there does not start one.
// The tight ranges after E0, ED, F0 and F4 reject overlong forms, surrogates and values past U+10FFFF.
std::size_t validSequenceLength(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[at + i]); };
    const std::uint8_t lead = byte(0);
    std::size_t length = 0;
    std::uint8_t secondLow = 0x80;
    std::uint8_t secondHigh = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) secondLow = 0xA0;
        if (lead == 0xED) secondHigh = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) secondLow = 0x90;
        if (lead == 0xF4) secondHigh = 0x8F;
    } else {
        return 0;
    }
    if (at + length > text.size()) return 0;
    if (byte(1) < secondLow || byte(1) > secondHigh) return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (!isContinuation(byte(i))) return 0;
    }
    return length;
}

bool allAscii(const unsigned char* data, std::size_t size) {
    unsigned char seen = 0;
    for (std::size_t i = 0; i < size; ++i) seen |= data[i];
    return seen < 0x80;
}

}  // namespace

std::vector<std::uint8_t> encode(std::string_view utf8) {
    const auto* data = reinterpret_cast<const unsigned char*>(utf8.data());
    // Saves are nearly always plain ASCII: one copy, no per-character work.
    if (allAscii(data, utf8.size())) return std::vector<std::uint8_t>(data, data + utf8.size());
    std::vector<std::uint8_t> out;
    out.reserve(utf8.size());
    std::size_t at = 0;
    while (at < utf8.size()) {
        const auto byte = static_cast<std::uint8_t>(utf8[at]);
        if (byte < 0x80) {
            out.push_back(byte);
            ++at;
            continue;
        }
        out.push_back(kReplacement);
        const std::size_t length = validSequenceLength(utf8, at);
        at += length == 0 ? 1 : length;
    }
    return out;
}

std::string decode(std::span<const std::uint8_t> bytes) {
    if (allAscii(bytes.data(), bytes.size())) return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    std::string out;
    out.reserve(bytes.size());
    for (const std::uint8_t byte : bytes) out.push_back(byte < 0x80 ? static_cast<char>(byte) : '?');
    return out;
}

}  // namespace ve::ascii
