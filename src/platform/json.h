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
//
// This header only describes the members (a Shape per type); the reading and writing live in the
// engine, so the files that use records do not compile a JSON library.

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <iterator>
#include <utility>
#include <vector>

#include "platform/result.h"

namespace ve::json {

namespace detail {

// How a value of one C++ type is read and written.
struct Shape;

struct Member {
    std::string_view name;  // a C++ name: no quotes, backslashes or control characters
    const Shape* shape;
    void* (*of)(void* record);  // the member inside a record
};

struct Shape {
    enum class Kind { Bool, Integer, Floating, String, Array, Record };
    Kind kind = Kind::Bool;
    // Integer: the range of the C++ type, and how to store and load through a pointer to it (a
    // store of a value out of range stores nothing and returns false).
    std::int64_t min = 0;
    std::uint64_t max = 0;
    bool (*storeInteger)(void*, std::int64_t) = nullptr;
    bool (*storeUnsigned)(void*, std::uint64_t) = nullptr;
    std::int64_t (*loadSigned)(const void*) = nullptr;
    std::uint64_t (*loadUnsigned)(const void*) = nullptr;
    bool isSigned = true;
    // Floating: float or double.
    bool isFloat = false;
    // Array: the element type and the vector's operations.
    const Shape* element = nullptr;
    std::size_t (*size)(const void*) = nullptr;
    void* (*at)(void*, std::size_t) = nullptr;
    void (*resize)(void*, std::size_t) = nullptr;
    void (*assign)(void*, void*) = nullptr;  // moves the second vector into the first
    void* (*makeTemporary)() = nullptr;  // an empty vector, read into before it replaces the member
    void (*freeTemporary)(void*) = nullptr;
    // Record: members in declaration order.
    const Member* members = nullptr;
    std::size_t memberCount = 0;
};

template <class T>
concept Record = requires(const T* p) {
    { veJsonShape(p) } -> std::same_as<const Shape&>;
};

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

template <class T>
const Shape& shapeOf();

template <std::integral T>
Shape integerShape() {
    Shape s;
    s.kind = Shape::Kind::Integer;
    s.isSigned = std::is_signed_v<T>;
    s.min = static_cast<std::int64_t>(std::numeric_limits<T>::min());
    s.max = static_cast<std::uint64_t>(std::numeric_limits<T>::max());
    s.storeInteger = [](void* p, std::int64_t v) {
        if (!std::in_range<T>(v)) return false;
        *static_cast<T*>(p) = static_cast<T>(v);
        return true;
    };
    s.storeUnsigned = [](void* p, std::uint64_t v) {
        if (!std::in_range<T>(v)) return false;
        *static_cast<T*>(p) = static_cast<T>(v);
        return true;
    };
    s.loadSigned = [](const void* p) { return static_cast<std::int64_t>(*static_cast<const T*>(p)); };
    s.loadUnsigned = [](const void* p) { return static_cast<std::uint64_t>(*static_cast<const T*>(p)); };
    return s;
}

template <class V>
Shape vectorShape() {
    using E = typename V::value_type;
    Shape s;
    s.kind = Shape::Kind::Array;
    s.element = &shapeOf<E>();
    s.size = [](const void* v) { return static_cast<const V*>(v)->size(); };
    s.at = [](void* v, std::size_t i) -> void* { return &(*static_cast<V*>(v))[i]; };
    s.resize = [](void* v, std::size_t n) { static_cast<V*>(v)->resize(n); };
    s.assign = [](void* to, void* from) { *static_cast<V*>(to) = std::move(*static_cast<V*>(from)); };
    s.makeTemporary = []() -> void* { return new V(); };
    s.freeTemporary = [](void* v) { delete static_cast<V*>(v); };
    return s;
}

template <class T>
const Shape& shapeOf() {
    if constexpr (Record<T>) {
        return veJsonShape(static_cast<const T*>(nullptr));
    } else {
        static const Shape shape = [] {
            if constexpr (IsVector<T>::value) {
                return vectorShape<T>();
            } else if constexpr (std::same_as<T, bool>) {
                return Shape{};
            } else if constexpr (std::integral<T>) {
                return integerShape<T>();
            } else if constexpr (std::floating_point<T>) {
                static_assert(std::same_as<T, float> || std::same_as<T, double>, "float or double");
                Shape s;
                s.kind = Shape::Kind::Floating;
                s.isFloat = std::same_as<T, float>;
                return s;
            } else {
                static_assert(std::same_as<T, std::string>, "this member type has no JSON form");
                Shape s;
                s.kind = Shape::Kind::String;
                return s;
            }
        }();
        return shape;
    }
}

template <class T>
Shape recordShape(const Member* members, std::size_t count) {
    Shape s;
    s.kind = Shape::Kind::Record;
    s.members = members;
    s.memberCount = count;
    return s;
}

// In the engine: the text of a value, and a value read from text (into a default-made one).
std::string write(const void* value, const Shape& shape, bool pretty);
Result<void> read(std::string_view text, void* value, const Shape& shape);

}  // namespace detail

template <class T>
std::string toText(const T& value, bool pretty = false) {
    return detail::write(&value, detail::shapeOf<T>(), pretty);
}

template <class T>
Result<T> fromText(std::string_view text) {
    T value{};
    if (Result<void> read = detail::read(text, &value, detail::shapeOf<T>()); !read) return read.error();
    return value;
}

}  // namespace ve::json

