/*
 * Supplies the content tests with component and asset types whose describe functions tie JSON keys
 * and operation names to members, and with a fixture that records errors. The fixture registers
 * the types before a test body runs, so files written by a test can name them. A button holds a
 * binding, which a codec reads from JSON and which finds its operation by name when pressed.
 * Helpers write files into a temporary folder and build deeply nested input.
 */
#pragma once
// Small component and asset types for the content tests, and a fixture with a fresh world whose
// error log is captured.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/content.h"
#include "engine/world.h"
#include "platform/files.h"
#include "platform/image.h"
#include "platform/log.h"
#include "platform/reflect.h"
#include "support/temp_dir.h"

namespace ve::contenttest {

using ::test::TempDir;

// The next field has the asset's own type, so a file can name itself and exercise the check for
// assets that need each other while being read.
class TestLines : public Asset {
public:
    std::vector<std::string> names;
    ObjectRef bus;
    std::shared_ptr<TestLines> next;

    // The strings are the keys accepted under "fields" in a file; a key not described here is
    // reported as unknown.
    static void describe(TypeBuilder<TestLines>& t) {
        t.field("names", &TestLines::names).field("bus", &TestLines::bus).field("next", &TestLines::next);
    }
};

// Has no fields; it serves as the wrong type to ask for when an asset is really a TestLines.
class OtherAsset : public Asset {};

// Its fields span numbers, text, vectors, lists, object and component references, and shared
// resources, so one component can exercise many kinds of reading.
class TestThing : public Component {
public:
    int count = 0;
    float speed = 0.0f;
    std::string label;
    bool flag = false;
    Vec3 offset{0.0f};
    Color tint;
    std::vector<int> numbers;
    ObjectRef target;
    Ref<TestThing> buddy;
    std::vector<ObjectRef> points;
    std::shared_ptr<TestLines> lines;
    ObjectRef prototype;
    std::shared_ptr<Material> material;
    std::shared_ptr<Sprite> sprite;

    // The counters and buddyLabelAtAwake are left out of describe: they record what the engine did
    // and are not filled from a file.
    int awakeCalls = 0;
    int enableCalls = 0;
    // What awake saw of the buddy: fields of the whole file are read before any awake runs.
    std::string buddyLabelAtAwake;

    static void describe(TypeBuilder<TestThing>& t) {
        t.field("count", &TestThing::count)
            .field("speed", &TestThing::speed)
            .field("label", &TestThing::label)
            .field("flag", &TestThing::flag)
            .field("offset", &TestThing::offset)
            .field("tint", &TestThing::tint)
            .field("numbers", &TestThing::numbers)
            .field("target", &TestThing::target)
            .field("buddy", &TestThing::buddy)
            .field("points", &TestThing::points)
            .field("lines", &TestThing::lines)
            .field("prototype", &TestThing::prototype)
            .field("material", &TestThing::material)
            .field("sprite", &TestThing::sprite);
    }

protected:
    void awake() override {
        ++awakeCalls;
        // Were awake to run before the buddy's fields were read, this would record an empty label.
        if (buddy) buddyLabelAtAwake = buddy->label;
    }
    void onEnable() override { ++enableCalls; }
};

// A target for bindings: its operations only store their argument, so a test can see which one ran
// and with what.
class TestMenu : public Component {
public:
    std::string loaded;
    SceneObject* selected = nullptr;

    void SceneLoader(std::string scene) { loaded = std::move(scene); }
    void Select(SceneObject* object) { selected = object; }

    static void describe(TypeBuilder<TestMenu>& t) {
        t.operation("SceneLoader", &TestMenu::SceneLoader).operation("Select", &TestMenu::Select);
    }
};

// A control binding as the widgets author it: a component, one of its operations by name, and an
// optional text or object argument.
struct TestBinding {
    Ref<Component> target;
    std::string operation;
    std::string text;
    ObjectRef argument;

    // The operation is looked up at each press. An empty target, a target without a type or an
    // unknown operation name makes the press do nothing.
    void press() const {
        Component* c = target.get();
        const OperationInfo* op = c && c->type() ? c->type()->operation(operation) : nullptr;
        if (!op) return;
        OperationArg arg;
        // Text and object are both passed on, because the binding does not record which of them
        // the operation takes.
        arg.text = text;
        arg.object = argument;
        op->invoke(*c, arg);
    }
};

}  // namespace ve::contenttest

