#pragma once
// Modal windows made on demand from authored templates, filled in with a chain of calls and shown
// over the current screen:
//
//     auto window = SimpleModalWindow::Create(true);
//     if (!window) return ve::log::error(window.error().message);
//     auto shown = (*window)->SetHeader("Buy")->SetBody("City Hopper for 4000/=?")
//                      ->AddButton("Buy", [] { ... }, ModalButtonType::Success)
//                      ->AddButton("Cancel", nullptr, ModalButtonType::Normal)
//                      ->Show();
//     if (!shown) ve::log::error(shown.error().message);
//
// A window template is "Modal Windows/" + the window's class name; a button template is
// "Modal Windows/Buttons/Button_" + the name of its ModalButtonType. A template that is missing,
// or a button style outside the three, makes Create fail, or makes Show fail and take the window
// away, so that a window never shows without the buttons it was given. The calls between Create
// and Show return the window and keep what went wrong for Show to report.

#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio.h"
#include "platform/events.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/modal_hook.h"
#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/resources.h"
#include "platform/result.h"
#include "platform/scene.h"
#include "platform/widgets.h"
#include "ui/game_sounds.h"

enum class ModalButtonType : std::int32_t { Normal = 0, Danger = 1, Success = 2 };

// "Normal", "Danger" or "Success"; empty for a value outside the three.
std::string_view ModalButtonTypeName(ModalButtonType type);

// One button of a window: pressing it runs its action, then tells the window, which closes.
class ModalWindowButton : public ve::Component {
public:
    using ButtonPressed = ve::Event<ModalWindowButton*>;

    // Subscribes onButtonPressed of the window in place of any earlier subscriber, shows the
    // caption and binds the button's click to Click. The type only chose the template.
    template <class C>
    void Init(C* window, void (C::*onButtonPressed)(ModalWindowButton*), std::string _text,
              std::function<void()> _action, ModalButtonType _type);

    // The action first, then the window; nothing at all once the window is closing.
    void Click();

    template <class C>
    void AddButtonPressedListener(C* listener, void (C::*operation)(ModalWindowButton*)) {
        OnButtonPressed.add(listener, operation);
    }
    template <class C>
    void RemoveButtonPressedListener(C* listener, void (C::*operation)(ModalWindowButton*)) {
        OnButtonPressed.remove(listener, operation);
    }

    std::string Caption() const;

    static void describe(ve::TypeBuilder<ModalWindowButton>& t);

private:
    void showCaption(std::string caption);

    ve::Ref<ve::Text> text;
    ve::Ref<ve::Button> button;
    ButtonPressed OnButtonPressed;
    std::function<void()> action;
    bool clickBound_ = false;
};

template <class C>
void ModalWindowButton::Init(C* window, void (C::*onButtonPressed)(ModalWindowButton*), std::string _text,
                             std::function<void()> _action, ModalButtonType /*_type*/) {
    OnButtonPressed.clear();
    if (window) OnButtonPressed.add(window, onButtonPressed);
    showCaption(std::move(_text));
    action = std::move(_action);
    if (ve::Button* b = button.get(); b && !clickBound_) {
        b->addListener(this, &ModalWindowButton::Click);
        clickBound_ = true;
    }
}

// The generic window; T is the concrete window class deriving from it, so every call of the chain
// returns the concrete type.
template <class T>
class ModalWindow : public ve::Component, public ve::ui::ModalView {
public:
    static constexpr std::string_view TEMPLATES_DIR_IN_RESOURCES = "Modal Windows/";
    static constexpr std::string_view BUTTONS_PATH = "Buttons/Button_";
    static constexpr double kCloseSeconds = 1.0;

    // A new, hidden window copied from its template at the top level of the scene.
    static ve::Result<T*> Create(bool ignorable);
    static ve::Result<ModalWindowButton*> GetButtonTemplate(ModalButtonType buttonType);

