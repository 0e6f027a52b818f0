#pragma once
// JSON records: declare a type's members once and it reads and writes itself, members in
// declaration order so saved files diff cleanly and read the way the struct does.
//
//     struct Stop { std::string name; int minutes = 0; VE_JSON_RECORD(Stop, name, minutes) };
//     VE_JSON_RECORD_EXTERNAL(glm_like_type, x, y)   // at namespace scope, beside the type
//
// Reading is forgiving where content evolves and strict where it would lie: a missing member keeps
// its default, an unknown member is ignored, but a member of the wrong type (or an integer that does
// not fit) is an error naming the member, never a silently wrong value. Supported member types:
// bool, integers, floating point, std::string, std::vector of those, and other records.

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/result.h"

namespace ve::json {

using Value = nlohmann::ordered_json;

namespace detail {

// Why a read failed: where (a path like "stops[2].name") and what was wanted instead.
struct ReadFailure {
    std::string path;
    std::string message;
};
using ReadStatus = std::optional<ReadFailure>;

template <class T>
concept Record = requires(Value& out, const T& in, T& target) {
    veJsonWrite(out, in);
    { veJsonRead(std::as_const(out), target) } -> std::same_as<ReadStatus>;
};

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

const char* kindOf(const Value& value);
ReadStatus wrongType(const Value& value, std::string_view expected);
ReadStatus outOfRange(const Value& value, std::string expected);
std::string childPath(std::string_view parent, const std::string& child);

template <class T>
void writeValue(Value& out, const T& value) {
    if constexpr (Record<T>) {
        out = Value::object();
        veJsonWrite(out, value);
    } else if constexpr (IsVector<T>::value) {
        out = Value::array();
        for (const auto& element : value) writeValue(out.emplace_back(), element);
    } else {
        out = value;
    }
}

template <std::integral T>
ReadStatus readInteger(const Value& in, T& target) {
    if (!in.is_number_integer()) return wrongType(in, "an integer");
    const bool fits = in.is_number_unsigned() ? std::in_range<T>(in.get<std::uint64_t>())
                                              : std::in_range<T>(in.get<std::int64_t>());
    if (!fits) {
        return outOfRange(in, "an integer from " + std::to_string(std::numeric_limits<T>::min()) + " to " +
                                  std::to_string(std::numeric_limits<T>::max()));
    }
    target = in.get<T>();
    return std::nullopt;
}

template <std::floating_point T>
ReadStatus readFloating(const Value& in, T& target) {
    if (!in.is_number()) return wrongType(in, "a number");
    const long double value = in.get<long double>();
    const long double limit = std::numeric_limits<T>::max();
    if (value < -limit || value > limit) return outOfRange(in, "a number in floating point range");
    target = static_cast<T>(value);
    return std::nullopt;
}

template <class T>
ReadStatus readValue(const Value& in, T& target);

template <class T, class A>
ReadStatus readVector(const Value& in, std::vector<T, A>& target) {
    if (!in.is_array()) return wrongType(in, "an array");
    std::vector<T, A> elements(in.size());
    for (std::size_t i = 0; i < elements.size(); ++i) {
        if (ReadStatus failed = readValue(in[i], elements[i])) {
            failed->path = childPath("[" + std::to_string(i) + "]", failed->path);
            return failed;
        }
    }
    target = std::move(elements);
    return std::nullopt;
}

template <class T>
ReadStatus readValue(const Value& in, T& target) {
    if constexpr (Record<T>) {
        if (!in.is_object()) return wrongType(in, "an object");
        return veJsonRead(in, target);
    } else if constexpr (IsVector<T>::value) {
        return readVector(in, target);
    } else if constexpr (std::same_as<T, bool>) {
        if (!in.is_boolean()) return wrongType(in, "true or false");
        target = in.get<bool>();
        return std::nullopt;
    } else if constexpr (std::integral<T>) {
        return readInteger(in, target);
    } else if constexpr (std::floating_point<T>) {
        return readFloating(in, target);
    } else {
        static_assert(std::same_as<T, std::string>, "this member type has no JSON form");
        if (!in.is_string()) return wrongType(in, "a string");
        target = in.get<std::string>();
        return std::nullopt;
    }
}

template <class T>
void writeMember(Value& out, const char* name, const T& value) {
    writeValue(out[name], value);
}

template <class T>
ReadStatus readMember(const Value& in, const char* name, T& target) {
    const auto found = in.find(name);
    if (found == in.end()) return std::nullopt;  // absent: the default stands
    ReadStatus failed = readValue(*found, target);
    if (failed) failed->path = childPath(name, failed->path);
    return failed;
}

Result<Value> parse(std::string_view text);
Error describe(const ReadFailure& failure);
std::string dump(const Value& value, bool pretty);

}  // namespace detail

template <class T>
std::string toText(const T& value, bool pretty = false) {
    Value out;
    detail::writeValue(out, value);
    return detail::dump(out, pretty);
}

template <class T>
Result<T> fromText(std::string_view text) {
    Result<Value> parsed = detail::parse(text);
    if (!parsed) return parsed.error();
    T value{};
    if (detail::ReadStatus failed = detail::readValue(*parsed, value)) return detail::describe(*failed);
    return value;
}

}  // namespace ve::json

#define VE_JSON_DETAIL_WRITE_MEMBER(member) ::ve::json::detail::writeMember(veJsonOut, #member, veJsonIn.member);
#define VE_JSON_DETAIL_READ_MEMBER(member)                                                              \
    if (auto veJsonFailed = ::ve::json::detail::readMember(veJsonIn, #member, veJsonTarget.member)) { \
        return veJsonFailed;                                                                            \
    }

#define VE_JSON_DETAIL_FUNCTIONS(prefix, Type, ...)                                                        \
    prefix void veJsonWrite(::ve::json::Value& veJsonOut, const Type& veJsonIn) {                          \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(VE_JSON_DETAIL_WRITE_MEMBER, __VA_ARGS__))               \
    }                                                                                                      \
    prefix ::ve::json::detail::ReadStatus veJsonRead(const ::ve::json::Value& veJsonIn, Type& veJsonTarget) { \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(VE_JSON_DETAIL_READ_MEMBER, __VA_ARGS__))                \
        return std::nullopt;                                                                               \
    }

// Inside the class body; reaches private members.
#define VE_JSON_RECORD(Type, ...) VE_JSON_DETAIL_FUNCTIONS(friend, Type, __VA_ARGS__)

// At namespace scope, in the type's own namespace so lookup finds it; public members only.
#define VE_JSON_RECORD_EXTERNAL(Type, ...) VE_JSON_DETAIL_FUNCTIONS(inline, Type, __VA_ARGS__)
