/*
 * Hands out random whole numbers, floats and points in the unit sphere, repeatable from a seed.
 * The free functions first take a value from the queue of their kind, fitted to what was asked
 * for, and turn to the current source only when that queue is empty. Source and queues are shared
 * by the whole program, and setting a source or a seed empties the queues, so values must be
 * queued after seeding. Scripted works the same way from its own lists, with a seeded generator to
 * fall back on.
 */
#include "platform/random.h"

#include <algorithm>
#include <cmath>

namespace ve::random {

namespace {

// xoshiro256**: small, fast and the same on every compiler, unlike the standard distributions.
class Xoshiro final : public Source {
public:
    explicit Xoshiro(std::uint64_t seed) {
        // splitmix moves seed on at each call and maps different inputs to different outputs, so
        // at most one of the four words is zero. An all-zero state would make next() return 0 for
        // good.
        for (auto& s : state_) s = splitmix(seed);
    }

    int range(int minInclusive, int maxExclusive) override {
        if (maxExclusive <= minInclusive) return minInclusive;
        // Widened to 64 bits first, since the span can pass the largest int. For -2 and 3 the span
        // is 5, the pick 0 to 4 and the result -2 to 2.
        const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
        // The modulo bias is below 2^-32 for any span an int can have.
        const std::uint64_t pick = next() % span;
        return static_cast<int>(static_cast<std::int64_t>(minInclusive) + static_cast<std::int64_t>(pick));
    }

    float range(float min, float max) override {
        // 24 random bits over 2^24 - 1 steps, so both ends can come up.
        const float unit = static_cast<float>(next() >> 40) / 16777215.0f;
        // Rounding can carry the sum just past an end, and the ends may come in reversed; clamp
        // needs the lower one first.
        return std::clamp(min + (max - min) * unit, std::min(min, max), std::max(min, max));
    }

    Vec3 insideUnitSphere() override {
        // One statement per draw: the order of a call's arguments is the compiler's choice.
        for (;;) {
            const float x = range(-1.0f, 1.0f);
            const float y = range(-1.0f, 1.0f);
            const float z = range(-1.0f, 1.0f);
            const Vec3 p(x, y, z);
            // Points of the cube outside the sphere are drawn again, which keeps the spread even:
            // (0.9, 0.9, 0.9) gives 2.43 and is refused. The number of draws varies with that.
            if (glm::dot(p, p) <= 1.0f) return p;
        }
    }

private:
    static std::uint64_t splitmix(std::uint64_t& x) {
        std::uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    static std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

    std::uint64_t next() {
        const std::uint64_t result = rotl(state_[1] * 5, 7) * 9;
        // Taken before state_[1] changes below. The order of these steps is part of the generator;
        // another order gives other numbers for the same seed.
        const std::uint64_t t = state_[1] << 17;
        state_[2] ^= state_[0];
        state_[3] ^= state_[1];
        state_[1] ^= state_[2];
        state_[0] ^= state_[3];
        state_[2] ^= t;
        state_[3] = rotl(state_[3], 45);
        return result;
    }

    std::uint64_t state_[4];
};

std::unique_ptr<Source>& current() {
    static std::unique_ptr<Source> source = makeSeeded(1);
    return source;
}

struct Queues {
    std::deque<int> ints;
    std::deque<float> floats;
    std::deque<Vec3> spheres;
};

Queues& queued() {
    static Queues queues;
    return queues;
}

template <class T>
bool takeFront(std::deque<T>& queue, T& out) {
    if (queue.empty()) return false;
    out = queue.front();
    queue.pop_front();
    return true;
}

}  // namespace

std::unique_ptr<Source> makeSeeded(std::uint64_t seed) { return std::make_unique<Xoshiro>(seed); }

Scripted::Scripted(std::deque<int> ints, std::deque<float> floats, std::uint64_t fallbackSeed)
    : ints_(std::move(ints)), floats_(std::move(floats)), fallback_(makeSeeded(fallbackSeed)) {}

int Scripted::range(int minInclusive, int maxExclusive) {
    if (ints_.empty()) return fallback_->range(minInclusive, maxExclusive);
    const int v = ints_.front();
    // The value is used up even if the range turns out empty, so the script stays in step with the
    // calls.
    ints_.pop_front();
    if (maxExclusive <= minInclusive) return minInclusive;
    return std::clamp(v, minInclusive, maxExclusive - 1);
}

float Scripted::range(float min, float max) {
    if (floats_.empty()) return fallback_->range(min, max);
    const float v = floats_.front();
    floats_.pop_front();
    return std::clamp(v, std::min(min, max), std::max(min, max));
}

Vec3 Scripted::insideUnitSphere() { return fallback_->insideUnitSphere(); }

void setSource(std::unique_ptr<Source> source) {
    current() = std::move(source);
    queued() = {};
}
void seed(std::uint64_t value) { setSource(makeSeeded(value)); }

void queueInts(const std::vector<int>& values) { queued().ints.insert(queued().ints.end(), values.begin(), values.end()); }
void queueFloats(const std::vector<float>& values) {
    queued().floats.insert(queued().floats.end(), values.begin(), values.end());
}
void queueSpheres(const std::vector<Vec3>& points) {
    queued().spheres.insert(queued().spheres.end(), points.begin(), points.end());
}

int range(int minInclusive, int maxExclusive) {
    int v = 0;
    if (!takeFront(queued().ints, v)) return current()->range(minInclusive, maxExclusive);
    if (maxExclusive <= minInclusive) return minInclusive;
    return std::clamp(v, minInclusive, maxExclusive - 1);
}

float range(float min, float max) {
    float v = 0.0f;
    if (!takeFront(queued().floats, v)) return current()->range(min, max);
    return std::clamp(v, std::min(min, max), std::max(min, max));
}

Vec3 insideUnitSphere() {
    Vec3 p(0.0f);
    if (!takeFront(queued().spheres, p)) return current()->insideUnitSphere();
    const float length = glm::length(p);
    // (3, 0, 4) has length 5 and becomes (0.6, 0, 0.8); a point already inside stays as it is.
    return length > 1.0f ? p / length : p;
}

}  // namespace ve::random
