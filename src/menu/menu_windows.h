#pragma once
// The windows the menu asks and tells the player in: a header, a body and a row of buttons, each
// closing the window after its action. The menu's windows can always be dismissed (background,
// close button, Escape), which chooses nothing.

#include <functional>
#include <string>
#include <vector>

namespace Veltra {

enum class MenuChoiceStyle { Normal, Danger, Success };

struct MenuChoice {
    std::string caption;
    MenuChoiceStyle style = MenuChoiceStyle::Normal;
    std::function<void()> action;  // may be empty: the button only closes the window
};

// Shows the window at once; with no choices it gets a single "OK". Returns false, with the
// reason in the log, when the window could not be made.
bool ShowMenuWindow(const std::string& header, const std::string& body, std::vector<MenuChoice> choices);

}  // namespace Veltra
