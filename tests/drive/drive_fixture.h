/*
 * Sets up an engine and a saved profile for each test, but builds no scene until the test calls
 * loadMap. That call runs buildMap, which makes the templates, the manager and its interface,
 * fills the handles the tests read, and ends with the test's own extra objects. Component fields
 * are set by name through the authoring helper, so an object is named there before a field refers
 * to it. Creation is batched, which lets components start with their fields already in place.
 * Tests then step time with run and look at the handles, the log, the scripted draws or the
 * profile on disk.
 */
#pragma once
// A map scene built in code for the driving tests: the manager with its interface (dashboard,
// control panel, money label, stand panel, action buttons), minimap and traffic, a two-bus
// catalogue, a three-passenger catalogue and a saved profile that drives bus 2 with 100 in the
// bank. Tests add halts, sheds and cars with the helpers below, before or after the map loads.

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/catalogue.h"
#include "core/core_types.h"
#include "core/data_saver.h"
#include "core/player.h"
#include "drive/drive_types.h"
#include "drive/map_scene_manager.h"
#include "drive/pick_up_btn_handler.h"
#include "drive/quest_manager.h"
#include "drive/quest_point.h"
#include "drive/shed_point.h"
#include "engine/world.h"
#include "platform/files.h"
#include "platform/image.h"
#include "platform/minimap.h"
#include "platform/physics.h"
#include "platform/random.h"
#include "platform/scene.h"
#include "platform/traffic.h"
#include "platform/vehicle.h"
#include "platform/widgets.h"
#include "support/authoring.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace Veltra::drivetest {

// One fixed step (0.02 s) per frame, so a frame count is a step count.
constexpr double kFrame = 0.02;

// Same world position and rotation.
inline void expectSamePose(const ve::SceneObject& a, const ve::SceneObject& b) {
    EXPECT_NEAR(ve::distance(a.position(), b.position()), 0.0f, 1e-4f) << a.name() << " vs " << b.name();
    // A quaternion and its negative are the same rotation, so a dot product of -1 must pass as
    // well as 1; hence the absolute value. The tolerance of 1e-5 lets through a difference of
    // about half a degree.
    EXPECT_NEAR(std::abs(glm::dot(a.rotation(), b.rotation())), 1.0f, 1e-5f) << a.name() << " vs " << b.name();
}

// Sets a material field: test::Authoring has no materials to name.
class MaterialField final : public ve::ContentContext {
public:
    // Writes the field through its registered type information, as loaded content would, with this
    // class answering the request for a material. VehicleData must be registered first, which
    // SetUp does. A failed ASSERT leaves this function but not its caller.
    static void set(VehicleData& data, const std::string& field, std::shared_ptr<ve::Material> material) {
        MaterialField context(std::move(material));
        const ve::FieldInfo* info = ve::types().find<VehicleData>()->field(field);
        ASSERT_NE(info, nullptr) << field;
        // The text "material" is a placeholder for the reader: material() below ignores it and
        // returns the one passed to set.
        ASSERT_TRUE(info->read(static_cast<ve::Component*>(&data), "material", context).ok());
    }

    // The other kinds of reference answer with an error, so naming a field that is not a material
    // makes the read, and with it the test, fail.
    ve::Result<ve::SceneObject*> object(const nlohmann::json&) override { return none(); }
    ve::Result<ve::Component*> component(const nlohmann::json&) override { return none(); }
    ve::Result<std::shared_ptr<ve::Asset>> asset(const nlohmann::json&) override { return none(); }
    ve::Result<std::shared_ptr<ve::Material>> material(const nlohmann::json&) override { return material_; }
    ve::Result<std::shared_ptr<ve::Sprite>> sprite(const nlohmann::json&) override { return none(); }

private:
    explicit MaterialField(std::shared_ptr<ve::Material> material) : material_(std::move(material)) {}
    static ve::Error none() { return ve::makeError("only a material is expected here"); }
    std::shared_ptr<ve::Material> material_;
};

