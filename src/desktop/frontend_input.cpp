// The front end's input: SDL events become key changes, presses, focus and typing for the world.
#include "desktop/frontend.h"

#include "desktop/keys.h"
#include "desktop/recorder.h"
#include "engine/runner/runner.h"

namespace veltra_desktop {

namespace {

using ve::Vec2;

}  // namespace

void Frontend::handleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const bool typing = focusedField(world_.roots()) != nullptr;
            if (typing && event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_BACKSPACE) {
                eraseCharacter();  // repeats too: holding it erases on
                return;
            }
            // A held key is one change, however long the system repeats it.
            if (event.key.repeat) return;
            const auto key = keyFromSdl(event.key.keysym.sym);
            if (!key) return;
            // Letters typed into a field are text, not driving.
            if (typing && *key != ve::Key::Return && *key != ve::Key::Escape) return;
            world_.keyEvent(*key, event.type == SDL_KEYDOWN);
            if (recorder_) recorder_->key(*key, event.type == SDL_KEYDOWN);
            return;
        }
        case SDL_TEXTINPUT: typeText(event.text.text); return;
        case SDL_MOUSEMOTION: pointer_ = {static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)}; return;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (event.button.button != SDL_BUTTON_LEFT) return;
            pointer_ = {static_cast<float>(event.button.x), static_cast<float>(event.button.y)};
            if (adCard_.visible()) {
                // The ad covers the screen: nothing under it can be pressed.
                int width = 0;
                int height = 0;
                SDL_GetRendererOutputSize(renderer_, &width, &height);
                if (event.type == SDL_MOUSEBUTTONDOWN && adCard_.click(pointer_, width, height)) mustRedraw_ = true;
                return;
            }
            if (event.type == SDL_MOUSEBUTTONDOWN) {
                pointerDown(pointer_);
            } else {
                pointerUp(pointer_);
            }
            return;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_MINIMIZED) setPaused(true);
            if (event.window.event == SDL_WINDOWEVENT_RESTORED) setPaused(false);
            if (event.window.event == SDL_WINDOWEVENT_LEAVE) pointer_ = {-1.0f, -1.0f};
            // What the window showed may be gone (uncovered, resized): draw it whole again.
            if (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                mustRedraw_ = true;
            }
            return;
        default: return;
    }
}

// A click is a press and a release on the same button, as on any desktop; sliding off cancels it.
void Frontend::pointerDown(Vec2 at) {
    const UiTarget* hit = targetAt(ui_, at);
    held_ = hit ? hit->button : ve::Ref<ve::Button>();
    heldField_ = hit ? hit->field : ve::Ref<ve::InputField>();
    // Pressing anywhere but the focused field ends its edit.
    ve::InputField* focused = focusedField(world_.roots());
    if (focused && focused != heldField_.get()) {
        if (recorder_) recorder_->blur(*focused);
        world_.queueInput([field = ve::Ref<ve::InputField>(focused)] {
            if (ve::InputField* f = field.get()) f->blur();
        });
    }
}

void Frontend::pointerUp(Vec2 at) {
    const UiTarget* hit = targetAt(ui_, at);
    const ve::Ref<ve::Button> pressed = held_;
    const ve::Ref<ve::InputField> field = heldField_;
    held_.reset();
    heldField_.reset();
    if (!hit) return;
    if (pressed && hit->button.get() == pressed.get()) {
        if (recorder_) recorder_->press(*pressed.get());
        world_.queueInput([pressed] {
            if (ve::Button* button = pressed.get()) button->press();
        });
    } else if (field && hit->field.get() == field.get()) {
        if (recorder_) recorder_->focus(*field.get());
        world_.queueInput([field] {
            if (ve::InputField* f = field.get()) f->focus();
        });
    }
}

// The same edits as the runner's recorded input, so a replay types what the player typed.
void Frontend::typeText(std::string typed) {
    if (recorder_) recorder_->text(typed);
    world_.queueInput([this, typed = std::move(typed)] {
        if (ve::InputField* field = ve::runner::focusedField(world_)) field->setText(field->text() + typed);
    });
}

void Frontend::eraseCharacter() {
    if (recorder_) recorder_->erase();
    world_.queueInput([this] {
        ve::InputField* field = ve::runner::focusedField(world_);
        if (!field || field->text().empty()) return;
        std::string text = field->text();
        ve::runner::eraseLastCharacter(text);
        field->setText(std::move(text));
    });
}

void Frontend::setPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    world_.setApplicationPaused(paused);
    if (recorder_) recorder_->command(paused ? "input pause on" : "input pause off");
}

}  // namespace veltra_desktop
