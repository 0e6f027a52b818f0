#pragma once
// Shared pieces of the engine core tests: a fresh world per test, a journal of lifecycle calls in
// the order they happened, and a log capture. Time is only ever what the test passes to frame().

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/world.h"
#include "platform/log.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/scene.h"

namespace ve::coretest {

inline constexpr double kFrame60 = 1.0 / 60.0;

using Lines = std::vector<std::string>;

struct Journal {
    Lines lines;
    void add(std::string_view what, std::string_view who) {
        lines.push_back(std::string(what) + " " + std::string(who));
    }
    // Everything written since the last take, and a clean page for the next step of a test.
    Lines take() {
        Lines out;
        out.swap(lines);
        return out;
    }
    // Like take, without the fixed steps, whose number depends on the frame times.
    Lines takeWithoutFixed() {
        Lines out = take();
        std::erase_if(out, [](const std::string& l) { return l.rfind("fixed ", 0) == 0; });
        return out;
    }
};

// Writes each lifecycle call to a journal. Per-frame calls are written only when ticks is set,
// so tests about the order of one-time calls stay short.
class Recorder : public Component {
public:
    Recorder(std::string label, Journal* journal, bool ticks = false)
        : label_(std::move(label)), journal_(journal), ticks_(ticks) {}

    const std::string& label() const { return label_; }

protected:
    void awake() override { journal_->add("awake", label_); }
    void onEnable() override { journal_->add("enable", label_); }
    void start() override { journal_->add("start", label_); }
    void fixedUpdate() override {
        if (ticks_) journal_->add("fixed", label_);
    }
    void update() override {
        if (ticks_) journal_->add("update", label_);
    }
    void onDisable() override { journal_->add("disable", label_); }
    void onDestroy() override { journal_->add("destroy", label_); }

private:
    std::string label_;
    Journal* journal_;
    bool ticks_;
};

// Stands in for the front end at the frame's drawing step.
class CallDrawer final : public detail::FrameDrawer {
public:
    explicit CallDrawer(std::function<void()> draw) : draw_(std::move(draw)) {}
    void drawFrame() override { draw_(); }

private:
    std::function<void()> draw_;
};

// Keeps every log entry of a test instead of printing it.
class LogSpy {
public:
    struct Entry {
        LogKind kind;
        std::string text;
    };

    LogSpy() {
        previous_ = log::setSink([this](LogKind kind, std::string_view text) {
            entries.push_back({kind, std::string(text)});
        });
    }
    ~LogSpy() { log::setSink(std::move(previous_)); }
    LogSpy(const LogSpy&) = delete;
    LogSpy& operator=(const LogSpy&) = delete;

    std::size_t count(LogKind kind) const {
        return static_cast<std::size_t>(
            std::count_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.kind == kind; }));
    }
    bool has(LogKind kind, std::string_view fragment) const {
        return std::any_of(entries.begin(), entries.end(), [&](const Entry& e) {
            return e.kind == kind && e.text.find(fragment) != std::string::npos;
        });
    }

    std::vector<Entry> entries;

private:
    log::Sink previous_;
};

// A world per test. The log spy and the journal outlive it: its teardown still logs and journals.
class CoreTest : public ::testing::Test {
protected:
    void run(int frames, double dt = kFrame60) {
        for (int i = 0; i < frames; ++i) world.frame(dt);
    }

    LogSpy logs;
    Journal journal;
    Engine world;
};

inline ::testing::AssertionResult near(Vec3 actual, Vec3 expected, float tolerance = 1e-4f) {
    if (glm::length(actual - expected) <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not ("
                                         << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

// Two quaternions describe the same rotation when they are equal up to sign.
inline ::testing::AssertionResult sameRotation(Quat a, Quat b) {
    if (std::abs(glm::dot(a, b)) >= 1.0f - 1e-5f) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "rotations differ (dot " << glm::dot(a, b) << ")";
}

}  // namespace ve::coretest
