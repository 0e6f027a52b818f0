// Reading and writing JSON records (platform/json.h).
//
// Reading goes straight from the text into the records with simdjson's On-Demand reader: no
// document tree, members matched in declaration order. Writing goes straight from the records
// to text with RapidJSON's writers. Both are the fast paths. Anything they do not take as it
// comes (an error of any kind, a number or string whose text could be spelt more than one way)
// goes through the tree of nlohmann's JSON instead, which has the last word: it gives the error
// values and texts, and the written bytes are the same whichever path wrote them.

#include "platform/json.h"

#include <fmt/format.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <simdjson.h>

#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>

namespace ve::json::detail {
namespace {

using Kind = Shape::Kind;
using Tree = nlohmann::ordered_json;

// A vector made to read an array into; it replaces the member only once the whole array was read.
struct Temporary {
    const Shape& shape;
    void* vector;
    explicit Temporary(const Shape& s) : shape(s), vector(s.makeTemporary()) {}
    ~Temporary() { shape.freeTemporary(vector); }
    Temporary(const Temporary&) = delete;
    Temporary& operator=(const Temporary&) = delete;
};

// ---- Reading through the tree: every error and its text ----

struct ReadFailure {
    std::string path;
    std::string message;
};
using ReadStatus = std::optional<ReadFailure>;

// nlohmann prefixes its messages with an id like "[json.exception.parse_error.101] "; players and
// content authors read these, so keep only the sentence.
std::string withoutExceptionId(std::string_view message) {
    if (!message.starts_with("[json.exception.")) return std::string(message);
    const std::size_t end = message.find("] ");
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

ReadStatus wrongType(const Tree& value, std::string_view expected) {
    return ReadFailure{{}, fmt::format("expected {}, found {}", expected, kindOf(value))};
}

ReadStatus outOfRange(const Tree& value, std::string expected) {
    return ReadFailure{{}, fmt::format("expected {}, found {}", expected, value.dump())};
}

std::string childPath(std::string_view parent, const std::string& child) {
    if (child.empty()) return std::string(parent);
    if (child.front() == '[') return fmt::format("{}{}", parent, child);
    return fmt::format("{}.{}", parent, child);
}

ReadStatus readTree(const Tree& in, void* target, const Shape& shape);

ReadStatus readTreeInteger(const Tree& in, void* target, const Shape& shape) {
    if (!in.is_number_integer()) return wrongType(in, "an integer");
    const bool stored = in.is_number_unsigned() ? shape.storeUnsigned(target, in.get<std::uint64_t>())
                                                : shape.storeInteger(target, in.get<std::int64_t>());
    if (!stored) {
        const std::string low = shape.isSigned ? std::to_string(shape.min) : "0";
        return outOfRange(in, "an integer from " + low + " to " + std::to_string(shape.max));
    }
    return std::nullopt;
}

ReadStatus readTreeFloating(const Tree& in, void* target, const Shape& shape) {
    if (!in.is_number()) return wrongType(in, "a number");
    const long double value = in.get<long double>();
    const long double limit =
        shape.isFloat ? std::numeric_limits<float>::max() : std::numeric_limits<double>::max();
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
    shape.resize(elements.vector, in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
        if (ReadStatus failed = readTree(in[i], shape.at(elements.vector, i), *shape.element)) {
            failed->path = childPath("[" + std::to_string(i) + "]", failed->path);
            return failed;
        }
    }
    shape.assign(target, elements.vector);
    return std::nullopt;
}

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

Result<void> readThroughTree(std::string_view text, void* target, const Shape& shape) {
    Tree tree;
    try {
        tree = Tree::parse(text);
    } catch (const Tree::exception& error) {
        return makeError(fmt::format("malformed JSON: {}", withoutExceptionId(error.what())));
    }
    if (ReadStatus failed = readTree(tree, target, shape)) {
        if (failed->path.empty()) return makeError(fmt::format("JSON top level: {}", failed->message));
        return makeError(fmt::format("JSON member '{}': {}", failed->path, failed->message));
    }
    return {};
}

// ---- Reading straight from the text ----
// Each returns false for anything it does not take as it comes; the tree then reads the text again.

namespace od = simdjson::ondemand;

// A raw control character inside a string is not JSON, though the fast reader lets it pass.
bool plainToken(std::string_view raw) {
    for (const char c : raw) {
        if (static_cast<unsigned char>(c) < 0x20) return false;
    }
    return true;
}

// The same for a key, given from just after its opening quote up to the closing one.
bool plainKey(od::raw_json_string key) {
    for (const char* p = key.raw(); *p != '"'; ++p) {
        if (static_cast<unsigned char>(*p) < 0x20) return false;
        if (*p == '\\' && *++p == '\0') return false;
    }
    return true;
}

// The field of an object, with its key checked; false when there is none.
bool takeField(simdjson::simdjson_result<od::field> entry, od::field& field, std::string_view& key) {
    if (std::move(entry).get(field)) return false;
    if (!plainKey(field.key())) return false;
    return !field.unescaped_key().get(key);
}

bool readFast(od::value value, void* target, const Shape& shape);

// Walks a value no member wants, so that it is checked as strictly as one that is read.
bool skipFast(od::value value) {
    od::json_type type;
    if (value.type().get(type)) return false;
    switch (type) {
        case od::json_type::object: {
            od::object object;
            if (value.get_object().get(object)) return false;
            for (auto entry : object) {
                od::field field;
                std::string_view key;
                if (!takeField(std::move(entry), field, key) || !skipFast(field.value())) return false;
            }
            return true;
        }
        case od::json_type::array: {
            od::array array;
            if (value.get_array().get(array)) return false;
            for (auto element : array) {
                od::value inner;
                if (std::move(element).get(inner) || !skipFast(inner)) return false;
            }
            return true;
        }
        case od::json_type::number: {
            od::number number;
            return !value.get_number().get(number);
        }
        case od::json_type::string: {
            std::string_view text;
            return plainToken(value.raw_json_token()) && !value.get_string().get(text);
        }
        case od::json_type::boolean: {
            bool flag = false;
            return !value.get_bool().get(flag);
        }
        case od::json_type::null: {
            bool null = false;
            return !value.is_null().get(null) && null;
        }
    }
    return false;
}

// Members are looked up from the one after the last found: in a file written by this program
// they come in declaration order, so each is found at the first try. A member given twice keeps
// the last, as the tree does.
bool readFastRecord(od::value value, void* target, const Shape& shape) {
    od::object object;
    if (value.get_object().get(object)) return false;
    std::size_t next = 0;
    for (auto entry : object) {
        od::field field;
        std::string_view key;
        if (!takeField(std::move(entry), field, key)) return false;
        std::size_t found = shape.memberCount;
        for (std::size_t tried = 0; tried < shape.memberCount; ++tried) {
            const std::size_t m = (next + tried) % shape.memberCount;
            if (key == shape.members[m].name) {
                found = m;
                break;
            }
        }
        od::value inner = field.value();
        if (found == shape.memberCount) {
            if (!skipFast(inner)) return false;
            continue;
        }
        const Member& member = shape.members[found];
        if (!readFast(inner, member.of(target), *member.shape)) return false;
        next = found + 1;
    }
    return true;
}

bool readFastArray(od::value value, void* target, const Shape& shape) {
    od::array array;
    if (value.get_array().get(array)) return false;
    Temporary elements(shape);
    std::size_t count = 0;
    for (auto element : array) {
        od::value inner;
        if (std::move(element).get(inner)) return false;
        shape.resize(elements.vector, count + 1);
        if (!readFast(inner, shape.at(elements.vector, count), *shape.element)) return false;
        ++count;
    }
    shape.assign(target, elements.vector);
    return true;
}

bool readFast(od::value value, void* target, const Shape& shape) {
    switch (shape.kind) {
        case Kind::Record: return readFastRecord(value, target, shape);
        case Kind::Array: return readFastArray(value, target, shape);
        case Kind::Bool: return !value.get_bool().get(*static_cast<bool*>(target));
        case Kind::Integer: {
            std::int64_t number = 0;
            return !value.get_int64().get(number) && shape.storeInteger(target, number);
        }
        case Kind::Floating: {
            double number = 0.0;
            if (value.get_double().get(number)) return false;
            if (shape.isFloat) {
                const double limit = std::numeric_limits<float>::max();
                if (number < -limit || number > limit) return false;
                *static_cast<float*>(target) = static_cast<float>(number);
            } else {
                *static_cast<double*>(target) = number;
            }
            return true;
        }
        case Kind::String: {
            std::string_view text;
            if (!plainToken(value.raw_json_token()) || value.get_string().get(text)) return false;
            static_cast<std::string*>(target)->assign(text);
            return true;
        }
    }
    return false;
}

// A text given up on half way may have set some members already; the tree then reads every
// member that the text holds again, so nothing of the first attempt is left to show.
bool readWhole(std::string_view text, void* target, const Shape& shape) {
    thread_local od::parser parser;
    const simdjson::padded_string padded(text);
    od::document document;
    if (parser.iterate(padded).get(document)) return false;
    od::value root;
    if (document.get_value().get(root)) return false;
    if (!readFast(root, target, shape)) return false;
    // Past the end of the value there must be nothing but whitespace.
    return document.current_location().error() == simdjson::OUT_OF_BOUNDS;
}

// ---- Writing ----

// Text that every writer spells the same way: printable ASCII. Anything else (control characters,
// bytes beyond ASCII, which may not be valid UTF-8) is left to the tree's writer.
bool plainText(std::string_view text) {
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte >= 0x7f) return false;
    }
    return true;
}

template <class Writer>
bool writeFast(Writer& out, const void* value, const Shape& shape) {
    switch (shape.kind) {
        case Kind::Record:
            out.StartObject();
            for (std::size_t m = 0; m < shape.memberCount; ++m) {
                const Member& member = shape.members[m];
                out.Key(member.name);
                if (!writeFast(out, member.of(const_cast<void*>(value)), *member.shape)) return false;
            }
            out.EndObject();
            return true;
        case Kind::Array: {
            out.StartArray();
            const std::size_t count = shape.size(value);
            for (std::size_t i = 0; i < count; ++i) {
                if (!writeFast(out, shape.at(const_cast<void*>(value), i), *shape.element)) return false;
            }
            out.EndArray();
            return true;
        }
        case Kind::Bool: out.Bool(*static_cast<const bool*>(value)); return true;
        case Kind::Integer:
            if (shape.isSigned) {
                out.Int64(shape.loadSigned(value));
            } else {
                out.Uint64(shape.loadUnsigned(value));
            }
            return true;
        case Kind::Floating: return false;  // the shortest spelling of a number differs between writers
        case Kind::String: {
            const std::string& text = *static_cast<const std::string*>(value);
            if (!plainText(text)) return false;
            out.String(text.data(), static_cast<rapidjson::SizeType>(text.size()));
            return true;
        }
    }
    return false;
}

std::optional<std::string> writeWithoutTree(const void* value, const Shape& shape, bool pretty) {
    rapidjson::StringBuffer buffer;
    bool written = false;
    if (pretty) {
        rapidjson::PrettyWriter<rapidjson::StringBuffer> out(buffer);
        out.SetIndent(' ', 4);
        written = writeFast(out, value, shape);
    } else {
        rapidjson::Writer<rapidjson::StringBuffer> out(buffer);
        written = writeFast(out, value, shape);
    }
    if (!written) return std::nullopt;
    return std::string(buffer.GetString(), buffer.GetSize());
}

void buildTree(Tree& out, const void* value, const Shape& shape) {
    switch (shape.kind) {
        case Kind::Record:
            out = Tree::object();
            for (std::size_t m = 0; m < shape.memberCount; ++m) {
                const Member& member = shape.members[m];
                buildTree(out[member.name], member.of(const_cast<void*>(value)), *member.shape);
            }
            return;
        case Kind::Array: {
            out = Tree::array();
            const std::size_t count = shape.size(value);
            for (std::size_t i = 0; i < count; ++i) {
                buildTree(out.emplace_back(), shape.at(const_cast<void*>(value), i), *shape.element);
            }
            return;
        }
        case Kind::Bool: out = *static_cast<const bool*>(value); return;
        case Kind::Integer:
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

// Also what the tests compare the fast writer with.
std::string writeThroughTree(const void* value, const Shape& shape, bool pretty) {
    Tree tree;
    buildTree(tree, value, shape);
    // Invalid UTF-8 in a string becomes U+FFFD rather than an exception in the middle of a save.
    return tree.dump(pretty ? 4 : -1, ' ', false, Tree::error_handler_t::replace);
}

std::string write(const void* value, const Shape& shape, bool pretty) {
    if (std::optional<std::string> text = writeWithoutTree(value, shape, pretty)) return std::move(*text);
    return writeThroughTree(value, shape, pretty);
}

Result<void> read(std::string_view text, void* target, const Shape& shape) {
    if (readWhole(text, target, shape)) return {};
    return readThroughTree(text, target, shape);
}

}  // namespace ve::json::detail