// Calls macro(Type, member) for each member (C++20 __VA_OPT__ recursion, up to 256 members).
#define VE_JSON_DETAIL_PARENS ()
#define VE_JSON_DETAIL_EXPAND(...) VE_JSON_DETAIL_EXPAND3(VE_JSON_DETAIL_EXPAND3(VE_JSON_DETAIL_EXPAND3(__VA_ARGS__)))
#define VE_JSON_DETAIL_EXPAND3(...) VE_JSON_DETAIL_EXPAND2(VE_JSON_DETAIL_EXPAND2(VE_JSON_DETAIL_EXPAND2(__VA_ARGS__)))
#define VE_JSON_DETAIL_EXPAND2(...) VE_JSON_DETAIL_EXPAND1(VE_JSON_DETAIL_EXPAND1(VE_JSON_DETAIL_EXPAND1(__VA_ARGS__)))
#define VE_JSON_DETAIL_EXPAND1(...) __VA_ARGS__
#define VE_JSON_DETAIL_FOR_EACH(macro, Type, ...) \
    __VA_OPT__(VE_JSON_DETAIL_EXPAND(VE_JSON_DETAIL_FOR_EACH_STEP(macro, Type, __VA_ARGS__)))
#define VE_JSON_DETAIL_FOR_EACH_STEP(macro, Type, first, ...) \
    macro(Type, first) __VA_OPT__(VE_JSON_DETAIL_FOR_EACH_AGAIN VE_JSON_DETAIL_PARENS(macro, Type, __VA_ARGS__))
#define VE_JSON_DETAIL_FOR_EACH_AGAIN() VE_JSON_DETAIL_FOR_EACH_STEP

#define VE_JSON_DETAIL_MEMBER(Type, member)                                            \
    ::ve::json::detail::Member{#member,                                                \
                               &::ve::json::detail::shapeOf<decltype(Type::member)>(), \
                               [](void* veJsonRecord) -> void* { return &static_cast<Type*>(veJsonRecord)->member; }},

#define VE_JSON_DETAIL_FUNCTIONS(prefix, Type, ...)                                                          \
    prefix const ::ve::json::detail::Shape& veJsonShape(const Type*) {                                       \
        static const ::ve::json::detail::Member veJsonMembers[] = {                                          \
            VE_JSON_DETAIL_FOR_EACH(VE_JSON_DETAIL_MEMBER, Type, __VA_ARGS__)};                              \
        static const ::ve::json::detail::Shape veJsonRecordShape =                                           \
            ::ve::json::detail::recordShape<Type>(veJsonMembers, std::size(veJsonMembers));                  \
        return veJsonRecordShape;                                                                            \
    }

// Inside the class body; reaches private members.
#define VE_JSON_RECORD(Type, ...) VE_JSON_DETAIL_FUNCTIONS(friend, Type, __VA_ARGS__)

// At namespace scope, in the type's own namespace so lookup finds it; public members only.
#define VE_JSON_RECORD_EXTERNAL(Type, ...) VE_JSON_DETAIL_FUNCTIONS(inline, Type, __VA_ARGS__)