// Everything the halts, the shed and the buttons announce, as "<event> <object name>".
class EventLog : public ve::Component {
public:
    // Kept in the order of arrival, so a test can compare the whole sequence, for example "reached
    // HaltA" followed by "left HaltA".
    std::vector<std::string> heard;

protected:
    void onEnable() override {
        QuestPoint::pointReached.add(this, &EventLog::reached);
        QuestPoint::pointLeft.add(this, &EventLog::left);
        ShedPoint::shedReached.add(this, &EventLog::shedReached);
        ShedPoint::shedLeft.add(this, &EventLog::shedLeft);
        PickUpBtnHandler::pickupAction.add(this, &EventLog::pickup);
        PickUpBtnHandler::fuelUpAction.add(this, &EventLog::fuelUp);
    }
    // The events belong to their classes and outlive this component, so each handler added in
    // onEnable is removed here. An event added to one list needs its partner in the other, or it
    // would go on calling a component that is disabled or gone.
    void onDisable() override {
        QuestPoint::pointReached.remove(this, &EventLog::reached);
        QuestPoint::pointLeft.remove(this, &EventLog::left);
        ShedPoint::shedReached.remove(this, &EventLog::shedReached);
        ShedPoint::shedLeft.remove(this, &EventLog::shedLeft);
        PickUpBtnHandler::pickupAction.remove(this, &EventLog::pickup);
        PickUpBtnHandler::fuelUpAction.remove(this, &EventLog::fuelUp);
    }

private:
    void note(const char* what, ve::SceneObject* o) {
        // An event raised with a null object is still recorded, as in "pickup none".
        heard.push_back(std::string(what) + " " + (o ? o->name() : std::string("none")));
    }
    void reached(ve::SceneObject* o) { note("reached", o); }
    void left(ve::SceneObject* o) { note("left", o); }
    void shedReached(ve::SceneObject* o) { note("shed reached", o); }
    void shedLeft(ve::SceneObject* o) { note("shed left", o); }
    void pickup(ve::SceneObject* o) { note("pickup", o); }
    void fuelUp(ve::SceneObject* o) { note("fuel", o); }
};

struct Halt {
    ve::ObjectRef object;  // the halt; its waiting passengers are its children
    ve::Ref<QuestPoint> point;
    std::vector<ve::ObjectRef> spawnPoints;

    std::vector<std::string> waitingNames() const {
        std::vector<std::string> names;
        // Every child counts as a waiting passenger, which holds because addHalt keeps the spawn
        // points under a separate object.
        for (const ve::SceneObject* p : object->children()) names.push_back(p->name());
        return names;
    }
};

class DriveTest : public ::testing::Test {
protected:
    // The order matters: types are registered before anything is built from them, and the data
    // path is set before the profile is saved. The map itself is not loaded here, so a test can
    // still change passengerKinds or script draws first.
    void SetUp() override {
        registerCoreTypes();
        registerDriveTypes();
        ve::registerPhysicsTypes();
        ve::registerWidgetTypes();
        ve::registerVehicleTypes();
        ve::registerTrafficTypes();
        ve::registerMinimapTypes();
        ve::files::setPersistentDataPath(dir.path());
        // An empty script means that draws come from the seeded generator from the start, and that
        // the draws pointer is already set.
        script({});
        world = std::make_unique<ve::Engine>();
        world->setFixedDeltaTime(kFrame);
        world->setBuildList({"MenuScene", "Map1"});
        // The builder runs when Map1 is loaded, not here. It captures the fixture, so it sees the
        // members as they are at that moment, including extraBuild.
        world->registerScene("Map1", [this](ve::Engine& w, std::string_view) {
            buildMap(w);
            return ve::Result<void>();
        });
        Player profile;
        profile.SetPlayerName("player");
        profile.AddMoney(100);
        profile.SetCurrentVehicle(2);
        profile.SetCurrentMap(1);
        DataSaver::saveData(profile, Veltra::kProfileFileName);
    }

    // Loads the map now, outside a frame; `extra` adds objects to the same build.
    void loadMap(std::function<void()> extra = {}) {
        // Stored in a member because the scene builder, which takes no such argument, calls it
        // from inside loadSceneNow.
        extraBuild = std::move(extra);
        // Earlier messages are dropped, so plainMessages reports from this load onwards.
        log.entries.clear();
        world->loadSceneNow("Map1");
        ASSERT_EQ(world->activeSceneName(), "Map1");
    }

    void run(int frames) {
        // Fifty frames make one second: 50 x 0.02.
        for (int i = 0; i < frames; ++i) world->frame(kFrame);
    }

