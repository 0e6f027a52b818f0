#include "game_setup.h"

#include "autodrive.h"
#include "gallery_commands.h"
#include "input_commands.h"

#include <cmath>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/data_saver.h"
#include "game_types.h"
#include "core/player.h"
#include "drive/map_scene_manager.h"
#include "drive/quest_point.h"
#include "drive/scene_controller.h"
#include "platform/files.h"
#include "platform/minimap.h"
#include "platform/physics.h"
#include "platform/scene.h"
#include "platform/text.h"
#include "platform/traffic.h"
#include "platform/vehicle.h"
#include "packages/ground.h"
#include "service_commands.h"
#include "world/pedestrians.h"
#include "world/state_machine.h"

namespace veltra_app {

namespace {

using ve::runner::Runner;

// Writes JSON as it is read, compactly, without a tree: a profile nested a million levels deep
// prints as any other, where building and dumping a tree would recurse once a level.
class CompactWriter final : public nlohmann::json_sax<nlohmann::ordered_json> {
public:
    std::string out;

    bool null() override { return value("null"); }
    bool boolean(bool v) override { return value(v ? "true" : "false"); }
    bool number_integer(number_integer_t v) override { return value(std::to_string(v)); }
    bool number_unsigned(number_unsigned_t v) override { return value(std::to_string(v)); }
    bool number_float(number_float_t, const string_t& text) override { return value(text); }
    bool string(string_t& v) override { return value(quoted(v)); }
    bool binary(binary_t&) override { return false; }
    bool start_object(std::size_t) override { return open('{'); }
    bool key(string_t& k) override {
        separate();
        out += quoted(k) + ':';
        afterKey_ = true;
        return true;
    }
    bool end_object() override { return close('}'); }
    bool start_array(std::size_t) override { return open('['); }
    bool end_array() override { return close(']'); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

private:
    static std::string quoted(const std::string& text) {
        return nlohmann::ordered_json(text).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    }
    void separate() {
        if (afterKey_) {
            afterKey_ = false;
        } else if (!firsts_.empty()) {
            if (!firsts_.back()) out += ',';
            firsts_.back() = false;
        }
    }
    bool value(const std::string& text) {
        separate();
        out += text;
        return true;
    }
    bool open(char bracket) {
        separate();
        out += bracket;
        firsts_.push_back(true);
        return true;
    }
    bool close(char bracket) {
        out += bracket;
        firsts_.pop_back();
        return true;
    }

    std::vector<bool> firsts_;  // per open object or array: no item written yet
    bool afterKey_ = false;
};

// profile set JSON: the profile file becomes that record, written the way the game writes it. Text
// that is not a profile is refused, so a script cannot leave a file the game could not read.
ve::Result<void> setProfile(const std::string& text) {
    auto record = ve::json::fromText<Veltra::Player>(text);
    if (!record) return ve::makeError("not a profile: " + record.error().message);
    DataSaver::saveData(*record, Veltra::kProfileFileName);
    const std::string path = DataSaver::PathOf(Veltra::kProfileFileName);
    auto readBack = DataSaver::loadData<Veltra::Player>(Veltra::kProfileFileName);
    if (!readBack || !*readBack || !(**readBack == *record)) {
        return ve::makeError("the profile file " + path + " could not be written");
    }
    return {};
}

// profile: the profile file as compact JSON, or "none" when there is no file.
ve::Result<void> commandProfile(Runner& runner, const Runner::Args& args) {
    if (args.size() == 2 && args[0] == "set") return setProfile(args[1]);
    if (!args.empty()) return ve::makeError("usage: profile, or profile set JSON");
    const std::string path = DataSaver::PathOf(Veltra::kProfileFileName);
    auto there = ve::files::regularFileAt(path);
    if (!there) return there.error();
    if (!*there) {
        runner.print("profile: none");
        return {};
    }
    auto bytes = ve::files::readAllBytes(path, DataSaver::kMaxFileBytes);
    if (!bytes) return ve::makeError("cannot read " + path + ": " + bytes.error().message);
    CompactWriter writer;
    const std::string text = ve::ascii::decode(*bytes);
    if (!nlohmann::ordered_json::sax_parse(text, &writer)) {
        return ve::makeError("the profile file " + path + " is not JSON");
    }
    runner.print("profile: " + writer.out);
    return {};
}

ve::Result<ve::SceneObject*> playerVehicle() {
    Veltra::MapSceneManager* manager = Veltra::MapSceneManager::Instance();
    ve::SceneObject* vehicle = manager ? manager->GetPlayerVehicle() : nullptr;
    if (!vehicle) return ve::makeError("there is no player's vehicle (is a map scene running?)");
    return vehicle;
}

// teleport PATH: the player's vehicle stands still at PATH's position, facing PATH's forward
// direction in the ground plane; triggers report at the next physics step.
ve::Result<void> commandTeleport(Runner& runner, const Runner::Args& args) {
    if (args.size() != 1) return ve::makeError("usage: teleport PATH");
    auto target = runner.resolve(args[0]);
    if (!target) return target.error();
    auto vehicle = playerVehicle();
    if (!vehicle) return vehicle.error();
    const ve::Vec3 to = (*target)->position();
    if (auto inRange = ve::physics::checkLengths(to); !inRange) {
        return ve::makeError("cannot teleport to " + args[0] + ": " + inRange.error().message);
    }
    (*vehicle)->setPositionAndRotation({to.x, (*vehicle)->position().y, to.z},
                                       ve::packages::facing(ve::packages::flatForward(**target)));
    if (auto* body = (*vehicle)->getComponent<ve::Rigidbody>()) {
        body->setVelocity(ve::Vec3(0.0f));
        body->setAngularVelocity(0.0f);
    }
    return {};
}

// drive THROTTLE STEER BRAKE: holds those controls on the player's vehicle until the next drive.
ve::Result<void> commandDrive(Runner& runner, const Runner::Args& args) {
    (void)runner;
    if (args.size() != 3) return ve::makeError("usage: drive THROTTLE STEER BRAKE");
    double controls[3];
    for (std::size_t i = 0; i < 3; ++i) {
        auto n = ve::runner::parseNumber(args[i]);
        if (!n) return n.error();
        controls[i] = *n;
    }
    if (std::abs(controls[0]) > 1 || std::abs(controls[1]) > 1 || controls[2] < 0 || controls[2] > 1) {
        return ve::makeError("throttle and steering go from -1 to 1, brake from 0 to 1");
    }
    auto vehicle = playerVehicle();
    if (!vehicle) return vehicle.error();
    auto* controller = (*vehicle)->getComponent<ve::VehicleController>();
    if (!controller) return ve::makeError("the player's vehicle has no vehicle controller");
    controller->setInput(static_cast<float>(controls[0]), static_cast<float>(controls[1]),
                         static_cast<float>(controls[2]));
    return {};
}

// Hands a collision report to a component the way the physics step does.
struct CollisionHook final : ve::Component {
    static void deliver(ve::Component& target, const ve::Collision& hit) {
        (target.*&CollisionHook::onCollisionEnter)(hit);
    }
};

// hit IMPULSE: the player's vehicle's damage handler hears a collision of that impulse with an
// untagged obstacle, at once, between frames.
ve::Result<void> commandHit(Runner& runner, const Runner::Args& args) {
    (void)runner;
    if (args.size() != 1) return ve::makeError("usage: hit IMPULSE");
    auto impulse = ve::runner::parseNumber(args[0]);
    if (!impulse) return impulse.error();
    if (*impulse < 0.0) return ve::makeError("an impulse cannot be negative");
    auto vehicle = playerVehicle();
    if (!vehicle) return vehicle.error();
    auto* damage = (*vehicle)->getComponent<ve::DamageHandler>();
    if (!damage) return ve::makeError("the player's vehicle has no damage handler");
    // The other side only needs a collider to be told apart by its tag; kept out of the physics
    // world, and gone at the end of the next frame.
    ve::SceneObject* obstacle = ve::createObject("HitObstacle");
    obstacle->setActive(false);
    ve::Collision hit;
    hit.collider = obstacle->addComponent<ve::BoxCollider>();
    hit.object = obstacle;
    hit.impulseMagnitude = static_cast<float>(*impulse);
    hit.impulse = ve::Vec3(0.0f, 0.0f, -hit.impulseMagnitude);
    CollisionHook::deliver(*damage, hit);
    ve::destroy(obstacle);
    return {};
}

// print of the scene controller shows the fuel left and whether the tank is empty.
void sceneControllerState(const ve::SceneObject& object, nlohmann::ordered_json& state) {
    if (const auto* controller = object.getComponent<SceneController>()) {
        state["fuelRemaining"] = controller->FuelRemaining();
        state["tankEmpty"] = controller->TankEmpty();
    }
}

// print of a halt shows how many passengers wait there.
void haltState(const ve::SceneObject& object, nlohmann::ordered_json& state) {
    if (const auto* halt = object.getComponent<Veltra::QuestPoint>()) state["waiting"] = halt->WaitingPassengers();
}

nlohmann::ordered_json stateText(const FSM::State* state) {
    return state ? nlohmann::ordered_json(state->ToString()) : nlohmann::ordered_json(nullptr);
}

std::string_view pathStatusName(ve::NavMeshPathStatus status) {
    switch (status) {
        case ve::NavMeshPathStatus::PathComplete: return "PathComplete";
        case ve::NavMeshPathStatus::PathPartial: return "PathPartial";
        case ve::NavMeshPathStatus::PathInvalid: return "PathInvalid";
    }
    return "PathInvalid";
}

// print of a state machine shows its state and the one before, as "[id][name]" or null; of a
// wandering pedestrian its state, idle time left and its agent's path status.
void worldState(const ve::SceneObject& object, nlohmann::ordered_json& state) {
    if (const auto* machine = object.getComponent<FSM::StateMachine>()) {
        state["state"] = stateText(machine->current());
        state["previousState"] = stateText(machine->previous());
    }
    if (const auto* wanderer = object.getComponent<VeryBasicWanderAI>()) {
        state["curState"] = VeryBasicWanderAI::StateName(wanderer->curState);
        state["waitTimer"] = std::round(static_cast<double>(wanderer->waitTimer) * 1000.0) / 1000.0;
        const ve::NavMeshAgent* agent = wanderer->Agent();
        state["pathStatus"] = agent ? nlohmann::ordered_json(pathStatusName(agent->pathStatus())) : nullptr;
    }
}

}  // namespace

void registerGameTypes() {
    ve::registerVehicleTypes();
    ve::registerTrafficTypes();
    ve::registerMinimapTypes();
    Veltra::registerGameTypes();
}

void addGameCommands(Runner& runner) {
    runner.addCommand("profile", commandProfile);
    runner.addCommand("teleport", commandTeleport);
    runner.addCommand("drive", commandDrive);
    runner.addCommand("hit", commandHit);
    addGalleryCommands(runner);
    addAutodriveCommands(runner);
    addInputCommands(runner);
    installPackages();
    addServiceCommands(runner);
    runner.addPrintState(haltState);
    runner.addPrintState(sceneControllerState);
    runner.addPrintState(worldState);
}

}  // namespace veltra_app
