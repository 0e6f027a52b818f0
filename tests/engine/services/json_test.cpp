/*
 * Checks that records declared with the VE_JSON_RECORD macros become JSON text and come back
 * unchanged, and that bad text gives a useful error. Reading and writing each have a fast path and
 * a path through a JSON tree. The tests call toText and fromText and compare their results with
 * writeThroughTree and readThroughTree, which serve as the reference. The records in namespace
 * fixture are shaped to reach particular branches: nesting, narrow and wide integers, floating
 * point, and names of awkward length. Further tests read text in place through fromPaddedText and
 * expect the same outcome as from a copy.
 */
#include "platform/json.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace fixture {

// The initial value of `minutes` matters: it is what a stop keeps when the text leaves that member
// out. The defaulted comparison lets whole records be compared after a round trip.
struct Stop {
    std::string name;
    int minutes = 0;
    friend bool operator==(const Stop&, const Stop&) = default;
    VE_JSON_RECORD(Stop, name, minutes)
};

// Private members, declared in an order that is not alphabetical, to show the order is kept.
class Route {
public:
    Route() = default;
    // The parameters have the names of the members. In `id(std::move(id))` the outer name is the
    // member and the inner one the parameter.
    Route(std::string id, std::vector<Stop> stops, std::vector<std::string> tags, bool night, double fare)
        : id(std::move(id)), stops(std::move(stops)), tags(std::move(tags)), night(night), fare(fare) {}
    friend bool operator==(const Route&, const Route&) = default;
    // The members are private, so tests that look at single values need these accessors; the macro
    // inside the class can name the members itself.
    const std::string& routeId() const { return id; }
    const std::vector<Stop>& routeStops() const { return stops; }
    double routeFare() const { return fare; }

private:
    // "unnamed" and the fare of 1.5 differ from what an empty string or zero would give, so a test
    // can tell a kept default from a cleared member.
    std::string id = "unnamed";
    std::vector<Stop> stops;
    std::vector<std::string> tags;
    bool night = false;
    double fare = 1.5;
    VE_JSON_RECORD(Route, id, stops, tags, night, fare)
};

struct Point {
    float x = 0.0f;
    float y = 0.0f;
    friend bool operator==(const Point&, const Point&) = default;
};
// This form stands outside the struct, at namespace scope, so Point itself carries no JSON
// declaration.
VE_JSON_RECORD_EXTERNAL(Point, x, y)

struct Shape {
    std::vector<Point> outline;
    std::vector<std::vector<int>> grid;
    // A byte-sized integer has to travel as a number and not as a character, and only 0 to 255 may
    // be accepted.
    std::uint8_t layer = 0;
    std::int64_t seed = 0;
    friend bool operator==(const Shape&, const Shape&) = default;
    VE_JSON_RECORD(Shape, outline, grid, layer, seed)
};

// No floating point members: every member is written by the fast writer.
struct Depot {
    std::string name;
    std::vector<Stop> stops;
    std::vector<std::vector<int>> grid;
    // Despite its name this is not empty in each test value: one depot puts "x" in it.
    std::vector<std::string> empty;
    // The top half of this range does not fit a signed 64-bit integer, so the value has to stay
    // unsigned on the way out and back.
    std::uint64_t big = 0;
    std::int8_t small = 0;
    bool open = false;
    friend bool operator==(const Depot&, const Depot&) = default;
    VE_JSON_RECORD(Depot, name, stops, grid, empty, big, small, open)
};

// Names that reach into the second word the reader compares: one that ends in it, one of exactly
// eight letters whose closing quote is all that lies there.
struct Halt {
    // Twelve letters fall into "waitingC" and "ount", so part of the name lies in the second word;
    // "platform" fills the first word exactly.
    int waitingCount = 0;
    int platform = 0;
    friend bool operator==(const Halt&, const Halt&) = default;
    VE_JSON_RECORD(Halt, waitingCount, platform)
};

