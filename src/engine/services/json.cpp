// Reading and writing JSON records (platform/json.h) through nlohmann's JSON tree. A profile holds
// at most the catalogue's vehicles and maps: the tree reads and writes one in microseconds, far
// below the durable replace that every save waits on.

#include "platform/json.h"

#include <fmt/format.h>

#include <limits>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/services/json_nesting.h"

namespace ve::json::detail {
namespace {

using Kind = Shape::Kind;
using Tree = nlohmann::ordered_json;

// A vector made to read an array into; it replaces the member only once the whole array was read.
struct Temporary {
    const Shape& shape;
    // Owned by this object, so the early return for a bad element frees it just as a completed
    // read does.
    void* vector;
    explicit Temporary(const Shape& s) : shape(s), vector(s.makeTemporary()) {}
    ~Temporary() { shape.freeTemporary(vector); }
    // A copy would free the same vector twice.
    Temporary(const Temporary&) = delete;
    Temporary& operator=(const Temporary&) = delete;
};

// ---- Reading through the tree: every error and its text ----

struct ReadFailure {
    // Relative to the value that was being read, and empty when that value itself is at fault.
    // Each enclosing array or record puts its own step in front as the failure returns through it.
    std::string path;
    std::string message;
};
using ReadStatus = std::optional<ReadFailure>;

// nlohmann prefixes its messages with an id like "[json.exception.parse_error.101] "; players and
// content authors read these, so keep only the sentence.
std::string withoutExceptionId(std::string_view message) {
    if (!message.starts_with("[json.exception.")) return std::string(message);
    const std::size_t end = message.find("] ");
    // The 2 steps over the bracket and space that end the id; without them the message stays
    // whole.
    return std::string(end == std::string_view::npos ? message : message.substr(end + 2));
}

const char* kindOf(const Tree& value) {
    switch (value.type()) {
        case Tree::value_t::null: return "null";
        case Tree::value_t::object: return "an object";
        case Tree::value_t::array: return "an array";
        case Tree::value_t::string: return "a string";
        case Tree::value_t::boolean: return "a boolean";
        case Tree::value_t::number_integer:
        case Tree::value_t::number_unsigned: return "an integer";
        case Tree::value_t::number_float: return "a fractional number";
        case Tree::value_t::binary: return "binary data";
        case Tree::value_t::discarded: break;
    }
    return "nothing";
}

// The path stays empty here because only the callers know where the value sits.
ReadStatus wrongType(const Tree& value, std::string_view expected) {
    return ReadFailure{{}, fmt::format("expected {}, found {}", expected, kindOf(value))};
}

// The kind was right, so the message shows the value itself as JSON text.
ReadStatus outOfRange(const Tree& value, std::string expected) {
    return ReadFailure{{}, fmt::format("expected {}, found {}", expected, value.dump())};
}

// Joins a step to the path below it: "[2]" and "x" give "[2].x", then "cars" and "[2].x" give
// "cars[2].x". An index follows its parent without a dot, and an empty child adds nothing.
std::string childPath(std::string_view parent, const std::string& child) {
    if (child.empty()) return std::string(parent);
    if (child.front() == '[') return fmt::format("{}{}", parent, child);
    return fmt::format("{}.{}", parent, child);
}

// Declared ahead because arrays and records call back into it for their elements and members.
ReadStatus readTree(const Tree& in, void* target, const Shape& shape);

ReadStatus readTreeInteger(const Tree& in, void* target, const Shape& shape) {
    if (!in.is_number_integer()) return wrongType(in, "an integer");
    // The parser holds non-negative integers as unsigned and negative ones as signed. Each goes to
    // the shape in its own 64-bit type, so 18446744073709551615 cannot turn into -1 before the
    // range is judged.
    const bool stored = in.is_number_unsigned() ? shape.storeUnsigned(target, in.get<std::uint64_t>())
                                                : shape.storeInteger(target, in.get<std::int64_t>());
    if (!stored) {
        const std::string low = shape.isSigned ? std::to_string(shape.min) : "0";
        return outOfRange(in, "an integer from " + low + " to " + std::to_string(shape.max));
    }
    return std::nullopt;
}

ReadStatus readTreeFloating(const Tree& in, void* target, const Shape& shape) {
    // Whole numbers pass as well, so 3 is accepted where 3.0 is.
    if (!in.is_number()) return wrongType(in, "a number");
    const long double value = in.get<long double>();
    const long double limit =
        shape.isFloat ? std::numeric_limits<float>::max() : std::numeric_limits<double>::max();
    // Checked before the narrowing casts, since converting a value beyond the target's range is
    // undefined. For example, 1e39 is refused for a float, whose largest value is about 3.4e38,
    // but fits a double.
    if (value < -limit || value > limit) return outOfRange(in, "a number in floating point range");
    if (shape.isFloat) {
        *static_cast<float*>(target) = static_cast<float>(value);
    } else {
        *static_cast<double*>(target) = static_cast<double>(value);
    }
    return std::nullopt;
}

ReadStatus readTreeArray(const Tree& in, void* target, const Shape& shape) {
    if (!in.is_array()) return wrongType(in, "an array");
    Temporary elements(shape);
    // Sized once up front, so each element exists before it is read in place.
    shape.resize(elements.vector, in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
        if (ReadStatus failed = readTree(in[i], shape.at(elements.vector, i), *shape.element)) {
            // The index goes in front of whatever path the element reported, or stands alone when
            // the element itself was wrong.
            failed->path = childPath("[" + std::to_string(i) + "]", failed->path);
            return failed;
        }
    }
    // Reached only when every element was read; until then the target keeps its previous contents.
    shape.assign(target, elements.vector);
    return std::nullopt;
}

// Driven by the shape's members rather than the file's keys, so keys the shape does not know are
// ignored. Members are written straight into the target, and those read before a failure keep
// their new values.
ReadStatus readTreeRecord(const Tree& in, void* target, const Shape& shape) {
    if (!in.is_object()) return wrongType(in, "an object");
    for (std::size_t m = 0; m < shape.memberCount; ++m) {
        const Member& member = shape.members[m];
        const auto found = in.find(member.name);
        if (found == in.end()) continue;  // absent: the default stands
        if (ReadStatus failed = readTree(*found, member.of(target), *member.shape)) {
            failed->path = childPath(member.name, failed->path);
            return failed;
        }
    }
    return std::nullopt;
}

// Picks the reader by the kind the shape expects. Each case checks the JSON type first, because
// asking the tree for a string or boolean it does not hold throws.
ReadStatus readTree(const Tree& in, void* target, const Shape& shape) {
    switch (shape.kind) {
        case Kind::Record: return readTreeRecord(in, target, shape);
        case Kind::Array: return readTreeArray(in, target, shape);
        case Kind::Bool:
            if (!in.is_boolean()) return wrongType(in, "true or false");
            *static_cast<bool*>(target) = in.get<bool>();
            return std::nullopt;
        case Kind::Integer: return readTreeInteger(in, target, shape);
        case Kind::Floating: return readTreeFloating(in, target, shape);
        case Kind::String:
            if (!in.is_string()) return wrongType(in, "a string");
            *static_cast<std::string*>(target) = in.get<std::string>();
            return std::nullopt;
    }
    return std::nullopt;
}

// The counterpart of readTree: fills one node from the value, descending into members and elements
// by the same shapes.
void buildTree(Tree& out, const void* value, const Shape& shape) {
    switch (shape.kind) {
        case Kind::Record:
            out = Tree::object();
            for (std::size_t m = 0; m < shape.memberCount; ++m) {
                const Member& member = shape.members[m];
                // Indexing adds the key to the node, and the ordered tree keeps keys in the
                // shape's member order. The const_cast only satisfies the accessor's signature;
                // the value is just read.
                buildTree(out[member.name], member.of(const_cast<void*>(value)), *member.shape);
            }
            return;
        case Kind::Array: {
            // Set before the loop so that an empty vector is written as [] and not null.
            out = Tree::array();
            const std::size_t count = shape.size(value);
            for (std::size_t i = 0; i < count; ++i) {
                // The new element is filled completely before the next one is appended, which may
                // move the elements and invalidate this reference.
                buildTree(out.emplace_back(), shape.at(const_cast<void*>(value), i), *shape.element);
            }
            return;
        }
        case Kind::Bool: out = *static_cast<const bool*>(value); return;
        case Kind::Integer:
            // Loading by signedness keeps unsigned values above the signed 64-bit maximum from
            // coming out negative.
            if (shape.isSigned) {
                out = shape.loadSigned(value);
            } else {
                out = shape.loadUnsigned(value);
            }
            return;
        case Kind::Floating:
            if (shape.isFloat) {
                out = *static_cast<const float*>(value);
            } else {
                out = *static_cast<const double*>(value);
            }
            return;
        case Kind::String: out = *static_cast<const std::string*>(value); return;
    }
}

}  // namespace

// Pretty output is indented by four spaces; an indent of -1 puts everything on one line.
std::string write(const void* value, const Shape& shape, bool pretty) {
    Tree tree;
    buildTree(tree, value, shape);
    // Invalid UTF-8 in a string becomes U+FFFD rather than an exception in the middle of a save.
    return tree.dump(pretty ? 4 : -1, ' ', false, Tree::error_handler_t::replace);
}

Result<void> read(std::string_view text, void* target, const Shape& shape) {
    // The tree is built without recursion, but the player's file decides how deep it goes: refused
    // before it is built, so that nothing later walks a file-made depth.
    if (Result<void> nesting = checkNesting(text); !nesting) return nesting;
    Tree tree;
    try {
        // Throws on malformed text, empty text included; the handler turns that into an ordinary
        // error, and the target is still untouched.
        tree = Tree::parse(text);
    } catch (const Tree::exception& error) {
        return makeError(fmt::format("malformed JSON: {}", withoutExceptionId(error.what())));
    }
    if (ReadStatus failed = readTree(tree, target, shape)) {
        // An empty path means the root itself had the wrong type, so there is no member to name.
        if (failed->path.empty()) return makeError(fmt::format("JSON top level: {}", failed->message));
        return makeError(fmt::format("JSON member '{}': {}", failed->path, failed->message));
    }
    return {};
}

}  // namespace ve::json::detail
