/*
 * Checks that records declared with the JSON macros are written as text and read back with the
 * right values, defaults and errors. The fixture types cover private members, nested records and
 * arrays, narrow and 64-bit integers, and a record declared from outside its type. The tests pass
 * these through toText and fromText, often as a round trip compared with the type's own equality,
 * or feed fromText hand-written text and look at the value or the error message. Since fromText
 * returns a Result, a test checks ok() before using a value it expects.
 */
#include "platform/json.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace fixture {

struct Stop {
    std::string name;
    int minutes = 0;
    friend bool operator==(const Stop&, const Stop&) = default;
    // The order of this list is the order of the members in the written text.
    VE_JSON_RECORD(Stop, name, minutes)
};

// Private members, declared in an order that is not alphabetical, to show the order is kept.
class Route {
public:
    Route() = default;
    Route(std::string id, std::vector<Stop> stops, std::vector<std::string> tags, bool night, double fare)
        : id(std::move(id)), stops(std::move(stops)), tags(std::move(tags)), night(night), fare(fare) {}
    friend bool operator==(const Route&, const Route&) = default;
    const std::string& routeId() const { return id; }
    const std::vector<Stop>& routeStops() const { return stops; }
    double routeFare() const { return fare; }

private:
    // This default and the fare's 1.5 differ from an empty string and zero, so a test can tell a
    // kept default from a member that was merely cleared.
    std::string id = "unnamed";
    std::vector<Stop> stops;
    std::vector<std::string> tags;
    bool night = false;
    double fare = 1.5;
    // Placed inside the class because the listed members are private.
    VE_JSON_RECORD(Route, id, stops, tags, night, fare)
};

struct Point {
    float x = 0.0f;
    float y = 0.0f;
    friend bool operator==(const Point&, const Point&) = default;
};
// Declared outside the type, which itself holds nothing about JSON; this works here because both
// members are public.
VE_JSON_RECORD_EXTERNAL(Point, x, y)

struct Shape {
    // An array of records that were declared externally, so both kinds of declaration have to work
    // together.
    std::vector<Point> outline;
    std::vector<std::vector<int>> grid;
    std::uint8_t layer = 0;
    std::int64_t seed = 0;
    friend bool operator==(const Shape&, const Shape&) = default;
    VE_JSON_RECORD(Shape, outline, grid, layer, seed)
};

// Strings that need escapes, and integers at the ends of their ranges.
struct Depot {
    std::string name;
    std::vector<Stop> stops;
    std::vector<std::vector<int>> grid;
    std::vector<std::string> empty;
    std::uint64_t big = 0;
    std::int8_t small = 0;
    bool open = false;
    friend bool operator==(const Depot&, const Depot&) = default;
    VE_JSON_RECORD(Depot, name, stops, grid, empty, big, small, open)
};

// Two members whose names differ from keys by one letter.
struct Halt {
    int waitingCount = 0;
    int platform = 0;
    friend bool operator==(const Halt&, const Halt&) = default;
    VE_JSON_RECORD(Halt, waitingCount, platform)
};

}  // namespace fixture

