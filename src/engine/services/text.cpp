#include "platform/text.h"

#include <cstddef>
#include <cstring>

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

// Eight bytes at a time: a profile is read and written whole, and a byte-by-byte check of its
// few hundred kilobytes would cost as much as reading the file.
bool allAscii(const unsigned char* data, std::size_t size) {
    std::uint64_t seen = 0;
    std::size_t i = 0;
    for (; i + 32 <= size; i += 32) {
        std::uint64_t words[4];
        std::memcpy(words, data + i, sizeof words);
        seen |= words[0] | words[1] | words[2] | words[3];
    }
    for (; i + 8 <= size; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, data + i, sizeof word);
        seen |= word;
    }
    for (; i < size; ++i) seen |= data[i];
    return (seen & 0x8080808080808080u) == 0;
}

// Writes the ASCII form of `utf8` to `out` and returns its length. It is never longer than the
// text, and no byte is written before it was read, so `out` may be the text itself.
std::size_t encodeTo(std::string_view utf8, std::uint8_t* out) {
    std::size_t written = 0;
    std::size_t at = 0;
    while (at < utf8.size()) {
        const auto byte = static_cast<std::uint8_t>(utf8[at]);
        if (byte < 0x80) {
            out[written++] = byte;
            ++at;
            continue;
        }
        const std::size_t length = validSequenceLength(utf8, at);
        out[written++] = kReplacement;
        at += length == 0 ? 1 : length;
    }
    return written;
}

}  // namespace

std::vector<std::uint8_t> encode(std::string_view utf8) {
    const auto* data = reinterpret_cast<const unsigned char*>(utf8.data());
    // Saves are nearly always plain ASCII: one copy, no per-character work.
    if (allAscii(data, utf8.size())) return std::vector<std::uint8_t>(data, data + utf8.size());
    std::vector<std::uint8_t> out(utf8.size());
    out.resize(encodeTo(utf8, out.data()));
    return out;
}

void encodeInPlace(std::string& utf8) {
    if (allAscii(reinterpret_cast<const unsigned char*>(utf8.data()), utf8.size())) return;
    utf8.resize(encodeTo(utf8, reinterpret_cast<std::uint8_t*>(utf8.data())));
}

std::string decode(std::span<const std::uint8_t> bytes) {
    std::string out(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    decodeInPlace(out);
    return out;
}

void decodeInPlace(std::string& bytes) {
    if (allAscii(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size())) return;
    for (char& c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80) c = '?';
    }
}

}  // namespace ve::ascii
