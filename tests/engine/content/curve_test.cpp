/*
 * Checks a keyframe curve from two sides: the values evaluate returns between, beyond and without
 * keys, and the JSON its codec accepts. What the codec reads is written out again by the
 * inspector, so both directions are compared on the same three keys.
 */
#include "platform/curve.h"

#include <gtest/gtest.h>

#include "support/authoring.h"
#include "support/inspected.h"

namespace ve {
namespace {

using nlohmann::json;

TEST(AnimationCurve, HoldsItsEndsAndJoinsKeysSmoothly) {
    const AnimationCurve line = AnimationCurve::linear(0.0f, 0.0f, 2.0f, 1.0f);
    // The line rises 1 over 2 seconds, so 0.5 gives 0.25; before the first key and after the last,
    // the end values hold.
    EXPECT_FLOAT_EQ(line.evaluate(-1.0f), 0.0f);
    EXPECT_FLOAT_EQ(line.evaluate(0.5f), 0.25f);
    EXPECT_FLOAT_EQ(line.evaluate(1.0f), 0.5f);
    EXPECT_FLOAT_EQ(line.evaluate(3.0f), 1.0f);

    // Flat tangents ease in and out: halfway is half, a quarter of the way less than a quarter.
    const AnimationCurve ease({CurveKey{0, 0}, CurveKey{1, 1}});
    EXPECT_FLOAT_EQ(ease.evaluate(0.5f), 0.5f);
    EXPECT_LT(ease.evaluate(0.25f), 0.25f);
    EXPECT_FLOAT_EQ(AnimationCurve().evaluate(0.5f), 0.0f);
    // NaN has no place among the key times, so the curve answers 0 and does not pass it on.
    EXPECT_FLOAT_EQ(ease.evaluate(std::nanf("")), 0.0f);
}

TEST(AnimationCurve, IsReadFromItsKeysAndRefusesAnythingElse) {
    test::Authoring context;
    AnimationCurve read;
    ASSERT_TRUE(FieldCodec<AnimationCurve>::read(read, json::parse(R"({"keys": [[0, 0], [0.5, 1, 2, -2], [1, 0]]})"),
                                                 context)
                    .ok());
    EXPECT_EQ(read.keys().size(), 3u);
    EXPECT_EQ(read.keys()[1], (CurveKey{0.5f, 1.0f, 2.0f, -2.0f}));
    // A key given as two numbers gets zero tangents and is written back with all four.
    EXPECT_EQ(::test::inspected(read),
              json::parse(R"({"keys": [[0, 0, 0, 0], [0.5, 1, 2, -2], [1, 0, 0, 0]]})"));

    // Two keys at one time are refused, and so is 1e300, which fits a double but not a float.
    const char* bad[] = {
        R"([[0, 0]])",
        R"({"keys": [[0, 0]], "wrap": 1})",
        R"({"keys": [[0]]})",
        R"({"keys": [[0, 0, 1]]})",
        R"({"keys": [[0, "a"]]})",
        R"({"keys": [[1, 0], [1, 1]]})",
        R"({"keys": [[0, 1e300]]})",
    };
    for (const char* text : bad) {
        AnimationCurve kept = AnimationCurve::linear(0, 0, 1, 1);
        EXPECT_FALSE(FieldCodec<AnimationCurve>::read(kept, json::parse(text), context).ok()) << text;
        EXPECT_EQ(kept.keys().size(), 2u) << text;
    }
}

}  // namespace
}  // namespace ve
