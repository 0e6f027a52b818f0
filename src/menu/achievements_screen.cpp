/*
 * Turns the achievement manager's statuses into rows of text, one row per status, plus a count of
 * those won. Refresh does the work: Open calls it before the panel appears, and a win reported
 * while the component is enabled calls it again. Rows are created when they run short and hidden
 * when there are too many, so repeated refreshes reuse the same objects.
 */
#include "menu/achievements_screen.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/layout.h"
#include "platform/scene.h"

namespace Veltra {

namespace {

const ve::Color kWonInk{0.45f, 0.85f, 0.55f, 1.0f};
const ve::Color kOpenInk{0.96f, 0.96f, 0.96f, 1.0f};

// A new row: a line of text across the list, below the rows before it.
ve::SceneObject* makeRow(ve::SceneObject& rows, std::size_t index, float height) {
    // The name counts from 1 and the offset from 0: with a height of 34, index 2 becomes "Row3" at
    // offset 68. The width comes from the horizontal anchors, 0 to 1, so only the height is given.
    ve::SceneObject* row = ve::createObject("Row" + std::to_string(index + 1), &rows);
    auto* place = row->addComponent<ve::RectTransform>();
    place->anchorMin = {0.0f, 0.0f};
    place->anchorMax = {1.0f, 0.0f};
    place->pivot = {0.5f, 0.0f};
    place->offset = {0.0f, height * static_cast<float>(index)};
    place->size = {0.0f, height};
    row->addComponent<ve::Text>();
    return row;
}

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
    // Reached only by a type value outside the cases above; the line then has no measure.
    return {};
}

}  // namespace

std::string AchievementsScreen::Line(const AchievementStatus& status) {
    if (status.won) return fmt::format("{}: won, prize {} paid", status.name, status.prize);
    // Progress may pass the threshold before the win is recorded; 130 of 100 is shown as 100 of
    // 100.
    const int shown = std::min(status.progress, status.threshold);
    return fmt::format("{}: {} (prize {})", status.name, measure(status.type, shown, status.threshold),
                       status.prize);
}

// The event is static and does not belong to this screen, so onDisable has to remove the same pair
// that is added here.
void AchievementsScreen::onEnable() { AchievementManager::achievementWon.add(this, &AchievementsScreen::OnWon); }

void AchievementsScreen::onDisable() {
    AchievementManager::achievementWon.remove(this, &AchievementsScreen::OnWon);
}

// The name is not needed: the whole list is rewritten, which also brings the summary up to date.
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
        if (!row) row = makeRow(*rows, i, rowHeight);
        auto* text = row->getComponent<ve::Text>();
        // A row that did not come from makeRow may lack a text.
        if (!text) text = row->addComponent<ve::Text>();
        text->setText(Line(statuses[i]));
        text->setColor(statuses[i].won ? kWonInk : kOpenInk);
        row->setActive(true);
    }
    // Surplus rows are hidden, not removed: with 7 rows and 5 statuses, indices 5 and 6 go dark,
    // and setActive(true) above brings them back when the list grows.
    for (std::size_t i = statuses.size(); i < rows->childCount(); ++i) rows->child(i)->setActive(false);
    if (summary) summary->setText(fmt::format("{} of {} won", won, statuses.size()));
}

void AchievementsScreen::describe(ve::TypeBuilder<AchievementsScreen>& t) {
    t.field("achievementManager", &AchievementsScreen::achievementManager)
        .field("panel", &AchievementsScreen::panel)
        .field("coveredScreen", &AchievementsScreen::coveredScreen)
        .field("rows", &AchievementsScreen::rows)
        .field("summary", &AchievementsScreen::summary)
        .field("rowHeight", &AchievementsScreen::rowHeight)
        .operation("Open", &AchievementsScreen::Open)
        .operation("Close", &AchievementsScreen::Close)
        .operation("Refresh", &AchievementsScreen::Refresh);
}

}  // namespace Veltra
