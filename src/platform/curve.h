#pragma once
// Animation curves: keys of a time, a value and the slopes on either side, joined by cubic Hermite
// segments. Authored as {"keys": [[time, value], [time, value, inTangent, outTangent], ...]}, the
// times rising; tangents left out are 0, which eases in and out of each key.

#include <nlohmann/json_fwd.hpp>
#include <vector>

#include "platform/reflect.h"

namespace ve {

struct CurveKey {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;
    friend bool operator==(const CurveKey&, const CurveKey&) = default;
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    // The keys must rise in time (the reader refuses anything else).
    explicit AnimationCurve(std::vector<CurveKey> keys) : keys_(std::move(keys)) {}
    // A straight line from (t0, v0) to (t1, v1).
    static AnimationCurve linear(float t0, float v0, float t1, float v1);

    const std::vector<CurveKey>& keys() const { return keys_; }
    // Before the first key its value, after the last key its value; with no keys 0.
    float evaluate(float time) const;

private:
    std::vector<CurveKey> keys_;
};

template <>
struct FieldCodec<AnimationCurve> {
    static Result<void> read(AnimationCurve& out, const nlohmann::json& v, ContentContext&);
    static void copy(AnimationCurve& out, const AnimationCurve& in, const CopyMap&) { out = in; }
    static void inspect(const AnimationCurve& v, nlohmann::json& out);
};

}  // namespace ve
