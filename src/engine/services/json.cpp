// Reading and writing JSON records (platform/json.h).
//
// Reading goes straight from the text into the records with simdjson's On-Demand reader: no
// document tree, members matched in declaration order, the text read where it lies when it has
// the room past its end that the reader looks into. Writing goes straight from the records to
// text, spelt exactly as the tree's writer spells it. Both are the fast paths. Anything they do
// not take as it comes (an error of any kind, a number or string whose text could be spelt more
// than one way) goes through the tree of nlohmann's JSON instead, which has the last word: it
// gives the error values and texts, and the written bytes are the same whichever path wrote them.
//
// A profile with a thousand vehicles is a few hundred kilobytes and some 13,000 members, read at
// start-up and written after every purchase: per-member costs (a call, a copy, an unescaped key)
// are what the fast paths avoid.

#include "platform/json.h"

#include <fmt/format.h>
#include <simdjson.h>

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <deque>
#include <cstring>
#include <iterator>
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

// ---- Reading straight from the text ----
// Each returns false for anything it does not take as it comes; the tree then reads the text again.

namespace od = simdjson::ondemand;

static_assert(kReadPadding >= simdjson::SIMDJSON_PADDING, "the room the reader looks into past the text");

std::uint64_t word(const char* bytes) {
    std::uint64_t value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

// The bits of the first `count` (0 to 8) bytes of a word, by count.
constexpr std::array<std::uint64_t, 9> kFirstBytes = [] {
    std::array<std::uint64_t, 9> masks{};
    for (std::size_t count = 1; count < 8; ++count) {
        masks[count] = std::endian::native == std::endian::little ? (std::uint64_t{1} << (8 * count)) - 1
                                                                  : ~(~std::uint64_t{0} >> (8 * count));
    }
    masks[8] = ~std::uint64_t{0};
    return masks;
}();

// A raw control character inside a string is not JSON, though the fast reader lets it pass.
bool plainToken(std::string_view raw) {
    for (const char c : raw) {
        if (static_cast<unsigned char>(c) < 0x20) return false;
    }
    return true;
}

// The key of a field, given from just after its opening quote, checked for what the fast reader
// lets pass (raw control characters, an escape cut off by the end of the text).
bool plainKey(od::raw_json_string key) {
    for (const char* p = key.raw(); *p != '"'; ++p) {
        if (static_cast<unsigned char>(*p) < 0x20) return false;
        if (*p == '\\' && *++p == '\0') return false;
    }
    return true;
}

// The field of an object, with its key checked and unescaped; false when there is none.
bool takeField(simdjson::simdjson_result<od::field> entry, od::field& field, std::string_view& key) {
    if (std::move(entry).get(field)) return false;
    if (!plainKey(field.key())) return false;
    return !field.unescaped_key().get(key);
}

// Whether a key is written as exactly a member's name, with no escapes: the name and its closing
// quote are compared eight bytes at a time. A name holds no quote, so a shorter key differs at its
// closing quote. The bytes read may run past a short key, but never past the room after the text
// (nor past the member's zero bytes).
bool keyIs(od::raw_json_string key, const Member& member) {
    const std::size_t size = member.name.size() + 1;
    const char* raw = key.raw();
    // Nearly every name is short: two words, masked to the name's length, compared without a branch.
    if (size <= 16) [[likely]] {
        const std::uint64_t first = (word(raw) ^ word(member.quoted)) & kFirstBytes[std::min<std::size_t>(size, 8)];
        const std::uint64_t second = (word(raw + 8) ^ word(member.quoted + 8)) & kFirstBytes[size > 8 ? size - 8 : 0];
        return (first | second) == 0;
    }
    if (size + 8 > simdjson::SIMDJSON_PADDING) return false;  // a name that long is found the slow way
    std::size_t at = 0;
    for (; at + 8 <= size; at += 8) {
        if (word(raw + at) != word(member.quoted + at)) return false;
    }
    return at == size || ((word(raw + at) ^ word(member.quoted + at)) & kFirstBytes[size - at]) == 0;
}

// A key as it is written between its quotes; nothing when it holds an escape or a raw control
// character, which the tree reads instead.
std::optional<std::string_view> keyAsWritten(od::raw_json_string key) {
    const char* begin = key.raw();
    const char* end = begin;
    for (; *end != '"'; ++end) {
        if (static_cast<unsigned char>(*end) < 0x20 || *end == '\\') return std::nullopt;
    }
    return std::string_view(begin, static_cast<std::size_t>(end - begin));
}

constexpr std::size_t kUnknownMember = std::numeric_limits<std::size_t>::max();
constexpr std::size_t kUnsureKey = kUnknownMember - 1;

// The member a key names, kUnknownMember, or kUnsureKey for a key left to the tree. `expected`
// is tried first: in a file written by this program the members come in declaration order, so a
// whole profile is read with one comparison of raw bytes per key, and no key is unescaped.
std::size_t memberNamed(od::raw_json_string key, const Shape& shape, std::size_t expected) {
    if (expected < shape.memberCount && keyIs(key, shape.members[expected])) return expected;
    const std::optional<std::string_view> written = keyAsWritten(key);
    if (!written) return kUnsureKey;
    for (std::size_t m = 0; m < shape.memberCount; ++m) {
        if (*written == shape.members[m].name) return m;
    }
    return kUnknownMember;
}

bool readFast(od::value& value, void* target, const Shape& shape);

bool readFastInteger(od::value& value, void* target, const Shape& shape) {
    std::int64_t number = 0;
    if (value.get_int64().get(number)) return false;
    // Nearly every integer of a profile is an int: stored here rather than through a call.
    if (shape.isInt) {
        if (!std::in_range<int>(number)) return false;
        *static_cast<int*>(target) = static_cast<int>(number);
        return true;
    }
    return shape.storeInteger(target, number);
}

// Walks a value no member wants, so that it is checked as strictly as one that is read.
bool skipFast(od::value& value) {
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
                if (element.error() || !skipFast(element.value_unsafe())) return false;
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

// A member given twice keeps the last, as the tree does.
bool readFastRecord(od::value& value, void* target, const Shape& shape) {
    od::object object;
    if (value.get_object().get(object)) return false;
    std::size_t expected = 0;
    for (auto entry : object) {
        // The entry is used where it lies: copying it out into a field first costs a stalled
        // 16-byte load per member, a fifth of a whole profile's read.
        if (entry.error()) return false;
        const std::size_t found = memberNamed(entry.value_unsafe().key(), shape, expected);
        if (found == kUnsureKey) return false;
        od::value& memberValue = entry.value_unsafe().value();
        if (found == kUnknownMember) {
            if (!skipFast(memberValue)) return false;
            continue;
        }
        const Member& member = shape.members[found];
        void* at = member.of(target);
        // Most members are integers: read here, without another call.
        if (member.shape->kind == Kind::Integer) {
            if (!readFastInteger(memberValue, at, *member.shape)) return false;
        } else if (!readFast(memberValue, at, *member.shape)) {
            return false;
        }
        expected = found + 1;
    }
    return true;
}

bool readFastArray(od::value& value, void* target, const Shape& shape) {
    od::array array;
    if (value.get_array().get(array)) return false;
    Temporary elements(shape);
    std::size_t count = 0;
    for (auto element : array) {
        if (element.error()) return false;
        od::value& inner = element.value_unsafe();
        shape.resize(elements.vector, count + 1);
        if (!readFast(inner, shape.at(elements.vector, count), *shape.element)) return false;
        ++count;
    }
    shape.assign(target, elements.vector);
    return true;
}

bool readFast(od::value& value, void* target, const Shape& shape) {
    switch (shape.kind) {
        case Kind::Record: return readFastRecord(value, target, shape);
        case Kind::Array: return readFastArray(value, target, shape);
        case Kind::Bool: return !value.get_bool().get(*static_cast<bool*>(target));
        case Kind::Integer: return readFastInteger(value, target, shape);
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

// The text where it lies when the room past it is enough for the reader; else a padded copy.
simdjson::padded_string_view paddedView(std::string_view text, std::size_t readable,
                                        std::optional<simdjson::padded_string>& copy) {
    if (readable >= text.size() + simdjson::SIMDJSON_PADDING) {
        return simdjson::padded_string_view(text.data(), text.size(), readable);
    }
    copy.emplace(text);
    return *copy;
}

// A text given up on half way may have set some members already; the tree then reads every
// member that the text holds again, so nothing of the first attempt is left to show.
bool readWhole(std::string_view text, std::size_t readable, void* target, const Shape& shape) {
    // Kept for the thread: it holds buffers the size of the largest text read so far.
    thread_local od::parser parser;
    std::optional<simdjson::padded_string> copy;
    od::document document;
    if (parser.iterate(paddedView(text, readable, copy)).get(document)) return false;
    od::value root;
    if (document.get_value().get(root)) return false;
    if (!readFast(root, target, shape)) return false;
    // Past the end of the value there must be nothing but whitespace.
    return document.current_location().error() == simdjson::OUT_OF_BOUNDS;
}

// ---- Writing straight from the records ----

// The text the fast writer makes. Each piece is written through a cursor into room asked for
// first, so a short piece costs one copy and no bookkeeping of a growing std::string. The room is
// kept for the thread: a save is about as long as the one before, and fresh memory for each one
// would cost a page fault every 4 KB.
class TextBuffer {
public:
    TextBuffer() : room_(kept()), at_(room_.data()), end_(room_.data() + room_.size()) {}
    TextBuffer(const TextBuffer&) = delete;
    TextBuffer& operator=(const TextBuffer&) = delete;

    // Room for at least `size` bytes at the cursor; what is written there is kept by `advance`.
    char* room(std::size_t size) {
        if (static_cast<std::size_t>(end_ - at_) < size) [[unlikely]] grow(size);
        return at_;
    }
    void advance(char* to) { at_ = to; }

    void put(char c) {
        *room(1) = c;
        ++at_;
    }
    void put(std::string_view piece) {
        std::memcpy(room(piece.size()), piece.data(), piece.size());
        at_ += piece.size();
    }
    // The first `size` bytes of a slot of `Slot` bytes: copying the whole slot, a size known when
    // compiling, is a few moves, where a copy of a size known only when running is a call.
    template <std::size_t Slot>
    void putSlot(const std::array<char, Slot>& slot, std::size_t size) {
        std::memcpy(room(Slot), slot.data(), Slot);
        at_ += size;
    }

    std::string text() const { return std::string(room_.data(), at_); }

private:
    static std::string& kept() {
        thread_local std::string room;
        return room;
    }

    void grow(std::size_t size) {
        const std::size_t used = static_cast<std::size_t>(at_ - room_.data());
        room_.resize(std::max(2 * room_.size(), used + size + 4096));
        at_ = room_.data() + used;
        end_ = room_.data() + room_.size();
    }

    std::string& room_;
    char* at_;
    char* end_;
};

// What starts a line of indented text: a comma for all but the first member or element, a line
// break, and the indentation of up to 64 levels.
constexpr std::size_t kMostIndent = 64 * 4;
constexpr std::array<char, 2 + kMostIndent> kLineStartBytes = [] {
    std::array<char, 2 + kMostIndent> bytes{};
    bytes.fill(' ');
    bytes[0] = ',';
    bytes[1] = '\n';
    return bytes;
}();
constexpr std::string_view kLineStart(kLineStartBytes.data(), kLineStartBytes.size());

// Writes text exactly as the tree's writer spells it (the same line breaks, indentation of four
// spaces, separators and escapes), for the values that have only one spelling: no floating
// point, strings of printable ASCII. Anything else makes it give up and return false.
class FastWriter {
    // Most starts fit a slot; a deeply indented one or one with a long name is kept whole.
    struct MemberStart {
        static constexpr std::size_t kSlot = 64;
        std::array<char, kSlot> bytes{};
        std::size_t size = 0;
        std::string longer;
    };
    struct MemberStarts {
        const Shape* shape;
        std::size_t depth;
        std::vector<MemberStart> starts;
    };

public:
    explicit FastWriter(bool pretty) : pretty_(pretty) {}

    bool write(const void* value, const Shape& shape) {
        switch (shape.kind) {
            case Kind::Record: return writeRecord(value, shape);
            case Kind::Array: return writeArray(value, shape);
            case Kind::Bool: out_.put(*static_cast<const bool*>(value) ? "true" : "false"); return true;
            case Kind::Integer: writeInteger(value, shape); return true;
            case Kind::Floating: return false;  // the shortest spelling of a number differs between writers
            case Kind::String: return writeString(*static_cast<const std::string*>(value));
        }
        return false;
    }

    std::string text() const { return out_.text(); }

private:
    bool writeRecord(const void* value, const Shape& shape) {
        if (shape.memberCount == 0) {
            out_.put("{}");
            return true;
        }
        if (!deeper()) return false;
        out_.put('{');
        const std::vector<MemberStart>& starts = memberStarts(shape);
        for (std::size_t m = 0; m < shape.memberCount; ++m) {
            const Member& member = shape.members[m];
            putStart(starts[m]);
            const void* at = member.of(const_cast<void*>(value));
            // Most members are integers: written here, without another call.
            if (member.shape->kind == Kind::Integer) {
                writeInteger(at, *member.shape);
            } else if (!write(at, *member.shape)) {
                return false;
            }
        }
        --depth_;
        endItems();
        out_.put('}');
        return true;
    }

    bool writeArray(const void* value, const Shape& shape) {
        const std::size_t count = shape.size(value);
        if (count == 0) {
            out_.put("[]");
            return true;
        }
        if (!deeper()) return false;
        out_.put('[');
        for (std::size_t i = 0; i < count; ++i) {
            startItem(i == 0);
            if (!write(shape.at(const_cast<void*>(value), i), *shape.element)) return false;
        }
        --depth_;
        endItems();
        out_.put(']');
        return true;
    }

    void writeInteger(const void* value, const Shape& shape) {
        constexpr std::size_t kMostDigits = 20;  // and a sign
        char* digits = out_.room(kMostDigits + 1);
        if (shape.isInt) {
            out_.advance(writeInt(digits, *static_cast<const int*>(value)));
            return;
        }
        char* const last = digits + kMostDigits + 1;
        const std::to_chars_result end = shape.isSigned ? std::to_chars(digits, last, shape.loadSigned(value))
                                                        : std::to_chars(digits, last, shape.loadUnsigned(value));
        out_.advance(end.ptr);
    }

    // The digits of an int, two at a time, written here: a profile is mostly ints, and the
    // library's conversion costs calls that are longer than the work.
    static char* writeInt(char* out, int value) {
        static constexpr char kPairs[] =
            "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
            "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
            "8081828384858687888990919293949596979899";
        std::uint32_t rest = static_cast<std::uint32_t>(value);
        if (value < 0) {
            *out++ = '-';
            rest = 0u - rest;
        }
        std::size_t count = 1;
        for (std::uint64_t bound = 10; rest >= bound; bound *= 10) ++count;
        char* const end = out + count;
        char* at = end;
        while (rest >= 100) {
            at -= 2;
            std::memcpy(at, kPairs + 2 * (rest % 100), 2);
            rest /= 100;
        }
        if (rest >= 10) {
            std::memcpy(at - 2, kPairs + 2 * rest, 2);
        } else {
            at[-1] = static_cast<char>('0' + rest);
        }
        return end;
    }

    // Strings of printable ASCII are spelt the same by every writer; anything else (control
    // characters, bytes beyond ASCII, which may not be valid UTF-8) is left to the tree's writer.
    // Of printable ASCII only a quote and a backslash are escaped.
    bool writeString(std::string_view text) {
        bool escapes = false;
        for (const char c : text) {
            const auto byte = static_cast<unsigned char>(c);
            if (byte < 0x20 || byte >= 0x7f) return false;
            escapes |= c == '"' || c == '\\';
        }
        out_.put('"');
        if (!escapes) {
            out_.put(text);
        } else {
            for (const char c : text) {
                if (c == '"' || c == '\\') out_.put('\\');
                out_.put(c);
            }
        }
        out_.put('"');
        return true;
    }

    // What comes before each member's value at the current depth: its separator, line start and
    // key, made once per record type and depth so that a member costs one copy.
    const std::vector<MemberStart>& memberStarts(const Shape& shape) {
        for (const MemberStarts& known : memberStarts_) {
            if (known.shape == &shape && known.depth == depth_) return known.starts;
        }
        MemberStarts& made = memberStarts_.emplace_back(MemberStarts{&shape, depth_, {}});
        for (std::size_t m = 0; m < shape.memberCount; ++m) {
            const std::string_view key = shape.members[m].key;
            std::string start;
            if (pretty_) {
                start = kLineStart.substr(m == 0 ? 1 : 0, (m == 0 ? 1 : 2) + 4 * depth_);
                start += key;
            } else {
                if (m > 0) start += ',';
                start += key.substr(0, key.size() - 1);
            }
            MemberStart& slot = made.starts.emplace_back();
            slot.size = start.size();
            if (start.size() <= MemberStart::kSlot) {
                std::copy(start.begin(), start.end(), slot.bytes.begin());
            } else {
                slot.longer = std::move(start);
            }
        }
        return made.starts;
    }

    void putStart(const MemberStart& start) {
        if (start.size <= MemberStart::kSlot) [[likely]] {
            out_.putSlot(start.bytes, start.size);
        } else {
            out_.put(start.longer);
        }
    }

    // Indented text nested deeper than kLineStart reaches is left to the tree.
    bool deeper() {
        if (pretty_ && 4 * (depth_ + 1) > kMostIndent) return false;
        ++depth_;
        return true;
    }

    // Members and elements are parted by commas; in indented text each starts a line at its depth.
    void startItem(bool first) {
        if (pretty_) {
            startLine(first ? 1 : 0);
        } else if (!first) {
            out_.put(',');
        }
    }

    // The closing bracket of an indented record or array stands on a line of its own.
    void endItems() {
        if (pretty_) startLine(1);
    }

    // `from` is where the line's start is taken from kLineStart: 0 with the comma, 1 without.
    void startLine(std::size_t from) { out_.put(kLineStart.substr(from, 2 - from + 4 * depth_)); }

    TextBuffer out_;
    std::deque<MemberStarts> memberStarts_;  // kept where they are while an outer record uses its own
    std::size_t depth_ = 0;
    bool pretty_;
};

std::optional<std::string> writeWithoutTree(const void* value, const Shape& shape, bool pretty) {
    FastWriter out(pretty);
    if (!out.write(value, shape)) return std::nullopt;
    return out.text();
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

// Also what the tests compare the fast reader with.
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

Result<void> read(std::string_view text, std::size_t readable, void* target, const Shape& shape) {
    if (readWhole(text, readable, target, shape)) return {};
    return readThroughTree(text, target, shape);
}

}  // namespace ve::json::detail
