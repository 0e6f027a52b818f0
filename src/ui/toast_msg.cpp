/*
 * Plays a toast as one coroutine that waits for a nested fade-in, counts the hold time in frame
 * deltas, then waits for a fade-out. Both fades overwrite the colour of the same text object, so
 * that colour is saved first and put back only after the text is hidden.
 */
#include "ui/toast_msg.h"

#include <algorithm>

#include "platform/time.h"

void ToastMsg::start() { showToast("Hello", 2); }

void ToastMsg::showToast(std::string text, int duration) { startRoutine(showToastCOR(std::move(text), duration)); }

ve::Routine ToastMsg::showToastCOR(std::string text, int duration) {
    ve::Text* shown = txt.get();
    if (!shown) co_return;
    const ve::Color saved = shown->color();
    shown->setText(std::move(text));
    shown->setEnabled(true);
    co_await ve::waitFor(startRoutine(fadeInAndOut(txt, true, kFadeSeconds)));
    float counter = 0.0f;
    while (counter < static_cast<float>(duration)) {
        counter += static_cast<float>(ve::time::deltaTime());
        co_await ve::nextFrame();
    }
    co_await ve::waitFor(startRoutine(fadeInAndOut(txt, false, kFadeSeconds)));
    // Looked up again because the text may have been removed while this coroutine was suspended.
    if (ve::Text* still = txt.get()) {
        still->setEnabled(false);
        still->setColor(saved);
    }
}

ve::Routine ToastMsg::fadeInAndOut(ve::Ref<ve::Text> targetText, bool fadeIn, float duration) {
    const float from = fadeIn ? 0.0f : 1.0f;
    const float to = fadeIn ? 1.0f : 0.0f;
    float counter = 0.0f;
    while (counter < duration) {
        counter += static_cast<float>(ve::time::deltaTime());
        // The last step can overshoot: 0.52 of 0.5 seconds gives 1.04, clamped so the fade ends
        // exactly on its target alpha.
        const float t = std::clamp(counter / duration, 0.0f, 1.0f);
        ve::Text* text = targetText.get();
        if (!text) co_return;
        text->setColor(ve::Color{0.0f, 0.0f, 0.0f, from + t * (to - from)});
        co_await ve::nextFrame();
    }
}

void ToastMsg::describe(ve::TypeBuilder<ToastMsg>& t) {
    t.field("txt", &ToastMsg::txt).operation("showToast", &ToastMsg::showToast);
}