// The same record at two depths, and a member name longer than the reader compares in words.
struct Timetable {
    // `first` sits one level deep and the elements of `later` two, so pretty text needs different
    // indentation for the same member names.
    Stop first;
    std::vector<Stop> later;
    int aMemberWhoseNameIsLongerThanTheRoomTheReaderComparesKeysInWords = 0;
    friend bool operator==(const Timetable&, const Timetable&) = default;
    VE_JSON_RECORD(Timetable, first, later, aMemberWhoseNameIsLongerThanTheRoomTheReaderComparesKeysInWords)
};

}  // namespace fixture

namespace ve::json::detail {
// Declared here so that the tests can call the tree path directly; namespace and signature must
// match the definition or the program does not link. The value arrives as a bare pointer, so the
// shape passed has to belong to its real type. `Shape` is here the record description that shapeOf
// returns, not fixture::Shape.
std::string writeThroughTree(const void* value, const Shape& shape, bool pretty);
// Fills an object the caller already has and returns only success or an error, so members missing
// from the text keep what the target held before.
Result<void> readThroughTree(std::string_view text, void* target, const Shape& shape);
}  // namespace ve::json::detail

namespace ve::json {
namespace {

using fixture::Depot;
using fixture::Point;
using fixture::Route;
using fixture::Shape;
using fixture::Stop;

// Each member differs from its default, so one that is skipped in writing or reading makes the
// comparison fail.
Route sampleRoute() { return Route("r7", {{"Depot", 0}, {"Market", 4}}, {"city", "loop"}, true, 2.25); }

TEST(JsonRecord, CompactTextKeepsDeclarationOrder) {
    EXPECT_EQ(toText(sampleRoute()),
              R"({"id":"r7","stops":[{"name":"Depot","minutes":0},{"name":"Market","minutes":4}],)"
              R"("tags":["city","loop"],"night":true,"fare":2.25})");
}

TEST(JsonRecord, PrettyTextIndentsWithFourSpaces) {
    EXPECT_EQ(toText(Stop{"Depot", 3}, true), "{\n    \"name\": \"Depot\",\n    \"minutes\": 3\n}");
    const std::string route = toText(sampleRoute(), true);
    // Depths one, two and three are indented by 4, 8 and 12 spaces, which this excerpt shows for
    // an array of records.
    EXPECT_NE(route.find("\n    \"stops\": [\n        {\n            \"name\": \"Depot\""), std::string::npos) << route;
}

TEST(JsonRecord, RoundTripsNestedRecordsAndArrays) {
    const Route route = sampleRoute();
    for (bool pretty : {false, true}) {
        Result<Route> back = fromText<Route>(toText(route, pretty));
        ASSERT_TRUE(back.ok()) << back.error().message;
        EXPECT_EQ(*back, route);
    }
    // The floats are exact in binary, so comparing them for equality is fair. The grid has an
    // empty row, 200 lies above the signed byte range, and -(2^40) needs more than 32 bits.
    const Shape shape{{{1.5f, -2.0f}, {0.25f, 8.0f}}, {{1, 2}, {}, {3}}, 200, -(std::int64_t{1} << 40)};
    Result<Shape> back = fromText<Shape>(toText(shape));
    ASSERT_TRUE(back.ok()) << back.error().message;
    EXPECT_EQ(*back, shape);
}

TEST(JsonRecord, MissingMembersKeepDefaultsAndUnknownOnesAreIgnored) {
    // The unknown "extra" holds an object with an array inside, so the reader has to skip a whole
    // nested value and not just one token. The stop also lacks its minutes.
    Result<Route> route = fromText<Route>(R"({"stops":[{"name":"Depot"}],"colour":"red","extra":{"a":[1]}})");
    ASSERT_TRUE(route.ok()) << route.error().message;
    EXPECT_EQ(route->routeId(), "unnamed");
    EXPECT_EQ(route->routeFare(), 1.5);
    ASSERT_EQ(route->routeStops().size(), 1u);
    EXPECT_EQ(route->routeStops()[0], (Stop{"Depot", 0}));

    Result<Route> empty = fromText<Route>("{}");
    ASSERT_TRUE(empty.ok());
    EXPECT_EQ(*empty, Route());
}

TEST(JsonRecord, AcceptsAnyJsonWhitespace) {
    // Space, tab, carriage return and line feed appear before, between and after the tokens,
    // including between a key and its colon.
    Result<Stop> stop = fromText<Stop>(" \t\r\n{\r\n\t\"name\" :\n\"Depot\" ,\t\"minutes\":\r7 }\n\n");
    ASSERT_TRUE(stop.ok()) << stop.error().message;
    EXPECT_EQ(*stop, (Stop{"Depot", 7}));
}

// Both strings are searched for inside the message, so its other wording may change without
// breaking a case. The member is a full path with indexes from zero, as in 'stops[1].minutes' for
// the second stop.
struct WrongCase {
    const char* text;
    const char* member;    // expected in the message
    const char* expected;  // expected in the message
};

class JsonWrongMember : public ::testing::TestWithParam<WrongCase> {};

TEST_P(JsonWrongMember, IsAnErrorNamingMemberAndExpectation) {
    const WrongCase& c = GetParam();
    Result<Route> route = fromText<Route>(c.text);
    ASSERT_FALSE(route.ok()) << c.text;
    EXPECT_NE(route.error().message.find(c.member), std::string::npos) << route.error().message;
    EXPECT_NE(route.error().message.find(c.expected), std::string::npos) << route.error().message;
}

// Each case runs as a test of its own. 4294967297 is 2^32 + 1 and would become 1 if cut to 32
// bits; -2147483649 would become 2147483647; 18446744073709551615 is 2^64 - 1 and would turn into
// -1 in a signed 64-bit integer.
INSTANTIATE_TEST_SUITE_P(
    Cases, JsonWrongMember,
    ::testing::Values(WrongCase{R"({"id":7})", "'id'", "expected a string, found an integer"},
                      WrongCase{R"({"night":"yes"})", "'night'", "expected true or false"},
                      WrongCase{R"({"fare":"cheap"})", "'fare'", "expected a number"},
                      WrongCase{R"({"stops":{}})", "'stops'", "expected an array, found an object"},
                      WrongCase{R"({"stops":[{"name":"A"},{"minutes":"4"}]})", "'stops[1].minutes'",
                                "expected an integer, found a string"},
                      WrongCase{R"({"stops":[{"minutes":2.5}]})", "'stops[0].minutes'", "found a fractional"},
                      WrongCase{R"({"stops":[{"minutes":null}]})", "'stops[0].minutes'", "found null"},
                      WrongCase{R"({"stops":[3]})", "'stops[0]'", "expected an object"},
                      WrongCase{R"({"tags":["a",1]})", "'tags[1]'", "expected a string"},
                      // Past 32 bits must not wrap to a small number.
                      WrongCase{R"({"stops":[{"minutes":4294967297}]})", "'stops[0].minutes'",
                                "from -2147483648 to 2147483647, found 4294967297"},
                      WrongCase{R"({"stops":[{"minutes":-2147483649}]})", "'stops[0].minutes'", "found -2147483649"},
                      WrongCase{R"({"stops":[{"minutes":18446744073709551615}]})", "'stops[0].minutes'",
                                "found 18446744073709551615"}));

TEST(JsonRecord, NarrowIntegerLimitsAreExact) {
    EXPECT_TRUE(fromText<Stop>(R"({"minutes":2147483647})").ok());
    EXPECT_TRUE(fromText<Stop>(R"({"minutes":-2147483648})").ok());
    EXPECT_FALSE(fromText<Shape>(R"({"layer":256})").ok());
    // Converted without a check, -1 would become 255, a value that looks valid.
    EXPECT_FALSE(fromText<Shape>(R"({"layer":-1})").ok());
    // 1e39 is finite as a double but above the largest float, about 3.4e38, so the range has to be
    // checked when narrowing.
    EXPECT_FALSE(fromText<Point>(R"({"x":1e39})").ok());  // beyond float
    Result<Shape> big = fromText<Shape>(R"({"seed":-9223372036854775808})");
    ASSERT_TRUE(big.ok());
    // The magnitude 2^63 has no positive int64 counterpart, so a reader cannot parse the digits
    // into one and negate afterwards.
    EXPECT_EQ(big->seed, INT64_MIN);
}

TEST(JsonRecord, MalformedOrNonObjectTextIsAnError) {
    // The list mixes broken syntax with sound JSON that is not an object, such as 42 and null;
    // both kinds must fail.
    for (const char* text : {"", "   ", "{", R"({"id":"r1")", R"({"id":"r1",})", R"({"id" "r1"})", "nul",
                             R"({"id":"r1"} trailing)", "{'id':'r1'}", "[{}]", "\"route\"", "42", "null"}) {
        Result<Route> route = fromText<Route>(text);
        ASSERT_FALSE(route.ok()) << "accepted: " << text;
        EXPECT_FALSE(route.error().message.empty());
        // "[json.exception" is the prefix nlohmann/json gives its exception texts, and it must not
        // reach the caller.
        EXPECT_EQ(route.error().message.find("[json.exception"), std::string::npos) << route.error().message;
    }
    EXPECT_NE(fromText<Route>("[]").error().message.find("expected an object, found an array"), std::string::npos);
    EXPECT_NE(fromText<Route>("{").error().message.find("malformed JSON"), std::string::npos);
}

// The fast writer and the tree's writer give the same bytes, whichever of them writes a value.
TEST(JsonRecord, WrittenTextIsTheSameWhicheverWriterWritesIt) {
    // The default depot has empty arrays throughout, whose pretty form must agree as well. The
    // second one combines quotes, a backslash, an empty inner row and the outer limits of two
    // integer types.
    const std::vector<Depot> depots{
        Depot{},
        Depot{"Harbour \"North\" \\ 1/2", {{"A", 1}, {"B", -4}}, {{1, 2}, {}, {3}}, {}, UINT64_MAX, -128, true},
        Depot{"tab\there", {}, {}, {"x"}, 7, 1, false},              // a control character
        Depot{"caf\xc3\xa9 \x7f", {{"\x01", 0}}, {}, {}, 0, 0, true},  // beyond ASCII, DEL, control
    };
    for (const Depot& depot : depots) {
        for (bool pretty : {false, true}) {
            EXPECT_EQ(toText(depot, pretty), detail::writeThroughTree(&depot, detail::shapeOf<Depot>(), pretty))
                << depot.name;
            // Reading the text back as well guards against two writers that agree on text the
            // reader would not accept.
            Result<Depot> back = fromText<Depot>(toText(depot, pretty));
            ASSERT_TRUE(back.ok()) << back.error().message;
            EXPECT_EQ(*back, depot);
        }
    }
}

// The writer spells ints itself: every digit count, both signs and both ends of the range.
TEST(JsonRecord, IntsAreSpeltAsTheTreeSpellsThem) {
    // The values sit on both sides of the points where a digit is added, such as 99 and 100.
    // INT_MIN is the hard one: its magnitude, 2147483648, does not fit an int, so it cannot simply
    // be negated.
    for (const int minutes : {0, 7, 9, 10, 42, 99, 100, 101, 999, 1000, 65535, 99999999, 100000000, 999999999,
                              1000000000, INT_MAX, -1, -9, -10, -100, -999999999, -1000000000, INT_MIN + 1,
                              INT_MIN}) {
        const Stop stop{"A", minutes};
        EXPECT_EQ(toText(stop, false), detail::writeThroughTree(&stop, detail::shapeOf<Stop>(), false)) << minutes;
    }
}

TEST(JsonRecord, ARecordAtTwoDepthsAndALongMemberNameAreWrittenAndReadAlike) {
    const fixture::Timetable timetable{{"Depot", 1}, {{"Market", 2}, {"Quay", 3}}, 42};
    for (bool pretty : {false, true}) {
        const std::string text = toText(timetable, pretty);
        EXPECT_EQ(text, detail::writeThroughTree(&timetable, detail::shapeOf<fixture::Timetable>(), pretty));
        Result<fixture::Timetable> back = fromText<fixture::Timetable>(text);
        ASSERT_TRUE(back.ok()) << back.error().message;
        EXPECT_EQ(*back, timetable);
    }
}

TEST(JsonRecord, ReadingKeepsTheLastOfARepeatedMemberAndChecksWhatItSkips) {
    // The first "minutes" has the wrong type, but the later 5 replaces it, so a type error may be
    // reported only if the final value is wrong.
    Result<Stop> twice = fromText<Stop>(R"({"minutes":"x","name":"A","minutes":5})");
    ASSERT_TRUE(twice.ok()) << twice.error().message;
    EXPECT_EQ(*twice, (Stop{"A", 5}));
    // An ignored member must still be well formed, hence the double comma. The ordinary literals
    // put a real tab into a string and a key, which JSON forbids unescaped; the last text is half
    // of a surrogate pair.
    for (const char* text : {R"({"name":"A","extra":[1,,2]})", "{\"name\":\"a\tb\"}", "{\"na\tme\":1}",
                             R"({"name":"A"}{"name":"B"})", R"({"name":"\ud800"})"}) {
        EXPECT_FALSE(fromText<Stop>(text).ok()) << "accepted: " << text;
    }
}

// Members out of order, unknown ones, and keys that are written with escapes but name a member:
// the fast reader and the tree agree on every one.
TEST(JsonRecord, KeysAreMatchedWhateverTheOrderOrSpelling) {
    const std::pair<const char*, Stop> cases[] = {
        {R"({"minutes":3,"name":"A"})", Stop{"A", 3}},
        {R"({"nam":1,"names":2,"name":"A","minutes":3})", Stop{"A", 3}},
        {R"({"na\u006de":"A","min\tutes":9,"minutes":3})", Stop{"A", 3}},
        {R"({"name":"A","minutes":3,"name":"B"})", Stop{"B", 3}},
        {R"({"":1,"\"name\"":2,"name":"A"})", Stop{"A", 0}},
    };
    for (const auto& [text, stop] : cases) {
        Result<Stop> read = fromText<Stop>(text);
        ASSERT_TRUE(read.ok()) << text << ": " << read.error().message;
        EXPECT_EQ(*read, stop) << text;
    }
}

// A key that differs from a member's name in its last letter, or is a letter shorter or longer,
// names no member, wherever the difference falls in the words compared.
TEST(JsonRecord, KeysThatNearlyNameAMemberAreOtherKeys) {
    using fixture::Halt;
    // "waitingCounT" differs in its twelfth letter, in the second word, and "platfors" in its
    // eighth, the last of the first word. Unknown keys are no error, so the members stay 0; in the
    // last case the right key still sets 5.
    const std::pair<const char*, Halt> cases[] = {
        {R"({"waitingCount":4,"platform":2})", Halt{4, 2}},
        {R"({"waitingCounT":4,"platfors":2})", Halt{0, 0}},
        {R"({"waitingCoun":4,"platfor":2})", Halt{0, 0}},
        {R"({"waitingCounts":4,"platforms":2})", Halt{0, 0}},
        {R"({"waitingcount":4,"Platform":2,"waitingCount":5})", Halt{5, 0}},
    };
    for (const auto& [text, halt] : cases) {
        Result<Halt> read = fromText<Halt>(text);
        ASSERT_TRUE(read.ok()) << text << ": " << read.error().message;
        EXPECT_EQ(*read, halt) << text;
    }
}

// The text a string holds, with `junk` in the spare room after it, where the reader may look.
std::string withJunkAfter(std::string_view text, std::string_view junk) {
    std::string padded(text);
    // Reserving guarantees the spare room whatever the length of the junk.
    padded.reserve(text.size() + kReadPadding);
    padded.append(junk);
    // Shrinking keeps the buffer and its capacity, so the junk stays behind the text, except that
    // its first byte becomes the terminating zero. "42" followed by nines lies in memory as 4, 2,
    // 0, 9, 9 and so on.
    padded.resize(text.size());
    return padded;
}

// A text read where it lies gives exactly what a copy of it gives, for good and bad texts alike,
// whatever lies in the room after it, and also when the room is too small to use.
TEST(JsonRecord, TextReadInPlaceReadsTheSameAsACopy) {
    const std::string good = toText(sampleRoute(), true);
    // Several of these stop inside a number, a string or an array, where bytes beyond the end
    // could seem to continue or complete them.
    std::vector<std::string> texts = {good, "{}", R"({"id":"r1"})", "", "{", "42", R"({"id":"r1")", R"({"stops":[{"minutes":12)",
                                      R"({"stops":[{"minutes":12}]})", R"({"id":"r1"} )", R"({"id":"r1)", R"({"tags":["a",)"};
    // Lengths 1, 8, 15 and so on make the pretty text end at many different places in its tokens.
    for (std::size_t cut = 1; cut < good.size(); cut += 7) texts.push_back(good.substr(0, cut));
    // Nines could lengthen a number, quotes close a string and brackets close the structure. The
    // zeros use the count constructor, because a literal would end at the first one.
    const std::string junks[] = {std::string(kReadPadding, '9'), std::string(kReadPadding, '"'),
                                 "}]} trailing" + std::string(kReadPadding, ' '), std::string(kReadPadding, '\0')};
    for (const std::string& text : texts) {
        const Result<Route> copied = fromText<Route>(text);
        for (const std::string& junk : junks) {
            const std::string padded = withJunkAfter(text, junk);
            // If the room were too small the in-place path would not be exercised, and the test
            // would pass without showing anything.
            ASSERT_GE(padded.capacity() - padded.size(), kReadPadding);
            const Result<Route> inPlace = fromPaddedText<Route>(padded);
            ASSERT_EQ(inPlace.ok(), copied.ok()) << text;
            if (copied.ok()) {
                EXPECT_EQ(*inPlace, *copied) << text;
            } else {
                EXPECT_EQ(inPlace.error().message, copied.error().message) << text;
            }
        }
        std::string tight = text;
        // Gives back the spare room, so that fromPaddedText has to manage with less than
        // kReadPadding. The call is only a request, and the expected result is the same either
        // way.
        tight.shrink_to_fit();
        const Result<Route> unpadded = fromPaddedText<Route>(tight);
        ASSERT_EQ(unpadded.ok(), copied.ok()) << text;
        if (!copied.ok()) {
            EXPECT_EQ(unpadded.error().message, copied.error().message) << text;
        }
    }
}

// Whatever the fast reader takes, it takes as the tree does; whatever it gives up on, the tree
// reads again and has the last word on the error.
TEST(JsonRecord, FastReaderAndTreeAgree) {
    // Which of these are accepted is not stated; the test asks that both readers agree, down to
    // the error text. Among the doubtful ones are -0 and 1e2 for an integer, an escaped zero
    // character, and a repeated member whose last value has the wrong type.
    const char* texts[] = {R"({"stops":[{"name":"A","minutes":1},{"minutes":2,"extra":[true,null,{"a":"b"}]}]})",
                           R"({"id":"x\ny\u00e9","night":false,"fare":3})", R"({"grid":[[1],[2,3]]})",
                           R"({"id":"r1","stops":[{"name":"A","minutes":-0}]})", R"({"stops":[{"minutes":1e2}]})",
                           R"({"tags":["a","b\u0000c"]})", R"({"night":true,"night":1})"};
    for (const char* text : texts) {
        // Starts as a default Route, so that members absent from the text compare equal to those
        // fromText leaves untouched.
        Route tree;
        const Result<void> byTree = detail::readThroughTree(text, &tree, detail::shapeOf<Route>());
        const Result<Route> read = fromText<Route>(text);
        ASSERT_EQ(read.ok(), byTree.ok()) << text;
        if (read.ok()) {
            EXPECT_EQ(*read, tree) << text;
        } else {
            EXPECT_EQ(read.error().message, byTree.error().message) << text;
        }
    }
}

TEST(JsonRecord, InvalidUtf8IsReplacedWhenWriting) {
    // The byte FF never occurs in UTF-8 and is replaced by EF BF BD, the encoding of U+FFFD, with
    // the letters around it kept. In both literals the `p` ends the hex escape, as it is no hex
    // digit.
    EXPECT_EQ(toText(Stop{"De\xffpot", 1}), "{\"name\":\"De\xEF\xBF\xBDpot\",\"minutes\":1}");
}

}  // namespace
}  // namespace ve::json
