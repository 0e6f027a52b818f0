#pragma once
// The menu scene's manager: loads the profile (or makes the first one), counts launches, and
// carries out what the menu screens ask for: purchases, saving, resetting, loading a map scene.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/achievements.h"
#include "core/profile_keeper.h"
#include "core/catalogue.h"
#include "core/player.h"
#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/review.h"
#include "platform/routine.h"
#include "platform/widgets.h"

namespace Veltra {

// The kind of one garage upgrade.
enum class GarageUpdateType : std::int32_t { EnginePower = 0, Brakes = 1, Handling = 2 };

// Everything the menu manager and the alternate shop's manager share.
class MenuManagerBase : public ve::Component, public ProfileKeeper {
public:
    static constexpr const char* kRunCountKey = "gameRunCount";

    void InitPlayer();
    // The profile of this menu visit, or null when none could be loaded.
    Player* getCurrentPlayer() { return currPlayer ? &*currPlayer : nullptr; }
    bool HasProfile() const { return currPlayer.has_value(); }

    void BuyVehicle(const VehicleData& vehicleData);
    void BuyMap(const MapData& mapData);
    void SaveData();
    void DeletePlayerData();
    // One upgrade step of the profile's own record of veh's vehicle, paid and saved. The screens
    // check the money and the level first; this refuses only what would charge for nothing.
    void GarageUpdate(GarageUpdateType gut, const Vehicle& veh);
    void SceneLoader(std::string sceneName);
    void ExitGame();
    // From the problem panel of an unreadable profile: the file is moved aside (".corrupt"), never
    // deleted, and the menu starts again with a new profile.
    void StartNewProfile();
    // Reads the profile and keeps nothing of it.
    void LoadData();

    Player* KeptProfile() override { return getCurrentPlayer(); }
    void KeptProfileChanged() override { SaveData(); }

    int GetGameRunCount() const;
    void IncrementGameRunCount();

    // The store's rating dialog: asked for by itself on these visits of the menu (the count
    // includes the current one), or whenever a control calls ShowReviewWindow or RequestReview.
    static constexpr int kReviewVisits[] = {3, 7, 20};
    // The review routine, made but not started.
    ve::Routine ShowInAppReview();
    void ShowReviewWindow();
    void RequestReview();
    // The menu's advertisement hook: an interstitial on about every second call.
    void ShowInterstitialAd();

    template <class T>
    static void describeShared(ve::TypeBuilder<T>& t);

protected:
    void awake() override;
    void start() override;

private:
    // Shows the player why the menu cannot work with a profile, in place of the menu screens.
    void showProfileProblem(const std::string& message);
    // The first profile, made and saved when there is none yet.
    void CreatePlayer();
    void ShowSaveProblem(bool show);

    int initialMoney = 0;
    std::optional<Player> currPlayer;
    std::shared_ptr<VehicleList> vehicleListSO;
    ve::ObjectRef initialMap;
    // Shown instead of MenuScreens when no profile could be loaded.
    ve::ObjectRef ProfileProblemPanel;
    ve::Ref<ve::Text> ProfileProblemText;
    ve::ObjectRef MenuScreens;
    // Shown while progress cannot be saved: the folder cannot be written, or the last save failed.
    ve::ObjectRef SaveProblemPanel;
    // The review manager of the last started review routine, and the information of a request
    // whose launch has not finished. Each routine also keeps its own, so routines that overlap
    // never launch with each other's request.
    std::shared_ptr<ve::review::ReviewManager> _reviewManager;
    std::optional<ve::review::ReviewInfo> _playReviewInfo;
};

class MenuSceneManager : public MenuManagerBase {
public:
    void OpenURL(std::string url);

    static void describe(ve::TypeBuilder<MenuSceneManager>& t);
};

// Serves the alternate shop screen; the same as the menu manager but without links.
class TestManager : public MenuManagerBase {
public:
    static void describe(ve::TypeBuilder<TestManager>& t);
};

template <class T>
void MenuManagerBase::describeShared(ve::TypeBuilder<T>& t) {
    t.field("initialMoney", &MenuManagerBase::initialMoney)
        .field("vehicleListSO", &MenuManagerBase::vehicleListSO)
        .field("initialMap", &MenuManagerBase::initialMap)
        .field("ProfileProblemPanel", &MenuManagerBase::ProfileProblemPanel)
        .field("ProfileProblemText", &MenuManagerBase::ProfileProblemText)
        .field("MenuScreens", &MenuManagerBase::MenuScreens)
        .field("SaveProblemPanel", &MenuManagerBase::SaveProblemPanel)
        .operation("InitPlayer", &MenuManagerBase::InitPlayer)
        .operation("SaveData", &MenuManagerBase::SaveData)
        .operation("DeletePlayerData", &MenuManagerBase::DeletePlayerData)
        .operation("SceneLoader", &MenuManagerBase::SceneLoader)
        .operation("ExitGame", &MenuManagerBase::ExitGame)
        .operation("StartNewProfile", &MenuManagerBase::StartNewProfile)
        .operation("LoadData", &MenuManagerBase::LoadData)
        .operation("IncrementGameRunCount", &MenuManagerBase::IncrementGameRunCount)
        .operation("ShowReviewWindow", &MenuManagerBase::ShowReviewWindow)
        .operation("RequestReview", &MenuManagerBase::RequestReview)
        .operation("ShowInterstitialAd", &MenuManagerBase::ShowInterstitialAd);
}

}  // namespace Veltra