namespace ve::json {
namespace {

using fixture::Depot;
using fixture::Point;
using fixture::Route;
using fixture::Shape;
using fixture::Stop;

// Every field differs from Route's defaults, so a member that was not read back would make the
// comparison fail. The fare 2.25 is exact in binary, which keeps the expected text short and
// stable.
Route sampleRoute() { return Route("r7", {{"Depot", 0}, {"Market", 4}}, {"city", "loop"}, true, 2.25); }

TEST(JsonRecord, CompactTextKeepsDeclarationOrder) {
    EXPECT_EQ(toText(sampleRoute()),
              R"({"id":"r7","stops":[{"name":"Depot","minutes":0},{"name":"Market","minutes":4}],)"
              R"("tags":["city","loop"],"night":true,"fare":2.25})");
}

TEST(JsonRecord, PrettyTextIndentsWithFourSpaces) {
    EXPECT_EQ(toText(Stop{"Depot", 3}, true), "{\n    \"name\": \"Depot\",\n    \"minutes\": 3\n}");
    const std::string route = toText(sampleRoute(), true);
    // Indentation grows by four for each level: the member at 4 spaces, the record inside its
    // array at 8, that record's own members at 12.
    EXPECT_NE(route.find("\n    \"stops\": [\n        {\n            \"name\": \"Depot\""), std::string::npos) << route;
}

TEST(JsonRecord, RoundTripsNestedRecordsAndArrays) {
    const Route route = sampleRoute();
    for (bool pretty : {false, true}) {
        Result<Route> back = fromText<Route>(toText(route, pretty));
        ASSERT_TRUE(back.ok()) << back.error().message;
        EXPECT_EQ(*back, route);
    }
    // The values probe widths: 200 does not fit a signed byte, and the seed, minus 2 to the 40th,
    // does not fit 32 bits. The empty inner array must come back as an empty row, not vanish. The
    // floats are exact in binary, so plain equality is enough.
    const Shape shape{{{1.5f, -2.0f}, {0.25f, 8.0f}}, {{1, 2}, {}, {3}}, 200, -(std::int64_t{1} << 40)};
    Result<Shape> back = fromText<Shape>(toText(shape));
    ASSERT_TRUE(back.ok()) << back.error().message;
    EXPECT_EQ(*back, shape);
}

TEST(JsonRecord, MissingMembersKeepDefaultsAndUnknownOnesAreIgnored) {
    // Defaults apply at each depth: the stop has a name but no minutes, so it reads as 0 while the
    // route keeps its own id and fare.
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
    // Space, tab, carriage return and newline appear before, between and after the tokens,
    // including directly before a number.
    Result<Stop> stop = fromText<Stop>(" \t\r\n{\r\n\t\"name\" :\n\"Depot\" ,\t\"minutes\":\r7 }\n\n");
    ASSERT_TRUE(stop.ok()) << stop.error().message;
    EXPECT_EQ(*stop, (Stop{"Depot", 7}));
}

struct WrongCase {
    const char* text;
    const char* member;    // expected in the message
    const char* expected;  // expected in the message
};

// Makes each WrongCase a test of its own, so one failing case does not hide the others.
class JsonWrongMember : public ::testing::TestWithParam<WrongCase> {};

TEST_P(JsonWrongMember, IsAnErrorNamingMemberAndExpectation) {
    const WrongCase& c = GetParam();
    Result<Route> route = fromText<Route>(c.text);
    ASSERT_FALSE(route.ok()) << c.text;
    // The member is searched for with its quotes, so the message must hold the whole path and not
    // just a longer path that contains it.
    EXPECT_NE(route.error().message.find(c.member), std::string::npos) << route.error().message;
    EXPECT_NE(route.error().message.find(c.expected), std::string::npos) << route.error().message;
}

// Paths in the messages count array elements from zero, so the second stop's minutes are
// 'stops[1].minutes'. Among the large numbers, 4294967297 is 2 to the 32nd plus 1 and would become
// 1 if cut to 32 bits; 18446744073709551615 is the largest unsigned 64-bit value and would become
// -1 if taken as signed.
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
    // The exact ends of a 32-bit int are accepted; the cases above cover values beyond them.
    EXPECT_TRUE(fromText<Stop>(R"({"minutes":2147483647})").ok());
    EXPECT_TRUE(fromText<Stop>(R"({"minutes":-2147483648})").ok());
    // One past each end of an unsigned byte: a plain cast would turn 256 into 0 and -1 into 255.
    EXPECT_FALSE(fromText<Shape>(R"({"layer":256})").ok());
    EXPECT_FALSE(fromText<Shape>(R"({"layer":-1})").ok());
    EXPECT_FALSE(fromText<Point>(R"({"x":1e39})").ok());  // beyond float
    // The lowest 64-bit value has a magnitude one larger than the highest positive one, so reading
    // the digits as a positive signed number and then negating would overflow.
    Result<Shape> big = fromText<Shape>(R"({"seed":-9223372036854775808})");
    ASSERT_TRUE(big.ok());
    EXPECT_EQ(big->seed, INT64_MIN);
}

TEST(JsonRecord, MalformedOrNonObjectTextIsAnError) {
    // Two kinds of bad input: text that is not valid JSON, and valid JSON whose top level is an
    // array, string, number or null instead of an object.
    for (const char* text : {"", "   ", "{", R"({"id":"r1")", R"({"id":"r1",})", R"({"id" "r1"})", "nul",
                             R"({"id":"r1"} trailing)", "{'id':'r1'}", "[{}]", "\"route\"", "42", "null"}) {
        Result<Route> route = fromText<Route>(text);
        ASSERT_FALSE(route.ok()) << "accepted: " << text;
        EXPECT_FALSE(route.error().message.empty());
        // The JSON library's own exception prefix must not show through in the message.
        EXPECT_EQ(route.error().message.find("[json.exception"), std::string::npos) << route.error().message;
    }
    // The two kinds get different messages: "[]" parses but has the wrong type, while "{" does not
    // parse.
    EXPECT_NE(fromText<Route>("[]").error().message.find("expected an object, found an array"), std::string::npos);
    EXPECT_NE(fromText<Route>("{").error().message.find("malformed JSON"), std::string::npos);
}

TEST(JsonRecord, StringsThatNeedEscapesAndExtremeIntegersRoundTrip) {
    // UINT64_MAX does not fit a signed 64-bit integer and -128 is the lowest signed byte. The
    // default Depot covers empty strings and arrays, and the others put control characters both in
    // a record's own string and in a nested stop's name.
    const std::vector<Depot> depots{
        Depot{},
        Depot{"Harbour \"North\" \\ 1/2", {{"A", 1}, {"B", -4}}, {{1, 2}, {}, {3}}, {}, UINT64_MAX, -128, true},
        Depot{"tab\there", {}, {}, {"x"}, 7, 1, false},              // a control character
        Depot{"caf\xc3\xa9 \x7f", {{"\x01", 0}}, {}, {}, 0, 0, true},  // beyond ASCII, DEL, control
    };
    for (const Depot& depot : depots) {
        for (bool pretty : {false, true}) {
            Result<Depot> back = fromText<Depot>(toText(depot, pretty));
            ASSERT_TRUE(back.ok()) << back.error().message;
            EXPECT_EQ(*back, depot);
        }
    }
}

TEST(JsonRecord, ReadingKeepsTheLastOfARepeatedMemberAndChecksWhatItSkips) {
    // The first "minutes" is a string, which alone would be an error; the later 5 replaces it
    // before its type matters.
    Result<Stop> twice = fromText<Stop>(R"({"minutes":"x","name":"A","minutes":5})");
    ASSERT_TRUE(twice.ok()) << twice.error().message;
    EXPECT_EQ(*twice, (Stop{"A", 5}));
    // Skipped content must still be valid JSON, so the stray comma inside an unknown member is
    // refused. The others are a raw tab in a value, a raw tab in a key, a second object after the
    // first, and half of a surrogate pair.
    for (const char* text : {R"({"name":"A","extra":[1,,2]})", "{\"name\":\"a\tb\"}", "{\"na\tme\":1}",
                             R"({"name":"A"}{"name":"B"})", R"({"name":"\ud800"})"}) {
        EXPECT_FALSE(fromText<Stop>(text).ok()) << "accepted: " << text;
    }
}

// Members out of order, unknown ones, and keys that are written with escapes but name a member.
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

// A key that differs from a member's name in one letter, or is a letter shorter or longer, names
// no member.
TEST(JsonRecord, KeysThatNearlyNameAMemberAreOtherKeys) {
    using fixture::Halt;
    // The near misses change, drop or add the last letter, so a match on length alone or on a
    // prefix would be caught. The last row shows that case counts, and that a near miss does not
    // stop the real key from being read after it.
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

TEST(JsonRecord, InvalidUtf8IsReplacedWhenWriting) {
    // The byte FF cannot occur in UTF-8 and is written as EF BF BD, the replacement character
    // U+FFFD. The original byte is lost, so such a string does not round trip.
    EXPECT_EQ(toText(Stop{"De\xffpot", 1}), "{\"name\":\"De\xEF\xBF\xBDpot\",\"minutes\":1}");
}

// `levels` of `open` around `middle`, each closed by `close`.
std::string nested(std::size_t levels, std::string_view open, std::string_view middle, std::string_view close) {
    std::string text;
    for (std::size_t i = 0; i < levels; ++i) text += open;
    text += middle;
    for (std::size_t i = 0; i < levels; ++i) text += close;
    return text;
}

// An unknown member nested far deeper than any file the game writes is refused with an error, not
// walked: at a hundred thousand levels that walk used to overflow the stack. Brackets inside
// strings do not count, and nesting up to the bound still reads.
TEST(JsonRecord, NestingPastTheBoundIsRefused) {
    // The enclosing object counts as a level. The second text is 128 objects inside it, and the
    // third is 64 pairs of array and object, so both reach 129, one past the bound.
    for (const std::string& extra : {nested(100'000, "[", "", "]"), nested(128, "{\"a\":", "1", "}"),
                                     nested(64, "[{\"a\":", "1", "}]")}) {
        const Result<Route> deep = fromText<Route>("{\"extra\": " + extra + "}");
        ASSERT_FALSE(deep.ok()) << extra.size();
        // Position 0 means the message has to begin with this text, not merely contain it.
        EXPECT_EQ(deep.error().message.find("JSON nested deeper than 128 levels"), 0u) << deep.error().message;
    }
    // 127 arrays and the enclosing object make exactly 128 levels, the deepest that is accepted.
    const Result<Route> atBound = fromText<Route>("{\"extra\": " + nested(127, "[", "", "]") + "}");
    EXPECT_TRUE(atBound.ok()) << atBound.error().message;
    const std::string brackets(1000, '[');
    // The string ends with an escaped quote before its closing one, so a depth count that took the
    // escaped quote for the end would lose track of where the string stops.
    const Result<Route> inString = fromText<Route>("{\"id\": \"" + brackets + "\\\"\"}");
    ASSERT_TRUE(inString.ok()) << inString.error().message;
    EXPECT_EQ(inString->routeId(), brackets + "\"");
}

}  // namespace
}  // namespace ve::json
