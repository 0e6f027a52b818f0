// The front end's input: SDL events become key changes, presses, focus and typing for the world.
#include "desktop/frontend.h"

#include <algorithm>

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
        case SDL_MOUSEMOTION:
            pointer_ = {static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)};
            if (dragged_) dragTo(pointer_);
            return;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (event.button.button != SDL_BUTTON_LEFT) return;
            pointer_ = {static_cast<float>(event.button.x), static_cast<float>(event.button.y)};
            if (adCard_.visible()) {
                dragged_.reset();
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
// A press on a slider instead takes hold of it: its value follows the pointer until the release.
void Frontend::pointerDown(Vec2 at) {
    const UiTarget* hit = targetAt(ui_, at);
    held_ = hit ? hit->button : ve::Ref<ve::Button>();
    heldField_ = hit ? hit->field : ve::Ref<ve::InputField>();
    dragged_ = hit ? hit->slider : ve::Ref<ve::Slider>();
    if (dragged_) {
        slid_.reset();
        dragTo(at);
        // Its button takes the press as a button would, so the keys go on from the slider.
        if (dragged_) pressButton(held_);
    }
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
    if (dragged_) {
        dragTo(at);
        dragged_.reset();
        held_.reset();
        return;
    }
    const UiTarget* hit = targetAt(ui_, at);
    const ve::Ref<ve::Button> pressed = held_;
    const ve::Ref<ve::InputField> field = heldField_;
    held_.reset();
    heldField_.reset();
    if (!hit) return;
    if (pressed && hit->button.get() == pressed.get()) {
        pressButton(pressed);
    } else if (field && hit->field.get() == field.get()) {
        if (recorder_) recorder_->focus(*field.get());
        world_.queueInput([field] {
            if (ve::InputField* f = field.get()) f->focus();
        });
    }
}

void Frontend::pressButton(const ve::Ref<ve::Button>& pressed) {
    if (!pressed) return;
    if (recorder_) recorder_->press(*pressed.get());
    world_.queueInput([pressed] {
        if (ve::Button* button = pressed.get()) button->press();
    });
}

// The track runs from the slider's minimum at its left edge to its maximum at its right edge.
// The hold is let go when the slider no longer takes presses where it stands: hidden, made not
// interactable, or covered by a window (the ad's card covers everything).
void Frontend::dragTo(Vec2 at) {
    ve::Slider* slider = dragged_.get();
    const auto shown = std::find_if(ui_.targets.begin(), ui_.targets.end(),
                                    [slider](const UiTarget& t) { return slider && t.slider.get() == slider; });
    const UiTarget* top = shown == ui_.targets.end() ? nullptr : targetAt(ui_, shown->track.center());
    if (adCard_.visible() || !top || top->slider.get() != slider) {
        dragged_.reset();
        held_.reset();
        return;
    }
    const ve::UiRect& track = top->track;
    if (!(track.width > 0.0f)) return;
    const float along = std::clamp((at.x - track.x) / track.width, 0.0f, 1.0f);
    slide_ = Slide{dragged_, slider->minValue() + along * (slider->maxValue() - slider->minValue())};
}

void Frontend::finishEvents() {
    if (!slide_) return;
    const Slide slide = *slide_;
    slide_.reset();
    ve::Slider* slider = slide.slider.get();
    if (!slider || (slid_ && slid_->slider.get() == slider && slid_->value == slide.value)) return;
    slid_ = slide;
    if (recorder_) recorder_->slide(*slider, slide.value);
    world_.queueInput([target = slide.slider, value = slide.value] {
        if (ve::Slider* s = target.get()) s->setValue(value);
    });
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
