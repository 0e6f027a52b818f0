// The small process-wide services of the core: the log, random numbers and keys.

#include <climits>
#include <set>
#include <stdexcept>

#include "engine/core/core_fixture.h"
#include "platform/events.h"
#include "platform/input.h"
#include "platform/random.h"

namespace ve::coretest {
namespace {

// ---- Log ----

class LogListener : public Component {
public:
    // Owns its strings, since the views passed to OnLog need not outlive the call. The defaulted
    // comparison lets a test check the whole list at once.
    struct Heard {
        std::string text;
        std::string stack;
        LogKind kind;
        friend bool operator==(const Heard&, const Heard&) = default;
    };
    std::vector<Heard> heard;
    bool echo = false;

    // Records before echoing, so the entry that sets off the echo is counted too. With echo left
    // on, a log call that came back here would recurse without end.
    void OnLog(std::string_view text, std::string_view stack, LogKind kind) {
        heard.push_back({std::string(text), std::string(stack), kind});
        if (echo) log::message("echo");  // must not come back here
    }

protected:
    // Hooking up here and unhooking in onDisable ties hearing to the active state, which the test
    // uses to silence the listener.
    void onEnable() override { log::messageLogged().add(this, &LogListener::OnLog); }
    void onDisable() override { log::messageLogged().remove(this, &LogListener::OnLog); }
};

using Log = CoreTest;

TEST_F(Log, ListenersAndTheSinkGetTextAndKind) {
    SceneObject* o = createObject("Listener");
    LogListener* listener = o->addComponent<LogListener>();
    log::message("bus arrived");
    log::warning("low fuel");
    log::error("no route");
    log::exception(std::runtime_error("engine stalled"));
    log::exception("gearbox");
    using H = LogListener::Heard;
    // The stack is empty for every kind, exceptions included. An exception object is logged by its
    // what() text, a plain string as it stands.
    EXPECT_EQ(listener->heard, (std::vector<H>{{"bus arrived", "", LogKind::Log},
                                               {"low fuel", "", LogKind::Warning},
                                               {"no route", "", LogKind::Error},
                                               {"engine stalled", "", LogKind::Exception},
                                               {"gearbox", "", LogKind::Exception}}));
    ASSERT_EQ(logs.entries.size(), 5u);
    EXPECT_EQ(logs.entries[3].text, "engine stalled");
    EXPECT_EQ(logs.entries[3].kind, LogKind::Exception);

    // A listener that logs reaches the sink but not the listeners again.
    listener->echo = true;
    // The sixth entry heard is "once" itself. That "echo" ends up last in the sink shows that the
    // sink gets an entry before the listeners do.
    log::message("once");
    EXPECT_EQ(listener->heard.size(), 6u);
    EXPECT_EQ(logs.entries.back().text, "echo");

    o->setActive(false);
    log::message("unheard");
    EXPECT_EQ(listener->heard.size(), 6u);
}

// Line breaks inside the text come out as a visible \n, and a CR LF pair as a single one, so only
// the final newline is real. A trailing break is escaped too, and empty text still gets its
// prefix.
TEST_F(Log, ConsoleSinkWritesOneLinePerEntry) {
    struct Case {
        LogKind kind;
        std::string text;
        std::string line;
    };
    const Case cases[] = {
        {LogKind::Log, "plain", "log: plain\n"},
        {LogKind::Warning, "two\nlines", "warning: two\\nlines\n"},
        {LogKind::Error, "crlf\r\nend\n", "error: crlf\\nend\\n\n"},
        {LogKind::Exception, "", "exception: \n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Only one capture of stdout can be open at a time, so each pass has to collect its output
        // before the next one starts.
        testing::internal::CaptureStdout();
        log::consoleSink(c.kind, c.text);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.line);
    }
}

TEST_F(Log, SetSinkHandsBackThePreviousOneAndAnEmptySinkDrops) {
    std::vector<std::string> mine;
    // The sink holds a reference to mine, so it must be replaced before the test returns. The
    // spy's own sink waits in previous meanwhile.
    log::Sink previous = log::setSink([&](LogKind, std::string_view text) { mine.emplace_back(text); });
    log::message("to mine");
    log::setSink({});
    log::message("dropped");
    log::setSink(std::move(previous));
    log::message("back to the spy");
    EXPECT_EQ(mine, std::vector<std::string>{"to mine"});
    ASSERT_EQ(logs.entries.size(), 1u);
    EXPECT_EQ(logs.entries[0].text, "back to the spy");
}

// ---- Random ----

class Random : public ::testing::Test {
protected:
    // The process starts on seed 1; put it back for whoever runs next.
    void TearDown() override { random::seed(1); }
};

TEST_F(Random, SeededSequenceIsFixedAcrossCompilersAndRuns) {
    // xoshiro256** seeded through splitmix64, worked out independently of this code.
    auto source = random::makeSeeded(42);
    std::vector<int> first;
    // The expected numbers pin the generator, its seeding and the way a draw is fitted to the
    // range. Changing any of these fails here.
    for (int i = 0; i < 8; ++i) first.push_back(source->range(0, 1000));
    EXPECT_EQ(first, (std::vector<int>{742, 102, 9, 193, 476, 584, 754, 407}));

    // The process-wide source, once seeded, must replay a separate source with the same seed, draw
    // for draw. Hence the exact float comparison below.
    random::seed(42);
    auto again = random::makeSeeded(42);
    auto other = random::makeSeeded(43);
    int differences = 0;
    for (int i = 0; i < 100; ++i) {
        const float a = random::range(-5.0f, 5.0f);
        EXPECT_EQ(a, again->range(-5.0f, 5.0f));
        differences += a != other->range(-5.0f, 5.0f) ? 1 : 0;
    }
    // Neighbouring seeds must give unrelated sequences; a few chance matches in 100 are allowed.
    EXPECT_GT(differences, 90);
}

TEST_F(Random, IntegerRangeIsHalfOpen) {
    struct Case {
        int min;
        int max;
    };
    const Case cases[] = {{0, 3}, {-2, 2}, {5, 6}, {INT_MIN, INT_MIN + 3}, {INT_MAX - 3, INT_MAX}};
    auto source = random::makeSeeded(7);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "[" << c.min << ", " << c.max << ")");
        std::set<int> seen;
        // With at most four values in a range, 400 draws miss one with negligible chance, and the
        // fixed seed makes the outcome repeatable.
        for (int i = 0; i < 400; ++i) {
            const int v = source->range(c.min, c.max);
            ASSERT_GE(v, c.min);
            ASSERT_LT(v, c.max);
            seen.insert(v);
        }
        // Seeing max - min distinct values proves each one can come up: [-2, 2) must give 4. The
        // subtraction is widened so that a wide range could not overflow int.
        EXPECT_EQ(seen.size(), static_cast<std::size_t>(static_cast<long long>(c.max) - c.min));
    }
    // The width of this range does not fit in an int. No int lies below INT_MIN, so only the upper
    // end needs a check.
    for (int i = 0; i < 1000; ++i) {
        const int v = source->range(INT_MIN, INT_MAX);
        ASSERT_LT(v, INT_MAX);
    }
    // An empty or reversed range gives its lower end.
    EXPECT_EQ(source->range(5, 5), 5);
    EXPECT_EQ(source->range(5, 2), 5);
}

