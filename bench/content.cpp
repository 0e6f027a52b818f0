// What reading content costs against building the same objects in code, both in the same run:
//  - loading a scene file of 5,000 objects (100 blocks of 50, each with a component of five fields,
//    one of them a reference to the next object) against a scene builder making the same objects,
//    components and field values in code; both include tearing down the previous identical scene;
//  - copying a 50-object template (references inside it mapped into the copy) against creating 50
//    objects with the same components and field values by hand.
// The scene file and the template are generated in a temporary folder.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/content/content.h"
#include "engine/content/reader.h"
#include "engine/world.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/reflect.h"
#include "platform/resources.h"
#include "platform/scene.h"
#include "support/ratio.h"

namespace {

constexpr int kBlocks = 100;
constexpr int kPerBlock = 50;  // the block object and 49 children
constexpr int kTemplateObjects = 50;
constexpr int kCopiesPerRound = 256;

class BenchThing : public ve::Component {
public:
    int count = 0;
    float speed = 0.0f;
    std::string label;
    ve::Vec3 offset{0.0f};
    ve::ObjectRef target;

    static void describe(ve::TypeBuilder<BenchThing>& t) {
        t.field("count", &BenchThing::count)
            .field("speed", &BenchThing::speed)
            .field("label", &BenchThing::label)
            .field("offset", &BenchThing::offset)
            .field("target", &BenchThing::target);
    }
};

std::string& folder() {
    static std::string path;
    return path;
}

std::string objectName(int i) { return "Object " + std::to_string(i); }

nlohmann::json objectNode(int i, const std::string& targetId) {
    return {
        {"name", objectName(i)},
        {"id", "o" + std::to_string(i)},
        {"transform", {{"position", {i, 0, 1}}}},
        {"components",
         {{{"type", "BenchThing"},
           {"fields",
            {{"count", i}, {"speed", 1.5}, {"label", "stop"}, {"offset", {0, 1, 0}}, {"target", {{"object", targetId}}}}}}}},
    };
}

// Each object's target is the next one, so every reference but the last points forward.
void writeContent() {
    nlohmann::json blocks = nlohmann::json::array();
    for (int b = 0; b < kBlocks; ++b) {
        const int first = b * kPerBlock;
        nlohmann::json block = objectNode(first, "o" + std::to_string((first + 1) % (kBlocks * kPerBlock)));
        block["children"] = nlohmann::json::array();
        for (int i = first + 1; i < first + kPerBlock; ++i) {
            block["children"].push_back(objectNode(i, "o" + std::to_string((i + 1) % (kBlocks * kPerBlock))));
        }
        blocks.push_back(block);
    }
    nlohmann::json prototype = objectNode(0, "o1");
    prototype["children"] = nlohmann::json::array();
    for (int i = 1; i < kTemplateObjects; ++i) {
        prototype["children"].push_back(objectNode(i, "o" + std::to_string((i + 1) % kTemplateObjects)));
    }
    const std::string build = R"({"scenes": [{"name": "Big", "file": "scenes/Big.json"}]})";
    bool ok = ve::files::createDirectories(folder() + "/scenes").ok() &&
              ve::files::createDirectories(folder() + "/resources").ok() &&
              ve::files::writeAllBytes(folder() + "/build.json", build).ok() &&
              ve::files::writeAllBytes(folder() + "/scenes/Big.json", nlohmann::json{{"objects", blocks}}.dump()).ok() &&
              ve::files::writeAllBytes(folder() + "/resources/Prototype.json", prototype.dump()).ok();
    if (!ok) {
        std::fputs("cannot write the benchmark's content\n", stderr);
        std::exit(1);
    }
}

// The objects of one block (or of the template) as a programmer would make them.
void buildInCode(ve::SceneObject* parentOfBlock, int first, int count, std::vector<ve::SceneObject*>& made) {
    for (int i = first; i < first + count; ++i) {
        ve::SceneObject* parent = i == first ? parentOfBlock : made[static_cast<std::size_t>(first)];
        ve::SceneObject* o = ve::createObject(objectName(i), parent);
        o->setLocalPosition(ve::Vec3(static_cast<float>(i), 0.0f, 1.0f));
        auto* thing = o->addComponent<BenchThing>();
        thing->count = i;
        thing->speed = 1.5f;
        thing->label = "stop";
        thing->offset = ve::Vec3(0.0f, 1.0f, 0.0f);
        made.push_back(o);
    }
}

void linkToNext(const std::vector<ve::SceneObject*>& made, std::size_t offset, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        made[offset + i]->getComponent<BenchThing>()->target = made[offset + (i + 1) % count];
    }
}

