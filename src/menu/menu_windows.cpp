/*
 * Builds a modal window from a header, a body and a list of choices, then shows it. Creating and
 * showing can each fail; either failure is logged with the window's header and ends the call with
 * false.
 */
#include "menu/menu_windows.h"

#include "platform/log.h"
#include "ui/modal_window.h"

namespace Veltra {

namespace {
ModalButtonType buttonType(MenuChoiceStyle style) {
    switch (style) {
        case MenuChoiceStyle::Danger:
            return ModalButtonType::Danger;
        case MenuChoiceStyle::Success:
            return ModalButtonType::Success;
        case MenuChoiceStyle::Normal:
            break;
    }
    // Normal reaches this return through its break, so every style yields a button type.
    return ModalButtonType::Normal;
}
}  // namespace

bool ShowMenuWindow(const std::string& header, const std::string& body, std::vector<MenuChoice> choices) {
    auto window = SimpleModalWindow::Create(true);
    if (!window) {
        ve::log::error("The window \"" + header + "\" could not be made: " + window.error().message);
        return false;
    }
    SimpleModalWindow* built = (*window)->SetHeader(header)->SetBody(body);
    // The choices were passed by value, so each caption and action can be moved out.
    for (MenuChoice& choice : choices) {
        built = built->AddButton(std::move(choice.caption), std::move(choice.action), buttonType(choice.style));
    }
    auto shown = built->Show();
    if (!shown) {
        ve::log::error("The window \"" + header + "\" could not be shown: " + shown.error().message);
        return false;
    }
    return true;
}

}  // namespace Veltra
