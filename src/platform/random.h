#pragma once
// Random numbers. The source is process-wide and seedable; tests can script it.

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "platform/math.h"

namespace ve::random {

class Source {
public:
    virtual ~Source() = default;
    // Uniform integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    virtual int range(int minInclusive, int maxExclusive) = 0;
    // Uniform float in the closed range [min, max].
    virtual float range(float min, float max) = 0;
    virtual Vec3 insideUnitSphere() = 0;
};

// A deterministic generator (xoshiro256**) seeded by a 64-bit number.
std::unique_ptr<Source> makeSeeded(std::uint64_t seed);

// Returns the queued values in order; a value outside the asked range is clamped into it.
// When a queue runs dry it falls back to a seeded generator.
class Scripted final : public Source {
public:
    Scripted(std::deque<int> ints, std::deque<float> floats = {}, std::uint64_t fallbackSeed = 1);
    int range(int minInclusive, int maxExclusive) override;
    float range(float min, float max) override;
    Vec3 insideUnitSphere() override;
    std::size_t intsLeft() const { return ints_.size(); }

private:
    std::deque<int> ints_;
    std::deque<float> floats_;
    std::unique_ptr<Source> fallback_;
};

// Replace the source; either also empties the queues below.
void setSource(std::unique_ptr<Source> source);
void seed(std::uint64_t seed);

// Values handed out before the source's own, in order, one queue per kind (the headless runner's
// random command). A queued value outside the asked range is clamped into it; a point outside the
// unit sphere is pulled onto its surface.
void queueInts(const std::vector<int>& values);
void queueFloats(const std::vector<float>& values);
void queueSpheres(const std::vector<Vec3>& points);

int range(int minInclusive, int maxExclusive);
float range(float min, float max);
Vec3 insideUnitSphere();

}  // namespace ve::random