void BM_SceneBuiltInCode(benchmark::State& state) {
    ve::Engine world;
    world.setBuildList({"Code"});
    world.registerScene("Code", [](ve::Engine&, std::string_view) {
        std::vector<ve::SceneObject*> made;
        made.reserve(kBlocks * kPerBlock);
        for (int b = 0; b < kBlocks; ++b) buildInCode(nullptr, b * kPerBlock, kPerBlock, made);
        linkToNext(made, 0, made.size());
        return ve::Result<void>();
    });
    for (auto _ : state) {
        world.loadSceneNow("Code");
        benchmark::DoNotOptimize(world.objectCount());
    }
    if (world.objectCount() != kBlocks * kPerBlock) state.SkipWithError("wrong object count");
}

void BM_SceneLoadedFromFile(benchmark::State& state) {
    ve::Engine world;
    if (!ve::content::install(world, folder()).ok()) state.SkipWithError("install failed");
    for (auto _ : state) {
        world.loadSceneNow("Big");
        benchmark::DoNotOptimize(world.objectCount());
    }
    if (world.activeSceneName() != "Big" || world.objectCount() != kBlocks * kPerBlock) {
        state.SkipWithError("the scene did not load");
    }
}

// Only reading and parsing the file, to tell the JSON library's share from the loader's own.
void BM_SceneFileParsedOnly(benchmark::State& state) {
    const std::string file = folder() + "/scenes/Big.json";
    for (auto _ : state) {
        auto doc = ve::content::readJsonFile(file, "scenes/Big.json");
        if (!doc) state.SkipWithError("the file did not parse");
        benchmark::DoNotOptimize(doc);
    }
}

// Copies pile up; every round they are removed with the clock stopped, the same for both.
template <class Make>
void copyRounds(benchmark::State& state, ve::Engine& world, Make make) {
    std::vector<ve::SceneObject*> copies;
    copies.reserve(kCopiesPerRound);
    for (auto _ : state) {
        copies.push_back(make());
        if (copies.size() == kCopiesPerRound) {
            state.PauseTiming();
            for (ve::SceneObject* c : copies) ve::destroy(c);
            world.frame(0.0);
            copies.clear();
            state.ResumeTiming();
        }
    }
}

void BM_ObjectsMadeByHand(benchmark::State& state) {
    ve::Engine world;
    std::vector<ve::SceneObject*> made;
    copyRounds(state, world, [&made] {
        made.clear();
        buildInCode(nullptr, 0, kTemplateObjects, made);
        linkToNext(made, 0, made.size());
        return made.front();
    });
}

void BM_TemplateCopied(benchmark::State& state) {
    ve::Engine world;
    if (!ve::content::install(world, folder()).ok()) state.SkipWithError("install failed");
    ve::SceneObject* prototype = ve::resources::loadTemplate("Prototype");
    if (!prototype || prototype->childCount() != kTemplateObjects - 1) {
        state.SkipWithError("the template did not load");
        return;
    }
    copyRounds(state, world, [prototype] { return ve::instantiate(*prototype); });
}

BENCHMARK(BM_SceneBuiltInCode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SceneLoadedFromFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SceneFileParsedOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ObjectsMadeByHand)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TemplateCopied)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    folder() = bench::makeTempFolder();
    ve::types().add<BenchThing>("BenchThing");
    writeContent();
    ve::log::setSink([](ve::LogKind kind, std::string_view text) {
        if (kind != ve::LogKind::Log) std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
    });

    bench::RatioReporter reporter(bench::RatioReporter::Clock::Cpu);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("scene file / built in code (5,000 objects)", "BM_SceneLoadedFromFile", "BM_SceneBuiltInCode");
    reporter.printRatio("  of which reading and parsing the JSON / built in code", "BM_SceneFileParsedOnly",
                        "BM_SceneBuiltInCode");
    reporter.printRatio("template copy / made by hand (50 objects)", "BM_TemplateCopied", "BM_ObjectsMadeByHand");

    std::error_code ignored;
    std::filesystem::remove_all(folder(), ignored);
    benchmark::Shutdown();
    return 0;
}
