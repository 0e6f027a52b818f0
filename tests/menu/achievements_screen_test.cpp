/*
 * Checks the single line of text that the achievements screen makes from one status: what was won,
 * or how far an open achievement has come and what it pays.
 */
#include "menu/achievements_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Veltra {
namespace {

// Time goals of 5 stay in seconds while 600 becomes 10 minutes, and progress is rounded down: 179
// seconds read as 2. Progress past the goal is capped, so 900 of 300 reads as 300.
TEST(AchievementsScreenLine, SaysWhatIsWonAndHowFarTheOpenOnesAre) {
    struct Case {
        // The numbers are progress, goal and prize, in that order.
        AchievementStatus status;
        const char* line;
    };
    const std::vector<Case> cases = {
        {{"First Fare", AchievemenType::EarnedAmount, 152, 10, 50, true}, "First Fare: won, prize 50 paid"},
        {{"Busy Route", AchievemenType::PassengerAmount, 4, 25, 500, false},
         "Busy Route: 4 of 25 passengers carried (prize 500)"},
        {{"Pocket Money", AchievemenType::EarnedAmount, 152, 1000, 500, false},
         "Pocket Money: 152 of 1000 earned in fares (prize 500)"},
        {{"Behind The Wheel", AchievemenType::TimeSpent, 3, 5, 50, false},
         "Behind The Wheel: 3 of 5 seconds driven (prize 50)"},
        {{"Ten Minutes Out", AchievemenType::TimeSpent, 179, 600, 300, false},
         "Ten Minutes Out: 2 of 10 minutes driven (prize 300)"},
        {{"Big Spender", AchievemenType::MoneySpent, 300, 10000, 1000, false},
         "Big Spender: 300 of 10000 spent (prize 1000)"},
        // Reached but not yet paid (no profile to record it in): never more than the goal.
        {{"First Fill-Up", AchievemenType::MoneySpent, 900, 300, 100, false},
         "First Fill-Up: 300 of 300 spent (prize 100)"},
    };
    for (const Case& c : cases) EXPECT_EQ(AchievementsScreen::Line(c.status), c.line);
}

}  // namespace
}  // namespace Veltra