    virtual bool Ignorable() const { return ignorable; }
    virtual bool Visible() const { return animator ? animator->getBool("Visible") : visibleWithoutAnimator_; }
    virtual void SetVisible(bool value);

    virtual T* SetHeader(std::string text);
    virtual T* SetBody(std::string text);
    virtual T* AddButton(std::string text, std::function<void()> action, ModalButtonType type);
    // Fails, and takes the window away unseen, when a template or a style of the calls before was
    // missing.
    virtual ve::Result<T*> Show();
    // Hides the window at once and removes it a second later; closing again changes nothing.
    virtual T* Close();
    virtual void UI_IgnorePopup();
    virtual void ButtonPressedCallback(ModalWindowButton* button);

    bool Closing() const { return closing_; }
    // What the player hears as the window opens and as it closes (nothing, when empty).
    virtual std::string_view OpenSound() const { return Veltra::sounds::kWindowOpen; }
    virtual std::string_view CloseSound() const { return Veltra::sounds::kWindowClose; }
    const std::vector<ve::Ref<ModalWindowButton>>& Buttons() const { return buttons; }

    // ---- ModalView ----
    std::string modalHeader() const override { return headerText ? headerText->text() : std::string(); }
    std::string modalBody() const override { return bodyText ? bodyText->text() : std::string(); }
    std::vector<std::string> modalButtonCaptions() const override;
    bool modalIgnorable() const override { return Ignorable(); }
    bool modalVisible() const override { return Visible(); }
    ve::Button* modalBackground() const override { return backgroundButton.get(); }

protected:
    virtual void SetIgnorable(bool value);
    virtual void OnBeforeShow();
    virtual void CheckIgnorableForClose();
    // Whether the player can leave a window without buttons by other means (an input's submit,
    // a toast's timer).
    virtual bool HasWayOutBesidesButtons() const { return false; }

    void awake() override;
    void update() override { CheckIgnorableForClose(); }

    T* Instance() const { return instance ? instance.get() : static_cast<T*>(const_cast<ModalWindow*>(this)); }
    void SetInstance(T* value) { instance = value; }

    // The component of type R on the template at "Modal Windows/" + path, or null. Found
    // templates are kept; the entries of a world that has ended read as missing and are looked
    // up again.
    template <class R>
    static R* GetModalWindowResource(const std::string& path);

    // Keeps a failure of a call of the chain for Show.
    void noteFailure(std::string message) { failures_.push_back(std::move(message)); }

    static void describeWindow(ve::TypeBuilder<T>& t);

private:
    // Registered as the operation "Close", for timers and bindings.
    void closeOperation() { Close(); }

    ve::Ref<ve::Animator> animator;
    ve::Ref<ve::Text> headerText;
    ve::Ref<ve::Text> bodyText;
    ve::Ref<ve::Button> closeButton;
    ve::Ref<ve::Button> backgroundButton;
    ve::ObjectRef buttonsRoot;
    ve::Ref<T> instance;
    std::vector<ve::Ref<ModalWindowButton>> buttons;
    bool ignorable = false;
    static inline std::map<std::string, ve::Ref<ve::Component>, std::less<>> resourcesCache;

    bool closing_ = false;
    bool visibleWithoutAnimator_ = false;
    std::vector<std::string> failures_;
};

class SimpleModalWindow : public ModalWindow<SimpleModalWindow> {
public:
    static constexpr std::string_view ClassName = "SimpleModalWindow";
    static void describe(ve::TypeBuilder<SimpleModalWindow>& t) { describeWindow(t); }
};

class InputModalWindow : public ModalWindow<InputModalWindow> {
public:
    static constexpr std::string_view ClassName = "InputModalWindow";

    InputModalWindow* SetInputField(std::function<void(std::string)> onDone, std::string initialValue,
                                    std::string placeholderValue);
    // For the template's OK control: submits whatever the field holds, empty too.
    void UI_InputFieldOKButton() { SubmitInput(); }

