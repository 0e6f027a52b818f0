/*
 * Evaluates keyed curves as cubic Hermite segments and converts them from and to JSON. Reading
 * admits only finite keys whose times strictly rise, and evaluation relies on that order to find a
 * segment and divide by its span.
 */
#include "platform/curve.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

namespace ve {

AnimationCurve AnimationCurve::linear(float t0, float v0, float t1, float v1) {
    // Equal times would divide by zero, so the slope falls back to 0. From (0, 1) to (2, 5) it is
    // 2 at both ends, which makes the cubic a straight line.
    const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
    return AnimationCurve({CurveKey{t0, v0, slope, slope}, CurveKey{t1, v1, slope, slope}});
}

float AnimationCurve::evaluate(float time) const {
    if (keys_.empty()) return 0.0f;
    // NaN compares false with everything and would slip past both end checks, so it takes the
    // first value.
    if (std::isnan(time) || time <= keys_.front().time) return keys_.front().value;
    if (time >= keys_.back().time) return keys_.back().value;
    // The time now lies strictly between the first and last keys, so a second key exists and the
    // search stops in bounds.
    std::size_t next = 1;
    while (keys_[next].time < time) ++next;
    const CurveKey& a = keys_[next - 1];
    const CurveKey& b = keys_[next];
    const float span = b.time - a.time;
    const float s = (time - a.time) / span;
    const float s2 = s * s;
    const float s3 = s2 * s;
    // Tangents are slopes per unit of time; span scales them to s. At s = 0.5 the values weigh 0.5
    // each, the tangents 0.125 and -0.125 of span.
    return (2 * s3 - 3 * s2 + 1) * a.value + (s3 - 2 * s2 + s) * span * a.outTangent + (-2 * s3 + 3 * s2) * b.value +
           (s3 - s2) * span * b.inTangent;
}

Result<void> FieldCodec<AnimationCurve>::read(AnimationCurve& out, const nlohmann::json& v, ContentContext&) {
    if (!v.is_object() || v.size() != 1 || !v.contains("keys") || !v["keys"].is_array()) {
        return makeError("expected an animation curve {\"keys\": [[time, value], ...]}");
    }
    std::vector<CurveKey> keys;
    for (std::size_t i = 0; i < v["keys"].size(); ++i) {
        const nlohmann::json& key = v["keys"][i];
        const std::string where = "key " + std::to_string(i) + ": ";
        if (!key.is_array() || (key.size() != 2 && key.size() != 4)) {
            return makeError(where + "expected [time, value] or [time, value, inTangent, outTangent]");
        }
        float parts[4] = {0, 0, 0, 0};
        for (std::size_t p = 0; p < key.size(); ++p) {
            if (!key[p].is_number() || !std::isfinite(key[p].get<double>())) return makeError(where + "expected numbers");
            parts[p] = key[p].get<float>();
            // A finite double such as 1e300 can overflow once narrowed to float.
            if (!std::isfinite(parts[p])) return makeError(where + "a number is too large");
        }
        if (!keys.empty() && parts[0] <= keys.back().time) return makeError(where + "the times must rise");
        keys.push_back(CurveKey{parts[0], parts[1], parts[2], parts[3]});
    }
    out = AnimationCurve(std::move(keys));
    return {};
}

void FieldCodec<AnimationCurve>::inspect(const AnimationCurve& v, nlohmann::json& out) {
    nlohmann::json keys = nlohmann::json::array();
    for (const CurveKey& k : v.keys()) {
        keys.push_back({shownFloat(k.time), shownFloat(k.value), shownFloat(k.inTangent), shownFloat(k.outTangent)});
    }
    out = {{"keys", keys}};
}

}  // namespace ve