    // Draws come from this list, in order; when it runs dry, from a seeded generator.
    void script(std::deque<int> ints) {
        auto source = std::make_unique<ve::random::Scripted>(std::move(ints));
        // The pointer is taken before ownership moves to the random module. It is good until the
        // next call of script, which replaces the source and sets the pointer anew.
        draws = source.get();
        ve::random::setSource(std::move(source));
    }

    // Objects made inside `make` get their lifecycle once it returns, with every field set. Inside
    // the map's build this is part of the scene's own batch.
    template <class F>
    void build(F&& make) {
        world->beginBatch();
        make();
        // Components wait for this call to start. Without the batch they could start inside
        // addComponent, before the authoring calls had set the fields they read.
        world->runLifecycle(world->endBatch());
    }

    ve::SceneObject* place(const std::string& name, ve::Vec3 position, float yaw = 0.0f,
                           ve::SceneObject* parent = nullptr) {
        ve::SceneObject* o = world->createObject(name, parent);
        o->setPosition(position);
        o->setEulerAngles({0.0f, yaw, 0.0f});
        return o;
    }

    // A halt with its spawn points in a separate object, so clearing the halt leaves them.
    Halt addHalt(const std::string& name, ve::Vec3 position, int spawnPoints, bool active = false,
                 ve::SceneObject* parent = nullptr) {
        Halt halt;
        build([&] {
            ve::SceneObject* points = place(name + " Points", position);
            for (int i = 0; i < spawnPoints; ++i) {
                // Each spawn point gets a pose of its own, so a test can tell which one a
                // passenger took. For a halt at (10, 0, 0), P0 stands at (10, 0.5, 3) turned 30
                // degrees and P1 at (12, 0.5, 3) turned 60.
                ve::SceneObject* p = place("P" + std::to_string(i), position + ve::Vec3(2.0f * i, 0.5f, 3.0f),
                                           30.0f * static_cast<float>(i + 1), points);
                halt.spawnPoints.emplace_back(p);
            }
            ve::SceneObject* o = place(name, position, 15.0f, parent);
            o->setActive(active);
            auto* trigger = o->addComponent<ve::BoxCollider>();
            // As a trigger the box reports who enters and leaves without stopping them, so a car
            // can drive through.
            trigger->setTrigger(true);
            trigger->setSize({4.0f, 1.0f, 4.0f});
            auto* point = o->addComponent<QuestPoint>();
            authoring.name(name, o).name(name + " Points", points);
            authoring.set(*point, "spawnPointsGO", name + " Points");
            // The halt is named as its own "Spawned" object, so the passengers become its
            // children, where waitingNames looks for them.
            authoring.set(*point, "Spawned", name);
            halt.object = o;
            halt.point = point;
        });
        return halt;
    }

    // Unlike a halt, the shed is active from the start and needs no quest manager to switch it on.
    ve::SceneObject* addShed(const std::string& name, ve::Vec3 position) {
        ve::SceneObject* shed = nullptr;
        build([&] {
            shed = place(name, position);
            auto* trigger = shed->addComponent<ve::BoxCollider>();
            trigger->setTrigger(true);
            trigger->setSize({4.0f, 1.0f, 4.0f});
            shed->addComponent<ShedPoint>();
        });
        return shed;
    }

    // A quest manager over the halts under `halts`.
    ve::Ref<QuestManager> addQuests(ve::SceneObject* halts, float radius = 60.0f, float refresh = 1.0f) {
        // This local hides the fixture's member of the same name: a test that calls addQuests
        // directly must keep the returned reference itself.
        ve::Ref<QuestManager> quests;
        build([&] {
            auto* q = world->createObject("Quests")->addComponent<QuestManager>();
            authoring.name("Halts", halts);
            authoring.set(*q, "HaltsGO", "Halts");
            authoring.set(*q, "PlayerDistanceToActivate", radius);
            authoring.set(*q, "PlayerDistanceRefreshRate", refresh);
            quests = q;
        });
        return quests;
    }

