#include "ui/small_components.h"

#include <cmath>
#include <limits>

#include "platform/log.h"
#include "platform/system.h"
#include "platform/time.h"

void ButtonSounds::PlayeButtonClickSound() {
    if (ve::AudioSource* source = getComponent<ve::AudioSource>()) source->play();
}

void ButtonSounds::describe(ve::TypeBuilder<ButtonSounds>& t) {
    t.operation("PlayeButtonClickSound", &ButtonSounds::PlayeButtonClickSound);
}

void showFPS::update() {
    deltaTime += (static_cast<float>(ve::time::deltaTime()) - deltaTime) * kWeight;
    ve::Text* text = fpsText.get();
    if (!text || !(deltaTime > 0.0f)) return;
    // The average creeps up on a steady frame time from below and stops a rounding step short, so
    // a plain ceiling would show 61 at a steady 60 frames a second; excess below the tolerance is
    // rounding, not a frame.
    const double fps = std::ceil((1.0 - kRoundingTolerance) / static_cast<double>(deltaTime));
    if (!(fps <= static_cast<double>(std::numeric_limits<int>::max()))) return;
    text->setText(std::to_string(static_cast<int>(fps)));
}

void showFPS::describe(ve::TypeBuilder<showFPS>& t) {
    t.field("fpsText", &showFPS::fpsText).field("deltaTime", &showFPS::deltaTime);
}

void ExtraButtonFuncs::OpenLink(std::string link) {
    if (auto opened = ve::system::openUrl(link); !opened) {
        ve::log::warning("The link \"" + link + "\" was not opened: " + opened.error().message, &object());
    }
}

void ExtraButtonFuncs::describe(ve::TypeBuilder<ExtraButtonFuncs>& t) {
    t.operation("OpenLink", &ExtraButtonFuncs::OpenLink);
}

void TestButtonScript::ShowHideToggle(ve::SceneObject* obj) {
    if (obj) obj->setActive(!obj->activeSelf());
}

void TestButtonScript::describe(ve::TypeBuilder<TestButtonScript>& t) {
    t.operation("ShowHideToggle", &TestButtonScript::ShowHideToggle);
}
