#include "core/achievements.h"

#include "core/data_saver.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/text.h"
#include "platform/time.h"

namespace ve {

// Refuses numbers outside 0 to 3 before the cast, so a bad value in content becomes an error
// instead of an enum value the switches below do not handle. On failure, out is left untouched.
Result<void> FieldCodec<AchievemenType>::read(AchievemenType& out, const nlohmann::json& v, ContentContext& c) {
    int n = 0;
    if (auto r = FieldCodec<int>::read(n, v, c); !r) return r;
    if (n < 0 || n > 3) {
        return makeError("an achievement type is 0 (PassengerAmount), 1 (EarnedAmount), 2 (TimeSpent) or 3 "
                         "(MoneySpent), not " + std::to_string(n));
    }
    out = static_cast<AchievemenType>(n);
    return {};
}

}  // namespace ve

void Achievement::describe(ve::TypeBuilder<Achievement>& t) {
    t.field("AchievemenName", &Achievement::AchievemenName)
        .field("achType", &Achievement::achType)
        .field("ThresholdValue", &Achievement::ThresholdValue)
        .field("prizeValue", &Achievement::prizeValue);
}

void AchievementList::describe(ve::TypeBuilder<AchievementList>& t) {
    t.field("Achievements", &AchievementList::Achievements);
}

