#pragma once
// Comparing drawn pixels: blending and scaling round, so a colour within a few steps per channel
// is the colour meant.

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/image.h"

namespace test {

inline ::testing::AssertionResult near(ve::Rgba8 actual, ve::Rgba8 expected) {
    auto close = [](int a, int b) { return std::abs(a - b) <= 3; };
    if (close(actual.r, expected.r) && close(actual.g, expected.g) && close(actual.b, expected.b)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "got (" << int(actual.r) << ", " << int(actual.g) << ", "
                                         << int(actual.b) << "), want (" << int(expected.r) << ", "
                                         << int(expected.g) << ", " << int(expected.b) << ")";
}

}  // namespace test