TEST_F(Random, FloatRangeIsClosed) {
    auto source = random::makeSeeded(9);
    // Both start outside [0, 1], so the first draw replaces them.
    float lowest = 2.0f;
    float highest = -1.0f;
    for (int i = 0; i < 20000; ++i) {
        const float v = source->range(0.0f, 1.0f);
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
    }
    // An even spread puts about 20 of the 20000 draws within 0.001 of each end.
    EXPECT_LT(lowest, 0.001f);
    EXPECT_GT(highest, 0.999f);
    EXPECT_EQ(source->range(2.5f, 2.5f), 2.5f);
    for (int i = 0; i < 100; ++i) {
        const float v = source->range(3.0f, -3.0f);  // written the other way round
        ASSERT_GE(v, -3.0f);
        ASSERT_LE(v, 3.0f);
    }
}

TEST_F(Random, InsideUnitSphereStaysInsideAndFillsIt) {
    random::seed(3);
    int octants[8] = {};
    float longest = 0.0f;
    for (int i = 0; i < 4000; ++i) {
        const Vec3 p = random::insideUnitSphere();
        ASSERT_LE(glm::length(p), 1.0f + 1e-6f);
        longest = std::max(longest, glm::length(p));
        // Each positive coordinate sets one bit of the index, so signs (+, -, +) count in octant 1
        // + 4 = 5.
        ++octants[(p.x > 0 ? 1 : 0) + (p.y > 0 ? 2 : 0) + (p.z > 0 ? 4 : 0)];
    }
    EXPECT_GT(longest, 0.95f);
    // An even spread gives 4000 / 8 = 500 points per octant; 300 leaves room for chance.
    for (int n : octants) EXPECT_GT(n, 300);
}