namespace Veltra {

namespace {

// Game time between saves of the totals while they change; a crash loses at most this much.
constexpr double kSecondsBetweenSaves = 60.0;

// Loading, saving and clearing all take the path from here, so they work on the same file.
std::string progressPath() { return DataSaver::PathOf(AchievementManager::kProgressFileName); }

// The part of a second driven that a map visit ended on: the next visit goes on from it, so that
// many short visits count all the time they took.
double& carriedSeconds() {
    static double seconds = 0.0;
    return seconds;
}

// "achievements.corrupt", or "achievements.corrupt-2" and on: an older kept file is never replaced.
std::string freeCopyPath(const std::string& path) {
    const std::string base = path + ".corrupt";
    if (!ve::files::fileExists(base)) return base;
    for (int n = 2;; ++n) {
        std::string candidate = base + "-" + std::to_string(n);
        if (!ve::files::fileExists(candidate)) return candidate;
    }
}

}  // namespace

int AchievementProgress::Of(AchievemenType type) const {
    switch (type) {
        case AchievemenType::PassengerAmount: return PassengersCarried;
        case AchievemenType::EarnedAmount: return FaresEarned;
        case AchievemenType::TimeSpent: return SecondsDriven;
        case AchievemenType::MoneySpent: return MoneySpent;
    }
    // Reached only by a value that names none of the four types, which counts as no progress.
    return 0;
}

void AchievementProgress::Add(AchievemenType type, int amount) {
    switch (type) {
        case AchievemenType::PassengerAmount: PassengersCarried = SaturatingAdd(PassengersCarried, amount); break;
        case AchievemenType::EarnedAmount: FaresEarned = SaturatingAdd(FaresEarned, amount); break;
        case AchievemenType::TimeSpent: SecondsDriven = SaturatingAdd(SecondsDriven, amount); break;
        case AchievemenType::MoneySpent: MoneySpent = SaturatingAdd(MoneySpent, amount); break;
    }
}

// Zero and negative amounts stop here; OnProgress does not check the amount again.
void AchievementManager::Count(AchievemenType type, int amount) {
    if (amount > 0) progressMade.raise(type, amount);
}

void AchievementManager::ClearProgress() {
    progressCleared.raise();
    carriedSeconds() = 0.0;
    const std::string text = ve::json::toText(AchievementProgress{}, true);
    if (auto written = ve::files::writeAllBytes(progressPath(), text); !written) {
        ve::log::warning("The achievement totals could not be cleared: " + written.error().message);
    }
}

void AchievementManager::awake() {
    const std::string path = progressPath();
    if (!ve::files::fileExists(path)) return;  // nothing counted yet
    auto bytes = ve::files::readAllBytes(path);
    if (!bytes) {
        // Not even its bytes can be read (a FIFO, no permission): the file is the player's, and it
        // is never written over. Counting goes on from zero for this visit.
        readOnly = true;
        ve::log::warning("The achievement totals in " + path + " could not be read and are left as they are: " +
                         bytes.error().message);
        return;
    }
    auto read = ve::json::fromText<AchievementProgress>(ve::ascii::decode(*bytes));
    if (read) {
        progress = *read;
        return;
    }
    // Damaged totals: kept aside as they are, then counted afresh and saved again, so the next start
    // reads them and says nothing. Only when the copy cannot be made is the file left in its place.
    const std::string copy = freeCopyPath(path);
    if (auto kept = ve::files::writeAllBytes(copy, std::span<const std::uint8_t>(*bytes)); !kept) {
        readOnly = true;
        ve::log::warning("The achievement totals in " + path + " could not be read (" + read.error().message +
                         ") nor copied aside (" + kept.error().message + "), so they are left as they are");
        return;
    }
    ve::log::warning("The achievement totals in " + path + " could not be read (" + read.error().message +
                     "); they were kept as " + copy + " and count again from zero");
    dirty = true;
    SaveData();
    // Told once: the fresh totals just saved read without a word at the next start.
    toastsWaiting.push_back("The achievement totals were damaged and count again from zero (the old file is kept as " +
                            ve::files::join("data", copy.substr(copy.rfind('/') + 1)) + ")");
    ShowNextToast();
}

// Checks the loaded totals at once, so a threshold they already meet does not wait for new
// progress.
void AchievementManager::start() { CheckAchievement(); }

void AchievementManager::onEnable() {
    progressMade.add(this, &AchievementManager::OnProgress);
    progressCleared.add(this, &AchievementManager::OnCleared);
}

void AchievementManager::onDisable() {
    progressMade.remove(this, &AchievementManager::OnProgress);
    progressCleared.remove(this, &AchievementManager::OnCleared);
    // Writes out driving seconds that update() has counted but not yet saved.
    SaveData();
}

void AchievementManager::update() {
    HideToastWhenDue();
    CountTimeDriven();
    secondsSinceSave += ve::time::deltaTime();
    // A stopped clock is a pause (a pause menu, a panel over the map): what was counted is written
    // now rather than when the game goes on.
    const bool paused = ve::time::timeScale() == 0.0 && secondsSinceSave > 0.0;  // once per pause
    if (secondsSinceSave >= kSecondsBetweenSaves || paused) SaveData();
}

void AchievementManager::CountTimeDriven() {
    if (!countTimeDriven) return;
    double& pending = carriedSeconds();
    pending += ve::time::deltaTime();
    if (pending < 1.0) return;
    const int whole = static_cast<int>(pending);
    pending -= whole;
    progress.Add(AchievemenType::TimeSpent, whole);
    dirty = true;
    CheckAchievement();
}

void AchievementManager::onApplicationPause(bool paused) {
    if (paused) SaveData();
}

void AchievementManager::OnProgress(AchievemenType type, int amount) {
    progress.Add(type, amount);
    dirty = true;
    CheckAchievement();
}

void AchievementManager::OnCleared() {
    progress = AchievementProgress{};
    carriedSeconds() = 0.0;
    dirty = false;
    readOnly = false;
}

// Gives null for a null pointer and also for an object that is not a ProfileKeeper, so callers
// must test the result.
ProfileKeeper* AchievementManager::Keeper() const { return dynamic_cast<ProfileKeeper*>(profileKeeper.get()); }

void AchievementManager::CheckAchievement() {
    if (!achievementList) return;
    ProfileKeeper* keeper = Keeper();
    Player* player = keeper ? keeper->KeptProfile() : nullptr;
    if (!player) return;  // without a profile nothing can be recorded; it waits for the next check
    std::vector<std::string> won;
    for (const auto& achievement : achievementList->Achievements) {
        if (!achievement || achievement->GetAchievementName().empty()) continue;
        // Reaching the threshold exactly is enough: a total of 50 wins at 50, while 49 does not.
        if (progress.Of(achievement->GetAchievementType()) < achievement->GetThresholdValue()) continue;
        // Totals stay above the threshold on later checks, so the prize must depend on the profile
        // accepting the name.
        if (!player->AddAchievement(achievement->GetAchievementName())) continue;
        player->AddMoney(achievement->GetPrizeValue());
        won.push_back(achievement->GetAchievementName());
    }
    if (won.empty()) return;
    // Called once for the whole batch, after all names and prizes are on the profile.
    keeper->KeptProfileChanged();
    for (const std::string& name : won) ve::log::message("Achievement won : " + name);
    Announce(won);
    // Raised last, so listeners find the profile already updated and the toast already set.
    for (const std::string& name : won) achievementWon.raise(name);
}

void AchievementManager::SaveData() {
    if (!dirty || readOnly) return;
    // A failed save is tried again a minute later, not at every frame of a full disk.
    secondsSinceSave = 0.0;
    const std::string path = progressPath();
    const std::string folder = ve::files::directoryName(path);
    ve::Result<void> written;
    if (!ve::files::directoryExists(folder)) written = ve::files::createDirectories(folder);
    if (written) written = ve::files::writeAllBytes(path, ve::json::toText(progress, true));
    if (!written) {
        ve::log::warning("The achievement totals could not be saved to " + path + ": " + written.error().message);
        return;
    }
    dirty = false;
}

// Includes nameless entries, which CheckAchievement passes over. Progress is not capped at the
// threshold, and without a profile nothing shows as won.
std::vector<AchievementStatus> AchievementManager::Statuses() {
    std::vector<AchievementStatus> out;
    if (!achievementList) return out;
    ProfileKeeper* keeper = Keeper();
    const Player* player = keeper ? keeper->KeptProfile() : nullptr;
    for (const auto& achievement : achievementList->Achievements) {
        if (!achievement) continue;
        AchievementStatus s;
        s.name = achievement->GetAchievementName();
        s.type = achievement->GetAchievementType();
        s.progress = progress.Of(s.type);
        s.threshold = achievement->GetThresholdValue();
        s.prize = achievement->GetPrizeValue();
        s.won = player && player->HasAchievement(s.name);
        out.push_back(std::move(s));
    }
    return out;
}

void AchievementManager::Announce(const std::vector<std::string>& names) {
    if (!wonToast || names.empty()) return;
    std::string text = names.size() == 1 ? "Achievement won: " : "Achievements won: ";
    for (std::size_t i = 0; i < names.size(); ++i) text += (i ? ", " : "") + names[i];
    // Won while another is on show (fares and passengers of one stop, say): each is seen in turn.
    toastsWaiting.push_back(std::move(text));
    if (toastLeft <= 0.0) ShowNextToast();
}

void AchievementManager::ShowNextToast() {
    if (toastsWaiting.empty() || !wonToast) return;
    if (wonToastText) wonToastText->setText(std::move(toastsWaiting.front()));
    toastsWaiting.pop_front();
    wonToast->setActive(true);
    toastLeft = toastSeconds;
}

void AchievementManager::HideToastWhenDue() {
    if (toastLeft <= 0.0) return;
    toastLeft -= ve::time::deltaTime();
    if (toastLeft > 0.0) return;
    if (wonToast) wonToast->setActive(false);
    ShowNextToast();
}

void AchievementManager::describe(ve::TypeBuilder<AchievementManager>& t) {
    t.field("achievementList", &AchievementManager::achievementList)
        .field("profileKeeper", &AchievementManager::profileKeeper)
        .field("countTimeDriven", &AchievementManager::countTimeDriven)
        .field("wonToast", &AchievementManager::wonToast)
        .field("wonToastText", &AchievementManager::wonToastText)
        .field("toastSeconds", &AchievementManager::toastSeconds)
        .operation("CheckAchievement", &AchievementManager::CheckAchievement)
        .operation("SaveData", &AchievementManager::SaveData);
}

}  // namespace Veltra
