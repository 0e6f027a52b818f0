#include "platform/json.h"

#include <fmt/format.h>

namespace ve::json::detail {
namespace {

// nlohmann prefixes its messages with an id like "[json.exception.parse_error.101] "; players and
// content authors read these, so keep only the sentence.
std::string withoutExceptionId(std::string_view message) {
    if (!message.starts_with("[json.exception.")) return std::string(message);
    const std::size_t end = message.find("] ");
    return std::string(end == std::string_view::npos ? message : message.substr(end + 2));
}

}  // namespace

const char* kindOf(const Value& value) {
    switch (value.type()) {
        case Value::value_t::null: return "null";
        case Value::value_t::object: return "an object";
        case Value::value_t::array: return "an array";
        case Value::value_t::string: return "a string";
        case Value::value_t::boolean: return "a boolean";
        case Value::value_t::number_integer:
        case Value::value_t::number_unsigned: return "an integer";
        case Value::value_t::number_float: return "a fractional number";
        case Value::value_t::binary: return "binary data";
        case Value::value_t::discarded: break;
    }
    return "nothing";
}

ReadStatus wrongType(const Value& value, std::string_view expected) {
    return ReadFailure{{}, fmt::format("expected {}, found {}", expected, kindOf(value))};
}

ReadStatus outOfRange(const Value& value, std::string expected) {
    return ReadFailure{{}, fmt::format("expected {}, found {}", expected, value.dump())};
}

std::string childPath(std::string_view parent, const std::string& child) {
    if (child.empty()) return std::string(parent);
    if (child.front() == '[') return fmt::format("{}{}", parent, child);
    return fmt::format("{}.{}", parent, child);
}

Result<Value> parse(std::string_view text) {
    try {
        return Value::parse(text);
    } catch (const Value::exception& error) {
        return makeError(fmt::format("malformed JSON: {}", withoutExceptionId(error.what())));
    }
}

Error describe(const ReadFailure& failure) {
    if (failure.path.empty()) return makeError(fmt::format("JSON top level: {}", failure.message));
    return makeError(fmt::format("JSON member '{}': {}", failure.path, failure.message));
}

std::string dump(const Value& value, bool pretty) {
    // Invalid UTF-8 in a string becomes U+FFFD rather than an exception in the middle of a save.
    return value.dump(pretty ? 4 : -1, ' ', false, Value::error_handler_t::replace);
}

}  // namespace ve::json::detail
