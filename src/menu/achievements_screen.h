#pragma once
// The menu's list of achievements: each one with what it asks, how far the player has come and
// its prize, or that it is won.

#include <string>

#include "core/achievements.h"
#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/widgets.h"

namespace Veltra {

class AchievementsScreen : public ve::Component {
public:
    // Shows the list in place of the screen it covers, and back.
    void Open();
    void Close();
    // Writes one line per achievement under `rows`, and the summary.
    void Refresh();

    // The line the list shows for one achievement.
    static std::string Line(const AchievementStatus& status);

    static void describe(ve::TypeBuilder<AchievementsScreen>& t);

protected:
    void onEnable() override;
    void onDisable() override;

private:
    void OnWon(std::string name);

    ve::Ref<AchievementManager> achievementManager;
    ve::ObjectRef panel;
    ve::ObjectRef coveredScreen;
    ve::ObjectRef rows;
    ve::Ref<ve::Text> summary;
    float rowHeight = 34.0f;
};

}  // namespace Veltra