    // The map with one halt under "Halts", off until the first near check, and a quest manager.
    Halt loadMapWithQuests(ve::Vec3 haltPosition, int spawnPoints, float refresh = 1.0f) {
        ve::SceneObject* root = nullptr;
        Halt halt;
        loadMap([&] {
            root = world->createObject("Halts");
            halt = addHalt("HaltA", haltPosition, spawnPoints, false, root);
        });
        // Added once loadMap has returned, because the root of the halts is created during that
        // load.
        quests = addQuests(root, 60.0f, refresh);
        return halt;
    }

    // A small dynamic box, the way a vehicle's body meets the trigger volumes.
    ve::SceneObject* addCar(const std::string& name, const std::string& tag, ve::Vec3 position, ve::Vec3 velocity) {
        ve::SceneObject* car = nullptr;
        build([&] {
            car = place(name, position);
            car->setTag(tag);
            // The body has no vehicle controller, so it moves by the velocity given here; with no
            // angular damping, nothing slows a spin the test gives it. The tag is left to the
            // caller, so a test can also send through something that is not a vehicle.
            auto* body = car->addComponent<ve::Rigidbody>();
            body->setAngularDamping(0.0f);
            body->setVelocity(velocity);
            car->addComponent<ve::BoxCollider>();
        });
        return car;
    }

    // Raises a pickup at a bare stop with `waiting` passengers, paying nothing (nobody is aboard
    // to get off yet), so that `waiting` are aboard afterwards.
    void takeAboard(int waiting) {
        ve::SceneObject* stop = world->createObject("Stop");
        for (int i = 0; i < waiting; ++i) world->createObject("Rider", stop);
        // The draws must be in place before the event is raised, since its handlers use them. This
        // replaces any script the test had set, so a test that needs its own draws afterwards must
        // call script again.
        script({0, 10});
        PickUpBtnHandler::pickupAction.raise(stop);
        ve::destroy(stop);
        run(1);
    }

    std::optional<Player> savedProfile() const {
        // Reads the file again rather than asking the running game, so it shows what was really
        // saved. The result is empty both when loading fails and when loading succeeds but holds
        // no profile.
        auto loaded = DataSaver::loadData<Player>(Veltra::kProfileFileName);
        if (!loaded) return std::nullopt;
        return *loaded;
    }
    std::string profilePath() const { return DataSaver::PathOf(Veltra::kProfileFileName); }

    std::vector<std::string> plainMessages() const {
        std::vector<std::string> out;
        for (const auto& e : log.entries) {
            if (e.kind == ve::LogKind::Log) out.push_back(e.text);
        }
        return out;
    }

    // Members are destroyed in reverse order: the references further down go first, then the
    // world, and the log and temp folder last. The world can therefore still log or write files
    // while it shuts down.
    test::TempDir dir;
    test::LogCapture log;
    test::Authoring authoring;
    std::unique_ptr<ve::Engine> world;
    // Not owned: the random module holds the source.
    ve::random::Scripted* draws = nullptr;
    std::function<void()> extraBuild;

    // The lists exist before any map does, and buildMap fills them with templates.
    std::shared_ptr<VehicleList> vehicles = std::make_shared<VehicleList>();
    std::shared_ptr<PassengerList> passengers = std::make_shared<PassengerList>();
    // Shared with the template of bus 2, so a test can look at the same material objects the bus
    // was given.
    std::shared_ptr<ve::Material> bodyMat = std::make_shared<ve::Material>("Bus2Body");
    std::shared_ptr<ve::Material> stickerMat = std::make_shared<ve::Material>("Bus2Sticker");
    int passengerKinds = 3;  // set to 0 before loading for an empty catalogue

