#include "menu/achievements_screen.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/scene.h"

namespace Veltra {

namespace {

std::string measure(AchievemenType type, int progress, int threshold) {
    switch (type) {
        case AchievemenType::PassengerAmount:
            return fmt::format("{} of {} passengers carried", progress, threshold);
        case AchievemenType::EarnedAmount: return fmt::format("{} of {} earned in fares", progress, threshold);
        case AchievemenType::TimeSpent:
            // Long goals read better in minutes; a short one would show "0 of 0".
            if (threshold >= 120) return fmt::format("{} of {} minutes driven", progress / 60, threshold / 60);
            return fmt::format("{} of {} seconds driven", progress, threshold);
        case AchievemenType::MoneySpent: return fmt::format("{} of {} spent", progress, threshold);
    }
    return {};
}

}  // namespace

std::string AchievementsScreen::Line(const AchievementStatus& status) {
    if (status.won) return fmt::format("{}: won, prize {} paid", status.name, status.prize);
    const int shown = std::min(status.progress, status.threshold);
    return fmt::format("{}: {} (prize {})", status.name, measure(status.type, shown, status.threshold),
                       status.prize);
}

void AchievementsScreen::onEnable() { AchievementManager::achievementWon.add(this, &AchievementsScreen::OnWon); }

void AchievementsScreen::onDisable() {
    AchievementManager::achievementWon.remove(this, &AchievementsScreen::OnWon);
}

void AchievementsScreen::OnWon(std::string) { Refresh(); }

void AchievementsScreen::Open() {
    Refresh();
    if (coveredScreen) coveredScreen->setActive(false);
    if (panel) panel->setActive(true);
}

void AchievementsScreen::Close() {
    if (panel) panel->setActive(false);
    if (coveredScreen) coveredScreen->setActive(true);
}

void AchievementsScreen::Refresh() {
    if (!achievementManager || !rows) return;
    const std::vector<AchievementStatus> statuses = achievementManager->Statuses();
    int won = 0;
    for (std::size_t i = 0; i < statuses.size(); ++i) {
        won += statuses[i].won ? 1 : 0;
        // Rows are kept and rewritten, so a path to the k-th row stays the same between visits.
        ve::SceneObject* row = rows->child(i);
        if (!row) row = ve::createObject("Row" + std::to_string(i + 1), rows.get());
        auto* text = row->getComponent<ve::Text>();
        if (!text) text = row->addComponent<ve::Text>();
        text->setText(Line(statuses[i]));
        row->setActive(true);
    }
    for (std::size_t i = statuses.size(); i < rows->childCount(); ++i) rows->child(i)->setActive(false);
    if (summary) summary->setText(fmt::format("{} of {} won", won, statuses.size()));
}

void AchievementsScreen::describe(ve::TypeBuilder<AchievementsScreen>& t) {
    t.field("achievementManager", &AchievementsScreen::achievementManager)
        .field("panel", &AchievementsScreen::panel)
        .field("coveredScreen", &AchievementsScreen::coveredScreen)
        .field("rows", &AchievementsScreen::rows)
        .field("summary", &AchievementsScreen::summary)
        .operation("Open", &AchievementsScreen::Open)
        .operation("Close", &AchievementsScreen::Close)
        .operation("Refresh", &AchievementsScreen::Refresh);
}

void registerAchievementScreenTypes() { ve::types().add<AchievementsScreen>("Veltra::AchievementsScreen"); }

}  // namespace Veltra
