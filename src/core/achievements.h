#pragma once
// Achievements: authored goals over what a player has done (passengers carried, fares earned,
// time driven, money spent). The running totals live in their own file beside the profile, so
// the profile keeps its format; a goal reached is recorded by name in the profile's
// achievements and its prize paid, in one save, and never again for a name already there.

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "core/player.h"
#include "core/profile_keeper.h"
#include "platform/events.h"
#include "platform/json.h"
#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/widgets.h"

enum class AchievemenType : std::int32_t { PassengerAmount = 0, EarnedAmount = 1, TimeSpent = 2, MoneySpent = 3 };

// Authored as its number; a number outside the four is a content error, not a fifth kind.
template <>
struct ve::FieldCodec<AchievemenType> {
    static Result<void> read(AchievemenType& out, const nlohmann::json& v, ContentContext& c);
    static void copy(AchievemenType& out, const AchievemenType& in, const CopyMap&) { out = in; }
    static void inspect(const AchievemenType& v, nlohmann::json& out) {
        FieldCodec<int>::inspect(static_cast<int>(v), out);
    }
};

class Achievement : public ve::Asset {
public:
    const std::string& GetAchievementName() const { return AchievemenName; }
    AchievemenType GetAchievementType() const { return achType; }
    int GetThresholdValue() const { return ThresholdValue; }
    int GetPrizeValue() const { return prizeValue; }

    static void describe(ve::TypeBuilder<Achievement>& t);

private:
    std::string AchievemenName;
    AchievemenType achType = AchievemenType::PassengerAmount;
    int ThresholdValue = 0;
    int prizeValue = 0;
};

class AchievementList : public ve::Asset {
public:
    std::vector<std::shared_ptr<Achievement>> Achievements;

    static void describe(ve::TypeBuilder<AchievementList>& t);
};

namespace Veltra {

// The totals the achievements measure. Time is in whole seconds of game time in a map scene.
struct AchievementProgress {
    int PassengersCarried = 0;
    int FaresEarned = 0;
    int SecondsDriven = 0;
    int MoneySpent = 0;

    int Of(AchievemenType type) const;
    void Add(AchievemenType type, int amount);

    friend bool operator==(const AchievementProgress&, const AchievementProgress&) = default;
    VE_JSON_RECORD(AchievementProgress, PassengersCarried, FaresEarned, SecondsDriven, MoneySpent)
};

// One line of the achievements screen.
struct AchievementStatus {
    std::string name;
    AchievemenType type = AchievemenType::PassengerAmount;
    int progress = 0;
    int threshold = 0;
    int prize = 0;
    bool won = false;
};

class AchievementManager : public ve::Component {
public:
    static constexpr const char* kProgressFileName = "achievements";

    // Raised by the game wherever something the achievements measure happens; the scene's
    // manager, when there is one, counts it.
    static inline ve::Event<AchievemenType, int> progressMade;
    static void Count(AchievemenType type, int amount);
    // Raised with the name of every achievement won, after the profile was saved.
    static inline ve::Event<std::string> achievementWon;
    // Back to zero, for a profile that starts again: its achievements can then be won anew, so
    // the totals that reached them must not carry over.
    static void ClearProgress();
    static inline ve::Event<> progressCleared;

    // Records and pays every achievement reached and not yet in the profile, in one save.
    void CheckAchievement();
    // Writes the totals.
    void SaveData();

    const AchievementProgress& Progress() const { return progress; }
    std::vector<AchievementStatus> Statuses();

    static void describe(ve::TypeBuilder<AchievementManager>& t);

protected:
    void awake() override;
    void start() override;
    void update() override;
    void onEnable() override;
    void onDisable() override;
    void onApplicationPause(bool paused) override;

private:
    void OnProgress(AchievemenType type, int amount);
    void CountTimeDriven();
    void OnCleared();
    ProfileKeeper* Keeper() const;
    void Announce(const std::vector<std::string>& names);
    void HideToastWhenDue();
    void ShowNextToast();

    std::shared_ptr<AchievementList> achievementList;
    ve::Ref<ve::Component> profileKeeper;
    // Only the map scenes count time driven.
    bool countTimeDriven = false;
    // Announces an achievement won; its text is set and the object shown for a while.
    ve::ObjectRef wonToast;
    ve::Ref<ve::Text> wonToastText;
    float toastSeconds = 3.0f;

    AchievementProgress progress;
    double toastLeft = 0.0;
    std::deque<std::string> toastsWaiting;
    // Game time since the totals were last written: they are written at most once a minute
    // while they change, and always when the scene ends, the game pauses or it quits.
    double secondsSinceSave = 0.0;
    bool dirty = false;
    // The stored totals could not be read: they are never written over.
    bool readOnly = false;
};

}  // namespace Veltra
