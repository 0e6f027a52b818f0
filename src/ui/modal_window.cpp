#include "ui/modal_window.h"

std::string_view ModalButtonTypeName(ModalButtonType type) {
    switch (type) {
        case ModalButtonType::Normal: return "Normal";
        case ModalButtonType::Danger: return "Danger";
        case ModalButtonType::Success: return "Success";
    }
    return {};
}

// ---- ModalWindowButton ----

void ModalWindowButton::Click() {
    // A closing window still stands for a second as it fades; a second press there must not run
    // the action (a purchase, say) again.
    if (ve::ui::inClosingModal(object())) return;
    if (action) action();
    OnButtonPressed.raise(this);
}

std::string ModalWindowButton::Caption() const { return text ? text->text() : std::string(); }

void ModalWindowButton::showCaption(std::string caption) {
    if (ve::Text* t = text.get()) t->setText(std::move(caption));
}

void ModalWindowButton::describe(ve::TypeBuilder<ModalWindowButton>& t) {
    t.field("text", &ModalWindowButton::text)
        .field("button", &ModalWindowButton::button)
        .operation("Click", &ModalWindowButton::Click);
}

// ---- InputModalWindow ----

InputModalWindow* InputModalWindow::SetInputField(std::function<void(std::string)> onDone, std::string initialValue,
                                                  std::string placeholderValue) {
    if (ve::InputField* field = inputField.get()) {
        field->setText(std::move(initialValue));
        if (ve::Text* placeholder = field->placeholder()) placeholder->setText(std::move(placeholderValue));
    }
    onInputFieldDone = std::move(onDone);
    return this;
}

void InputModalWindow::OnBeforeShow() {
    // No automatic "OK": the template's own OK control submits.
    if (ve::InputField* field = inputField.get()) field->focus();
}

void InputModalWindow::update() {
    ModalWindow::update();
    const ve::InputField* field = inputField.get();
    if (field && field->isFocused() && !field->text().empty() && ve::input::keyUp(ve::Key::Return)) SubmitInput();
}

void InputModalWindow::SubmitInput() {
    // Taken out before the call, so a submit while the window closes (or from inside the
    // callback) never hands the text over twice.
    auto done = std::move(onInputFieldDone);
    onInputFieldDone = nullptr;
    if (done) done(inputField ? inputField->text() : std::string());
    Close();
}

void InputModalWindow::describe(ve::TypeBuilder<InputModalWindow>& t) {
    describeWindow(t);
    t.field("inputField", &InputModalWindow::inputField)
        .operation("UI_InputFieldOKButton", &InputModalWindow::UI_InputFieldOKButton);
}

// ---- ToastModalWindow ----

ToastModalWindow* ToastModalWindow::SetIcon(std::shared_ptr<ve::Sprite> picture) {
    if (ve::Image* icon = iconImage.get()) icon->setSprite(std::move(picture));
    return this;
}

ve::Result<ToastModalWindow*> ToastModalWindow::Show() {
    auto shown = ModalWindow::Show();
    if (shown && closesItself()) invoke("Close", Delay_);
    return shown;
}

void ToastModalWindow::describe(ve::TypeBuilder<ToastModalWindow>& t) {
    describeWindow(t);
    t.field("iconImage", &ToastModalWindow::iconImage);
}
