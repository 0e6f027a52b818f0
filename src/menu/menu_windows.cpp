/*
 * Builds a modal window from plain data: header, body, an optional detail line and one button per
 * choice, then shows it. Creating and showing can each fail; both are logged and reported as
 * false, so callers need no error handling of their own.
 */
#include "menu/menu_windows.h"

#include "platform/log.h"
#include "platform/widgets.h"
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
    // Reached by Normal and by a value outside the enum.
    return ModalButtonType::Normal;
}

// Looks at direct children only and stops at the first one named "Detail"; a template without it
// drops the text silently.
void ShowDetail(ve::SceneObject& window, const std::string& detail) {
    for (ve::SceneObject* child : window.children()) {
        if (child->name() != "Detail") continue;
        if (auto* line = child->getComponent<ve::Text>()) line->setText(detail);
        return;
    }
}
}  // namespace

bool ShowMenuWindow(const std::string& header, const std::string& body, std::vector<MenuChoice> choices,
                    const std::string& detail) {
    auto window = SimpleModalWindow::Create(true);
    if (!window) {
        ve::log::error("The window \"" + header + "\" could not be made: " + window.error().message);
        return false;
    }
    SimpleModalWindow* built = (*window)->SetHeader(header)->SetBody(body);
    if (!detail.empty()) ShowDetail(built->object(), detail);
    for (MenuChoice& choice : choices) {
        // Caption and action are moved out, which is fine because choices was taken by value.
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