    ve::Ref<MapSceneManager> manager;
    ve::ObjectRef spawnPoint;
    ve::Ref<ve::VehicleDashboard> dashboard;
    ve::Ref<ve::VehicleControlPanel> controls;
    ve::Ref<ve::Minimap> minimap;
    ve::Ref<ve::TrafficSystem> traffic;
    ve::Ref<ve::Text> moneyText;
    ve::ObjectRef standPanel;
    ve::ObjectRef saveProblem;
    ve::ObjectRef pickupBtn;
    ve::ObjectRef fuelBtn;
    ve::Ref<PickUpBtnHandler> buttons;
    // Filled by loadMapWithQuests; null until then.
    ve::Ref<QuestManager> quests;

private:
    void buildMap(ve::Engine& w) {
        for (int id = 1; id <= 2; ++id) {
            // The buses are templates for the manager to copy, not objects standing in the scene.
            // Bus 1 goes to index 0 of the list and bus 2 to index 1, so an id and its index
            // differ by one.
            ve::SceneObject* bus = w.createTemplate("Bus" + std::to_string(id));
            bus->setTag("Vehicle");
            auto* data = bus->addComponent<VehicleData>();
            authoring.set(*data, "VehicleId", id);
            // Bus 1 is left without materials, so the catalogue holds a bus of each kind.
            if (id == 2) {
                MaterialField::set(*data, "BodyMat", bodyMat);
                MaterialField::set(*data, "StickerMat", stickerMat);
            }
            bus->addComponent<ve::Rigidbody>();
            bus->addComponent<ve::BoxCollider>();
            bus->addComponent<ve::VehicleController>();
            // The listener sits on a child of the bus template, so it belongs to the bus and not
            // to the scene.
            w.createTemplate("Cabin", bus)->addComponent<ve::AudioListener>();
            vehicles->VehicleTemplates.emplace_back(bus);
        }
        for (int i = 0; i < passengerKinds; ++i) {
            ve::SceneObject* p = w.createTemplate("Passenger" + std::to_string(i));
            p->setTag("Passenger");
            passengers->PassengerTemplates.emplace_back(p);
        }

        ve::SceneObject* holder = w.createObject("MapSceneManager");
        // The manager is added first and its fields are set near the end of this function, once
        // the objects they name exist. That works because its start waits for the end of the
        // scene's batch.
        auto* m = holder->addComponent<MapSceneManager>();

        ve::SceneObject* ui = w.createObject("UI");
        dashboard = w.createObject("Dashboard", ui)->addComponent<ve::VehicleDashboard>();
        controls = w.createObject("Controls", ui)->addComponent<ve::VehicleControlPanel>();
        moneyText = w.createObject("Money", ui)->addComponent<ve::Text>();
        // A known starting text, so a test can see whether the label has been rewritten.
        moneyText->setText("Money");
        standPanel = w.createObject("StandPanel", ui);
        standPanel->setActive(false);
        saveProblem = w.createObject("SaveProblem", ui);
        saveProblem->setActive(false);
        pickupBtn = w.createObject("PickupButton", ui);
        pickupBtn->setActive(false);
        fuelBtn = w.createObject("FuelButton", ui);
        fuelBtn->setActive(false);
        buttons = w.createObject("Buttons", ui)->addComponent<PickUpBtnHandler>();
        authoring.name("PickupButton", pickupBtn.get()).name("FuelButton", fuelBtn.get());
        authoring.set(*buttons, "pickupBtn", "PickupButton");
        authoring.set(*buttons, "fuelUpBtn", "FuelButton");

        minimap = w.createObject("Minimap", ui)->addComponent<ve::Minimap>();
        traffic = w.createObject("Traffic")->addComponent<ve::TrafficSystem>();
        // Raised by half a unit and turned 90 degrees, so a bus placed with the default height or
        // rotation would not match this pose.
        spawnPoint = place("SpawnPoint", {0.0f, 0.5f, 0.0f}, 90.0f);

        authoring.name("vehicles", vehicles).name("passengers", passengers).name("UI", ui);
        authoring.name("Money", moneyText.get()).name("Traffic", traffic.get()).name("Minimap", minimap.get());
        authoring.name("SpawnPoint", spawnPoint.get()).name("StandPanel", standPanel.get()).name("SaveProblem",
                                                                                                 saveProblem.get());
        authoring.set(*m, "MoneyText", "Money");
        authoring.set(*m, "demoUICanves", "UI");
        authoring.set(*m, "traffic", "Traffic");
        authoring.set(*m, "MiniMap", "Minimap");
        authoring.set(*m, "spawnPoint", "SpawnPoint");
        authoring.set(*m, "vehicleListSO", "vehicles");
        authoring.set(*m, "passengerListSO", "passengers");
        authoring.set(*m, "StandReachedCanves", "StandPanel");
        authoring.set(*m, "SaveProblemPanel", "SaveProblem");
        manager = m;

        // Runs last, so the extra objects can refer to anything made above, yet still inside the
        // build, so they start together with the rest of the map.
        if (extraBuild) extraBuild();
    }
};

}  // namespace Veltra::drivetest