    static void describe(ve::TypeBuilder<InputModalWindow>& t);

protected:
    void OnBeforeShow() override;
    void update() override;
    bool HasWayOutBesidesButtons() const override { return inputField.get() != nullptr; }

private:
    // Hands the text over at most once, then closes.
    void SubmitInput();

    ve::Ref<ve::InputField> inputField;
    std::function<void(std::string)> onInputFieldDone;
};

class ToastModalWindow : public ModalWindow<ToastModalWindow> {
public:
    static constexpr std::string_view ClassName = "ToastModalWindow";
    static constexpr float kDefaultDelay = 3.0f;

    ToastModalWindow* SetDelay(float seconds) {
        Delay_ = seconds;
        return this;
    }
    ToastModalWindow* SetIcon(std::shared_ptr<ve::Sprite> picture);
    float Delay() const { return Delay_; }
    // Also closes itself Delay seconds later, when Delay is a finite number above 0.
    ve::Result<ToastModalWindow*> Show() override;
    // A toast is a notice, and slips away unheard.
    std::string_view OpenSound() const override { return Veltra::sounds::kNotice; }
    std::string_view CloseSound() const override { return {}; }

    static void describe(ve::TypeBuilder<ToastModalWindow>& t);

protected:
    bool HasWayOutBesidesButtons() const override { return closesItself(); }

private:
    bool closesItself() const { return std::isfinite(Delay_) && Delay_ > 0.0f; }

    ve::Ref<ve::Image> iconImage;
    float Delay_ = kDefaultDelay;
};

// ---- ModalWindow<T> ----

template <class T>
template <class R>
R* ModalWindow<T>::GetModalWindowResource(const std::string& path) {
    const std::string key = std::string(TEMPLATES_DIR_IN_RESOURCES) + path;
    if (auto cached = resourcesCache.find(key); cached != resourcesCache.end()) {
        if (ve::Component* found = cached->second.get()) return dynamic_cast<R*>(found);
        resourcesCache.erase(cached);
    }
    R* found = ve::resources::loadTemplateComponent<R>(key);
    if (found) resourcesCache[key] = found;
    return found;
}

template <class T>
ve::Result<ModalWindowButton*> ModalWindow<T>::GetButtonTemplate(ModalButtonType buttonType) {
    const std::string_view style = ModalButtonTypeName(buttonType);
    if (style.empty()) {
        return ve::makeError("There is no modal button style " + std::to_string(static_cast<int>(buttonType)) +
                             " (Normal, Danger and Success are)");
    }
    const std::string path = std::string(BUTTONS_PATH) + std::string(style);
    ModalWindowButton* found = GetModalWindowResource<ModalWindowButton>(path);
    if (!found) {
        return ve::makeError("No modal window button template \"" + std::string(TEMPLATES_DIR_IN_RESOURCES) + path +
                             "\"");
    }
    return found;
}

template <class T>
ve::Result<T*> ModalWindow<T>::Create(bool ignorable) {
    const std::string name(T::ClassName);
    T* original = GetModalWindowResource<T>(name);
    if (!original) {
        return ve::makeError("No modal window template \"" + std::string(TEMPLATES_DIR_IN_RESOURCES) + name + "\"");
    }
    ve::SceneObject* copy = ve::instantiate(original->object());
    copy->setName(name);
    T* window = copy->template getComponent<T>();
    window->SetIgnorable(ignorable);
    window->SetInstance(window);
    return window;
}

template <class T>
void ModalWindow<T>::awake() {
    if (ve::Button* b = backgroundButton.get()) b->addListener(this, &ModalWindow::UI_IgnorePopup);
    if (ve::Button* b = closeButton.get()) b->addListener(this, &ModalWindow::UI_IgnorePopup);
}

template <class T>
void ModalWindow<T>::SetIgnorable(bool value) {
    ignorable = value;
    if (ve::Button* b = backgroundButton.get()) b->setInteractable(value);
    if (ve::Button* b = closeButton.get()) b->object().setActive(value);
}