namespace ve {
// This specialization must come before TestButton, whose describe uses the binding as a field;
// that is why the test namespace is closed and reopened around it.
template <>
struct FieldCodec<contenttest::TestBinding> {
    static Result<void> read(contenttest::TestBinding& out, const nlohmann::json& v, ContentContext& c) {
        // Both keys are checked first because operator[] on a const JSON object requires the key
        // to exist.
        if (!v.is_object() || !v.contains("target") || !v.contains("operation")) return makeError("expected a binding");
        auto target = c.component(v["target"]);
        if (!target) return target.error();
        out.target = *target;
        out.operation = v["operation"].get<std::string>();
        out.text = v.value("text", std::string());
        if (v.contains("object")) {
            auto argument = c.object(v["object"]);
            if (!argument) return argument.error();
            out.argument = *argument;
        }
        return {};
    }
    // The assignment brings over operation and text. The two references then go through the map,
    // since plain assignment would leave the copy with the original's target and argument.
    static void copy(contenttest::TestBinding& out, const contenttest::TestBinding& in, const CopyMap& m) {
        out = in;
        out.target = m.map(in.target.get());
        out.argument = m.map(in.argument.get());
    }
    static void inspect(const contenttest::TestBinding& v, nlohmann::json& out) { out = v.operation; }
};
}  // namespace ve

namespace ve::contenttest {

class TestButton : public Component {
public:
    TestBinding onClick;
    static void describe(TypeBuilder<TestButton>& t) { t.field("onClick", &TestButton::onClick); }
};

// Runs for every fixture built, so the same names are added repeatedly when several tests share a
// process. The strings are what files write as "type".
inline void registerTestTypes() {
    types().add<TestLines>("TestLines");
    types().add<OtherAsset>("OtherAsset");
    types().add<TestThing>("TestThing");
    types().add<TestMenu>("TestMenu");
    types().add<TestButton>("TestButton");
}

// ASSERT_TRUE returns from this helper only, so after a failed write the calling test is marked
// failed but carries on.
inline void writeFile(const TempDir& dir, const std::string& relative, std::string_view text) {
    const std::string path = dir / relative;
    ASSERT_TRUE(files::createDirectories(files::directoryName(path)).ok());
    ASSERT_TRUE(files::writeAllBytes(path, text).ok());
}

// One object with `levels` levels of "children" below and including it, each named L; the innermost
// takes `innermost` as extra keys (e.g. R"("template": "T/Tall")").
inline std::string nestedObjects(std::size_t levels, std::string_view innermost = {}) {
    std::string text;
    // For 3 levels this opens two wrappers, adds the innermost object and closes two; 0 and 1 both
    // give the innermost object alone.
    for (std::size_t i = 1; i < levels; ++i) text += R"({"name": "L", "children": [)";
    text += innermost.empty() ? std::string(R"({"name": "L"})") : R"({"name": "L", )" + std::string(innermost) + "}";
    for (std::size_t i = 1; i < levels; ++i) text += "]}";
    return text;
}

inline std::string fixture(std::string_view name) { return std::string(VELTRA_TEST_FIXTURES) + "/content/" + std::string(name); }

class ContentTest : public ::testing::Test {
protected:
    ContentTest() {
        registerTestTypes();
        // The sink captures this fixture and keeps errors only; the sink it replaces is saved for
        // the destructor.
        previousSink_ = log::setSink([this](LogKind kind, std::string_view text) {
            if (kind == LogKind::Error) errors.emplace_back(text);
        });
    }
    // Restoring the old sink here, before the members are destroyed, keeps messages logged while
    // the world is torn down from reaching an errors list that no longer exists.
    ~ContentTest() override { log::setSink(std::move(previousSink_)); }

    // An object of the active scene by its path of names, "Halts/Halt1".
    SceneObject* find(std::string_view path) const {
        // For "Halts/Halt1" the first pass picks the root Halts and the second its child Halt1. An
        // empty path gives null, as does any name not found; among roots of equal name the last
        // one wins.
        SceneObject* at = nullptr;
        while (!path.empty()) {
            const auto slash = path.find('/');
            const std::string_view name = path.substr(0, slash);
            SceneObject* next = nullptr;
            if (!at) {
                for (SceneObject* root : world.roots()) {
                    if (root->name() == name) next = root;
                }
            } else {
                next = at->findChild(name);
            }
            if (!next) return nullptr;
            at = next;
            // The last name has no slash, and npos + 1 would wrap to 0 and keep the whole path, so
            // that case empties it to end the loop.
            path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        }
        return at;
    }

    Engine world;
    std::vector<std::string> errors;

private:
    log::Sink previousSink_;
};

}  // namespace ve::contenttest
