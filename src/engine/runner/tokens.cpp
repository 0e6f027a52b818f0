/*
 * Turns script text into values and back into safe messages. A line is split into tokens first,
 * and number parsing then works on one token at a time; the seed lookup chains both over a
 * script's opening lines. Failures come back as error results, with the offending text passed
 * through the bounded quoting.
 */
#include "engine/runner/runner.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <fmt/format.h>

#include "engine/runner/runner_internal.h"

namespace ve::runner {

namespace {

// Counts input bytes before escaping: 80 control bytes come out as 320 characters.
constexpr std::size_t kLongestQuote = 80;

// Carriage return is included so that a line ending in CRLF leaves no stray byte in its last
// token.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

}  // namespace

std::string inQuotes(std::string_view text) { return "\"" + printable(text, kLongestQuote) + "\""; }

// ---- Tokens and numbers ----

std::string printable(std::string_view text, std::size_t longest) {
    std::string out;
    const std::size_t shown = std::min(text.size(), longest);
    for (std::size_t i = 0; i < shown; ++i) {
        // Where char is signed, bytes from 0x80 up would be negative, pass the test below 0x20 and
        // have UTF-8 text escaped as control bytes.
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c == 0x7f) {
            out += fmt::format("\\x{:02x}", c);
        } else {
            out += static_cast<char>(c);
        }
    }
    if (shown < text.size()) out += fmt::format("... ({} bytes in all)", text.size());
    return out;
}

Result<std::vector<std::string>> tokenize(std::string_view line) {
    std::vector<std::string> tokens;
    std::size_t i = 0;
    while (true) {
        while (i < line.size() && isBlank(line[i])) ++i;
        // A # starts a comment only where a token would begin; a#b stays one token.
        if (i == line.size() || line[i] == '#') return tokens;
        std::string token;
        while (i < line.size() && !isBlank(line[i])) {
            if (line[i] != '"') {
                token += line[i++];
                continue;
            }
            // Quotes may open mid-token and join what surrounds them: a"b c"d gives ab cd, and ""
            // alone gives an empty token.
            const std::size_t opened = i++;
            while (i < line.size() && line[i] != '"') {
                // Other backslashes stay literal, so "C:\dir" needs no doubling.
                if (line[i] == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) ++i;
                token += line[i++];
            }
            if (i == line.size()) {
                return makeError("the quote at column " + std::to_string(opened + 1) + " is not closed");
            }
            ++i;
        }
        tokens.push_back(std::move(token));
    }
}

Result<std::uint64_t> parseCount(std::string_view text) {
    std::uint64_t n = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    // The end check refuses trailing text such as 12x; a minus sign fails because the type is
    // unsigned.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) {
        return makeError("expected a whole number of 0 or more, not " + inQuotes(text));
    }
    return n;
}

Result<double> parseNumber(std::string_view text) {
    double x = 0.0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), x);
    // from_chars accepts inf and nan, hence the finite check.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !std::isfinite(x)) {
        return makeError("expected a number, not " + inQuotes(text));
    }
    return x;
}

std::optional<std::uint64_t> recordedSeed(const std::string& scriptPath) {
    std::ifstream file(scriptPath);
    std::string line;
    while (file && std::getline(file, line)) {
        auto tokens = tokenize(line);
        if (!tokens) return std::nullopt;
        if (tokens->empty()) continue;
        // The first line with tokens decides; a seed after another command is not found.
        if (tokens->size() != 2 || tokens->front() != "seed") return std::nullopt;
        auto seed = parseCount((*tokens)[1]);
        if (!seed) return std::nullopt;
        return *seed;
    }
    return std::nullopt;
}

// Removes a whole UTF-8 character: "aé" is three bytes, cut steps from 2 back to 1, and "a"
// remains.
void eraseLastCharacter(std::string& text) {
    if (text.empty()) return;
    // Back over continuation bytes to the start of the last character.
    std::size_t cut = text.size() - 1;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    text.resize(cut);
}

}  // namespace ve::runner