template <class T>
void ModalWindow<T>::SetVisible(bool value) {
    if (ve::Animator* a = animator.get()) {
        a->setBool("Visible", value);
    } else {
        visibleWithoutAnimator_ = value;
    }
}

template <class T>
T* ModalWindow<T>::SetHeader(std::string text) {
    if (ve::Text* t = headerText.get()) t->setText(std::move(text));
    return Instance();
}

template <class T>
T* ModalWindow<T>::SetBody(std::string text) {
    if (ve::Text* t = bodyText.get()) t->setText(std::move(text));
    return Instance();
}

template <class T>
T* ModalWindow<T>::AddButton(std::string text, std::function<void()> action, ModalButtonType type) {
    ve::SceneObject* root = buttonsRoot.get();
    if (!root) return Instance();
    auto original = GetButtonTemplate(type);
    if (!original) {
        noteFailure(original.error().message);
        return Instance();
    }
    ve::SceneObject* copy = ve::instantiate((*original)->object(), root);
    auto* button = copy->template getComponent<ModalWindowButton>();
    button->Init(static_cast<ModalWindow*>(this), &ModalWindow::ButtonPressedCallback, std::move(text),
                 std::move(action), type);
    buttons.emplace_back(button);
    return Instance();
}

template <class T>
void ModalWindow<T>::OnBeforeShow() {
    if (buttons.empty()) AddButton("OK", nullptr, ModalButtonType::Normal);
}

template <class T>
ve::Result<T*> ModalWindow<T>::Show() {
    OnBeforeShow();
    if (!failures_.empty()) {
        std::string why = failures_.front();
        failures_.clear();
        ve::destroy(&object());
        return ve::makeError("The modal window \"" + object().name() + "\" is not shown: " + why);
    }
    if (!ignorable && buttons.empty() && !HasWayOutBesidesButtons()) {
        ve::log::error("The modal window \"" + object().name() +
                           "\" has no button and nothing else to close it with; the player may dismiss it",
                       &object());
        SetIgnorable(true);
    }
    closing_ = false;
    SetVisible(true);
    object().setAsLastSibling();
    ve::ui::noteModalShown(object());
    ve::audio::play(OpenSound());
    return Instance();
}

template <class T>
T* ModalWindow<T>::Close() {
    SetVisible(false);
    if (!closing_) {
        closing_ = true;
        ve::ui::noteModalClosing(object());
        ve::audio::play(CloseSound());
        ve::destroy(&object(), kCloseSeconds);
    }
    return Instance();
}

template <class T>
void ModalWindow<T>::UI_IgnorePopup() {
    if (Ignorable()) Close();
}

template <class T>
void ModalWindow<T>::ButtonPressedCallback(ModalWindowButton* /*button*/) {
    Close();
}

template <class T>
void ModalWindow<T>::CheckIgnorableForClose() {
    if (!ve::input::keyDown(ve::Key::Escape)) return;
    T* self = instance.get();
    if (self && self->ignorable) self->Close();
}

template <class T>
std::vector<std::string> ModalWindow<T>::modalButtonCaptions() const {
    std::vector<std::string> captions;
    for (const auto& b : buttons) {
        if (b) captions.push_back(b->Caption());
    }
    return captions;
}

template <class T>
void ModalWindow<T>::describeWindow(ve::TypeBuilder<T>& t) {
    t.field("animator", &ModalWindow::animator)
        .field("headerText", &ModalWindow::headerText)
        .field("bodyText", &ModalWindow::bodyText)
        .field("closeButton", &ModalWindow::closeButton)
        .field("backgroundButton", &ModalWindow::backgroundButton)
        .field("buttonsRoot", &ModalWindow::buttonsRoot)
        .operation("Close", &ModalWindow::closeOperation)
        .operation("UI_IgnorePopup", &ModalWindow::UI_IgnorePopup);
}
