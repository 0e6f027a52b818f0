/*
 * Loads the player's profile when the menu wakes, keeps it in currPlayer as the working copy, and
 * writes the whole of it back after a purchase, an upgrade or a reset. An empty currPlayer is the
 * lock on the file: the operations that would change or save the profile return at once, and only
 * StartNewProfile works without one. The launch count is kept apart, in the preferences; awake
 * raises it and start then compares it with the review visits. The review dialog, the interstitial
 * and the links need no profile.
 */
#include "menu/menu_scene_manager.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "core/data_saver.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/scene.h"
#include "platform/system.h"
#include "services/google_admob_controller.h"

namespace Veltra {

namespace {

// The file name in the last sentence goes with the ".corrupt" suffix StartNewProfile passes to
// moveAside; change them together.
std::string unreadableProfileText(const std::string& why) {
    return "Your saved progress could not be read, so the game has left it untouched. It is at " +
           DataSaver::PathOf(kProfileFileName) + " (" + why +
           "). Repair or move that file and start the game again, or start a new profile: the old file is then kept "
           "beside it as player.corrupt.";
}

}  // namespace

// The first load has three outcomes: an error (a file that cannot be read), an empty optional (no
// profile yet) and a profile. Only the empty one may lead to CreatePlayer, which saves over
// whatever is there.
void MenuManagerBase::awake() {
    auto stored = DataSaver::loadData<Player>(kProfileFileName);
    if (!stored) {
        // The file is there but unreadable: leave it alone, make no new profile, count nothing.
        showProfileProblem(unreadableProfileText(stored.error().message));
        return;
    }
    if (*stored) {
        // A file can be read and still hold a profile the game cannot use. It takes the same way
        // out as an unreadable one, so it is not overwritten either.
        if (std::optional<std::string> why = (*stored)->WhyNotPlayable()) {
            DataSaver::reportUnreadable(DataSaver::PathOf(kProfileFileName), *why);
            showProfileProblem(unreadableProfileText(*why));
            return;
        }
    }
    if (!*stored) CreatePlayer();
    // currPlayer is taken from the disk again, even after CreatePlayer has filled it. If that
    // first save failed, nothing comes back here and the player sees the problem panel instead of
    // playing on progress that was never stored.
    auto readBack = DataSaver::loadData<Player>(kProfileFileName);
    currPlayer = readBack ? *readBack : std::nullopt;
    if (!currPlayer) {
        showProfileProblem("Your progress cannot be saved: the data folder " + ve::files::persistentDataPath() +
                           " could not be written. Check that it can be written, then start the game again.");
    }
    ve::log::message(ve::files::persistentDataPath());
    // A profile that loads may still lie where nothing can be written, so the warning is set
    // before the first save is tried.
    if (currPlayer) ShowSaveProblem(!DataSaver::CanSave(kProfileFileName));
    IncrementGameRunCount();
}

// Moves the old file out of the way and reloads, so that awake finds no profile and makes the
// first one. Nothing is created here.
void MenuManagerBase::StartNewProfile() {
    if (currPlayer) return;  // a readable profile is in use: nothing is moved
    const std::string path = DataSaver::PathOf(kProfileFileName);
    auto there = ve::files::regularFileAt(path);
    // A failed check counts as a file being there: the move is then tried and its error reported.
    // Only a definite "no regular file" skips the move.
    if (!there || *there) {
        auto aside = ve::files::moveAside(path, ".corrupt");
        if (!aside) {
            ve::log::error("The profile " + path + " could not be moved aside: " + aside.error().message);
            if (ProfileProblemText) {
                ProfileProblemText->setText("The old profile at " + path + " could not be moved aside (" +
                                            aside.error().message + "), so no new profile was started.");
            }
            // No reload after a failed move: the old file is still in place, and the player should
            // get to read the message just set.
            return;
        }
        ve::log::warning("The unreadable profile was moved to " + *aside + "; a new profile starts");
    }
    ve::scenes::load(0);
}

void MenuManagerBase::ShowSaveProblem(bool show) {
    if (SaveProblemPanel) SaveProblemPanel->setActive(show);
}

// Emptying currPlayer comes with the message, because that is what turns later purchases and saves
// into no-ops. Each widget may be unassigned.
void MenuManagerBase::showProfileProblem(const std::string& message) {
    currPlayer.reset();
    ShowSaveProblem(false);  // the problem panel says it all
    if (MenuScreens) MenuScreens->setActive(false);
    if (ProfileProblemText) ProfileProblemText->setText(message);
    if (ProfileProblemPanel) ProfileProblemPanel->setActive(true);
}

void MenuManagerBase::InitPlayer() {
    // Like every operation here: without a loaded profile (one that exists but cannot be read)
    // nothing is written, so the player's file stays as it is.
    if (!currPlayer) return;
    // Replaces the loaded profile and saves over it. Unlike DeletePlayerData, this does not call
    // ClearProgress.
    CreatePlayer();
}

// Has no guard of its own: it replaces currPlayer and saves, so callers must first make sure that
// no unreadable file would be overwritten.
void MenuManagerBase::CreatePlayer() {
    currPlayer = Player();
    currPlayer->SetPlayerName("player");
    // The current ids are fixed at 1 without a look at the assets granted below; the player owns
    // what is current only if the first template and initialMap carry id 1.
    currPlayer->SetCurrentVehicle(1);
    currPlayer->SetCurrentMap(1);
    currPlayer->AddMoney(initialMoney);
    // A missing list, an empty first entry or one without VehicleData grants no vehicle; the
    // profile is saved all the same.
    if (vehicleListSO && !vehicleListSO->VehicleTemplates.empty()) {
        const ve::SceneObject* first = vehicleListSO->VehicleTemplates.front().get();
        if (const auto* data = first ? first->getComponent<VehicleData>() : nullptr) {
            currPlayer->AddToPlayerVehicleList(data->GetVehicleObject());
        }
    }
    if (const auto* map = initialMap ? initialMap->getComponent<MapData>() : nullptr) {
        currPlayer->AddToPlayerMapList(map->GetMapObject());
    }
    SaveData();
}

// Checks neither money nor ownership; the caller does that before. Payment and vehicle go into one
// save, so the file does not get one without the other.
void MenuManagerBase::BuyVehicle(const VehicleData& vehicleData) {
    if (!currPlayer) return;
    currPlayer->ReduceMoney(vehicleData.GetVehicleCost());
    currPlayer->AddToPlayerVehicleList(vehicleData.GetVehicleObject());
    SaveData();
    AchievementManager::Count(AchievemenType::MoneySpent, vehicleData.GetVehicleCost());
}

// Works as BuyVehicle does, and leaves the same checks to the caller.
void MenuManagerBase::BuyMap(const MapData& mapData) {
    if (!currPlayer) return;
    currPlayer->ReduceMoney(mapData.GetMapCost());
    currPlayer->AddToPlayerMapList(mapData.GetMapObject());
    SaveData();
    AchievementManager::Count(AchievemenType::MoneySpent, mapData.GetMapCost());
}

void MenuManagerBase::SaveData() {
    // Without a loaded profile there is nothing to save, and the file on disk must stay as it is.
    if (!currPlayer) return;
    // Each save sets the warning anew: a failure shows it, the next success hides it. The change
    // stays in currPlayer either way.
    ShowSaveProblem(!DataSaver::saveData(*currPlayer, kProfileFileName));
}

void MenuManagerBase::DeletePlayerData() {
    if (!currPlayer) return;
    CreatePlayer();
    AchievementManager::ClearProgress();
}

// veh serves only as a key: its id finds the profile's own record, and the price, levels and
// ratings are that record's, so an outdated copy does no harm.
void MenuManagerBase::GarageUpdate(GarageUpdateType gut, const Vehicle& veh) {
    if (!currPlayer) return;
    std::vector<Vehicle>& owned = currPlayer->GetPlayerVehicleList();
    auto record = std::find_if(owned.begin(), owned.end(),
                               [&veh](const Vehicle& v) { return v.GetVehicleId() == veh.GetVehicleId(); });
    if (record == owned.end()) {
        ve::log::error("Garage: vehicle " + std::to_string(veh.GetVehicleId()) + " is not owned; nothing upgraded");
        return;
    }
    // Read before the switch changes the record, so the player pays the price of the step as it
    // was offered. Zero passes as a free upgrade; a negative price is refused.
    const int cost = record->GetVehicleUpdateCost();
    if (cost < 0) {
        ve::log::error("Garage: vehicle " + std::to_string(veh.GetVehicleId()) + " has a negative upgrade price (" +
                       std::to_string(cost) + "); nothing upgraded");
        return;
    }
    switch (gut) {
        case GarageUpdateType::EnginePower:
            record->IncrementVehicleEngineLevel(1);
            record->AddVehicleEngine(10);
            break;
        case GarageUpdateType::Brakes:
            record->IncrementVehicleBrakesLevel(1);
            record->AddVehicleBrakes(10);
            break;
        case GarageUpdateType::Handling:
            record->IncrementVehicleHandlingLevel(1);
            record->AddVehicleHandling(10);
            break;
        default:
            // Charging for an upgrade that changes nothing would take the player's money for free.
            ve::log::error("Garage: unknown upgrade " + std::to_string(static_cast<int>(gut)) + "; nothing charged");
            return;
    }
    currPlayer->ReduceMoney(cost);
    SaveData();
    AchievementManager::Count(AchievemenType::MoneySpent, cost);
}

void MenuManagerBase::SceneLoader(std::string sceneName) { ve::scenes::load(sceneName); }

void MenuManagerBase::ExitGame() { ve::quitApplication(); }

void MenuManagerBase::LoadData() { (void)DataSaver::loadData<Player>(kProfileFileName); }

int MenuManagerBase::GetGameRunCount() const { return ve::Prefs::getInt(kRunCountKey, 0); }

void MenuManagerBase::IncrementGameRunCount() {
    // With nothing stored the count reads 0, so the first visit stores 1. The saturating sum keeps
    // a count at its limit from overflowing.
    ve::Prefs::setInt(kRunCountKey, SaturatingAdd(GetGameRunCount(), 1));
    if (auto saved = ve::Prefs::save(); !saved) {
        ve::log::warning("Failed to save preferences: " + saved.error().message);
    }
}

void MenuManagerBase::start() {
    const int visits = GetGameRunCount();
    // Only an exact match asks: a count of 7 opens the dialog, 8 does not.
    if (std::find(std::begin(kReviewVisits), std::end(kReviewVisits), visits) != std::end(kReviewVisits)) {
        ShowReviewWindow();
    }
}

// Runs in two waits, first for the review information and then for the launched dialog. The locals
// live in the routine across both, so a second routine that replaces the members does not disturb
// this one.
ve::Routine MenuManagerBase::ShowInAppReview() {
    ve::review::ReviewService* service = ve::review::service();
    if (!service) {
        ve::log::warning("No in-app review service is installed; the review dialog is not asked for.", &object());
        co_return;
    }
    std::shared_ptr<ve::review::ReviewManager> manager = service->createManager();
    _reviewManager = manager;
    std::shared_ptr<ve::review::Operation> request = manager->requestReviewFlow();
    // Named awaitables whose conditions hold plain pointers (the operations stay alive in the
    // locals): g++ 12 mishandles temporaries with non-trivial captures inside co_await.
    const ve::review::Operation* requested = request.get();
    ve::WaitUntil requestDone{[requested] { return requested->isDone(); }};
    co_await requestDone;
    // A failed or empty request ends the routine without a message to the player.
    if (request->error() != 0 || !request->result()) co_return;

    const ve::review::ReviewInfo info = *request->result();
    _playReviewInfo = info;
    ve::log::message("ShowInAppReview");
    std::shared_ptr<ve::review::Operation> launch = manager->launchReviewFlow(info);
    const ve::review::Operation* launched = launch.get();
    ve::WaitUntil launchDone{[launched] { return launched->isDone(); }};
    co_await launchDone;
    // A routine started meanwhile may have put its own request here; that one is not ours to clear.
    if (_playReviewInfo == info) _playReviewInfo.reset();
}

void MenuManagerBase::ShowReviewWindow() { startRoutine(ShowInAppReview()); }

// Does the same by callback instead of by routine and touches no member, so it may complete after
// this component is gone.
void MenuManagerBase::RequestReview() {
    ve::review::ReviewService* service = ve::review::service();
    if (!service) {
        ve::log::warning("No in-app review service is installed; the review dialog is not asked for.", &object());
        return;
    }
    std::shared_ptr<ve::review::ReviewManager> manager = service->createManager();
    std::shared_ptr<ve::review::Operation> request = manager->requestReviewFlow();
    // Only the callback holds the manager, for as long as the request runs.
    request->onCompleted([manager](const ve::review::Operation& done) {
        if (done.error() != 0 || !done.result()) return;
        (void)manager->launchReviewFlow(*done.result());
    });
}

void MenuManagerBase::ShowInterstitialAd() {
    // The upper bound is excluded, as the header's "every second call" implies: the draw is 1 or
    // 2, and only 1 goes on.
    if (ve::random::range(1, 3) != 1) return;
    if (GoogleAdMobController* ads = GoogleAdMobController::Instance()) {
        ads->ShowInterstitialAd();
    } else {
        ve::log::warning("ShowInterstitialAd: there is no ad controller, so no interstitial is shown.", &object());
    }
}

void MenuSceneManager::OpenURL(std::string url) {
    if (auto opened = ve::system::openUrl(std::move(url)); !opened) ve::log::warning(opened.error().message);
}

void MenuSceneManager::describe(ve::TypeBuilder<MenuSceneManager>& t) {
    describeShared(t);
    t.operation("OpenURL", &MenuSceneManager::OpenURL);
}

// Leaves out OpenURL, the one operation MenuSceneManager adds to the shared ones.
void TestManager::describe(ve::TypeBuilder<TestManager>& t) { describeShared(t); }

}  // namespace Veltra