TEST_F(Random, InsideUnitSphereDrawsXThenYThenZ) {
    // The order is the code's, not the compiler's: a point is the first of the source's triples
    // (x, y, z in turn) that lies in the sphere, whichever compiler built it.
    auto sphere = random::makeSeeded(42);
    // A twin of the source above, replaying the same draws by hand. Rejected triples use up draws
    // on both sides, so one extra or missing draw would shift the points after it.
    auto triples = random::makeSeeded(42);
    for (int i = 0; i < 200; ++i) {
        Vec3 expected;
        do {
            expected.x = triples->range(-1.0f, 1.0f);
            expected.y = triples->range(-1.0f, 1.0f);
            expected.z = triples->range(-1.0f, 1.0f);
        } while (glm::dot(expected, expected) > 1.0f);
        ASSERT_EQ(sphere->insideUnitSphere(), expected) << "point " << i;
    }
}

TEST_F(Random, ScriptedSourceGivesItsValuesInOrderClampedThenFallsBack) {
    // Integers and floats wait in separate queues; the last argument seeds the source that takes
    // over when a queue runs out.
    random::setSource(
        std::make_unique<random::Scripted>(std::deque<int>{4, 99, -7}, std::deque<float>{0.25f, 9.0f}, 5));
    EXPECT_EQ(random::range(0, 10), 4);
    EXPECT_EQ(random::range(0, 10), 9);  // clamped below the exclusive end
    EXPECT_EQ(random::range(-3, 3), -3);
    EXPECT_EQ(random::range(0.0f, 1.0f), 0.25f);
    // 9 is clamped to 2 itself, because the upper end of a float range is included, unlike that of
    // an integer range.
    EXPECT_EQ(random::range(0.0f, 2.0f), 2.0f);

    auto fallback = random::makeSeeded(5);
    // Matching from the very first draw shows that the scripted values used up none of the
    // fallback's. The float after these five integers continues the same sequence.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(random::range(0, 1000), fallback->range(0, 1000));
    EXPECT_EQ(random::range(0.0f, 1.0f), fallback->range(0.0f, 1.0f));
    EXPECT_LE(glm::length(random::insideUnitSphere()), 1.0f + 1e-6f);

    random::Scripted empty({7}, {});
    EXPECT_EQ(empty.range(3, 3), 3);  // an empty range still uses up the value
    EXPECT_EQ(empty.intsLeft(), 0u);
}

// ---- Input ----

using Input = CoreTest;

TEST_F(Input, KeyDownAndUpLastOneFrameAndHeldLastsUntilUp) {
    struct Frame {
        const char* what;
        std::vector<bool> events;  // key changes before the frame: true for down
        bool down, up, held;
    };
    // The rows share one world and run in order, each starting from the key state the row before
    // left: "kept down" holds only because "pressed" came first.
    const Frame frames[] = {
        {"pressed", {true}, true, false, true},
        {"kept down", {}, false, false, true},
        {"released", {false}, false, true, false},
        {"left alone", {}, false, false, false},
        {"tapped within one frame", {true, false}, true, true, false},
        {"after the tap", {}, false, false, false},
    };
    for (const Frame& f : frames) {
        SCOPED_TRACE(f.what);
        // Both changes of a tap arrive before the frame, so down and up are reported together
        // while held reads the final state, false.
        for (bool down : f.events) world.keyEvent(Key::Space, down);
        world.frame(kFrame60);
        EXPECT_EQ(input::keyDown(Key::Space), f.down);
        EXPECT_EQ(input::keyUp(Key::Space), f.up);
        EXPECT_EQ(input::keyHeld(Key::Space), f.held);
        // A key that got no events must stay quiet throughout.
        EXPECT_FALSE(input::keyDown(Key::Return) || input::keyUp(Key::Return) || input::keyHeld(Key::Return));
    }
}

TEST_F(Input, EveryKeyHasANameThatReadsBack) {
    // Relies on the keys being numbered from 0 up to Count without gaps. Two keys sharing a name
    // would fail, since a name reads back as one key.
    for (int i = 0; i < static_cast<int>(Key::Count); ++i) {
        const Key key = static_cast<Key>(i);
        EXPECT_EQ(input::keyFromName(input::keyName(key)), key) << input::keyName(key);
    }
    EXPECT_EQ(input::keyName(Key::Num7), "Num7");
    EXPECT_EQ(input::keyFromName("Escape"), Key::Escape);
    // Names are matched by exact case, and one that matches no key gives an empty result.
    EXPECT_EQ(input::keyFromName("escape"), std::nullopt);
    EXPECT_EQ(input::keyName(Key::Count), "Unknown");
}

}  // namespace
}  // namespace ve::coretest
