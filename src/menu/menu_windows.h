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

// Shows the window at once; with no choices it gets a single "OK". `detail`, when given, is a
// second line under the body naming what the question is about (a bus and its price); the window
// template shows it when it has a "Detail" text. Returns false, with the reason in the log, when
// the window could not be made.
bool ShowMenuWindow(const std::string& header, const std::string& body, std::vector<MenuChoice> choices,
                    const std::string& detail = {});

}  // namespace Veltra
