/*
 * Builds demonstration windows along one path: Create copies a template, the chained calls fill it
 * in, and Show puts it up. Both Create and Show can fail, and either result goes to report. After
 * a failed Create the method must return, since there is no window to chain on.
 */
#include "ui/modal_windows_example.h"

#include "platform/log.h"
#include "ui/modal_window.h"

namespace {

// A window that cannot be made or shown is logged; nothing else happens.
template <class Window>
void report(const ve::Result<Window*>& result) {
    if (!result) ve::log::error(result.error().message);
}

}  // namespace

void ModalWindowsExample::onEnable() {
    if (enabledBefore_) return;
    // Set before the window is made, so a failed attempt is not repeated at the next enabling.
    enabledBefore_ = true;
    CreateNonIgnorableModal();
}

void ModalWindowsExample::CreateSimpleModal() {
    auto window = SimpleModalWindow::Create(true);
    if (!window) return report(window);
    // With no button added, Show first gives the window an "OK" button of the Normal style.
    report((*window)->SetHeader("Simple Modal")->SetBody("Here goes body")->Show());
}

void ModalWindowsExample::CreateModalWithButtons() {
    auto window = SimpleModalWindow::Create(true);
    if (!window) return report(window);
    // Cancel has a null action: its click skips the action but still tells the window, which
    // closes.
    report((*window)
               ->SetHeader("Modal With Buttons")
               ->SetBody("Here goes body")
               ->AddButton("Yes", [] { ve::log::message("Yes pressed"); }, ModalButtonType::Success)
               ->AddButton("No", [] { ve::log::message("No pressed"); }, ModalButtonType::Danger)
               ->AddButton("Cancel", nullptr, ModalButtonType::Normal)
               ->Show());
}

void ModalWindowsExample::CreateNonIgnorableModal() {
    // Passing false disables the background button, hides the close button and makes Escape do
    // nothing, which leaves Yes and No.
    auto window = SimpleModalWindow::Create(false);
    if (!window) return report(window);
    report((*window)
               ->SetHeader("Modal With Buttons")
               ->SetBody("You must press one of the buttons")
               ->AddButton("Yes", [] { ve::log::message("Yes pressed"); }, ModalButtonType::Success)
               ->AddButton("No", [] { ve::log::message("No pressed"); }, ModalButtonType::Danger)
               ->Show());
}

void ModalWindowsExample::CreateInputModal() {
    auto window = InputModalWindow::Create(true);
    if (!window) return report(window);
    // The callback runs on submit, at most once; leaving by Escape or the background closes the
    // window without calling it.
    report((*window)
               ->SetHeader("Input Field Modal")
               ->SetBody("Enter something:")
               ->SetInputField([](std::string text) { ve::log::message("Text: " + text); }, "Initial value",
                               "It is a placeholder")
               ->Show());
}

void ModalWindowsExample::CreateToastModal() {
    auto window = ToastModalWindow::Create(true);
    if (!window) return report(window);
    // Show starts the timer, so the delay must be set before it: the toast closes after 3 seconds
    // and is removed 1 second later.
    report((*window)->SetHeader("Hey!")->SetBody("Hello there! This is a toast modal window.")->SetDelay(3.0f)->Show());
}

void ModalWindowsExample::describe(ve::TypeBuilder<ModalWindowsExample>& t) {
    t.operation("CreateSimpleModal", &ModalWindowsExample::CreateSimpleModal)
        .operation("CreateModalWithButtons", &ModalWindowsExample::CreateModalWithButtons)
        .operation("CreateNonIgnorableModal", &ModalWindowsExample::CreateNonIgnorableModal)
        .operation("CreateInputModal", &ModalWindowsExample::CreateInputModal)
        .operation("CreateToastModal", &ModalWindowsExample::CreateToastModal);
}
