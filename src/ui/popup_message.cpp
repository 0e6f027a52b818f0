#include "ui/popup_message.h"

#include "platform/time.h"
#include "platform/widgets.h"

namespace {

// The first component of type W on the panel's children and their descendants (the panel itself
// not included), inactive ones too.
template <class W>
W* firstAmongChildren(const ve::SceneObject& panel) {
    for (const ve::SceneObject* child : panel.children()) {
        if (W* found = child->getComponentInChildren<W>(true)) return found;
    }
    return nullptr;
}

}  // namespace

void PopupMessage::Open(std::string inventoryStuffName, std::string message) {
    ve::SceneObject* panel = ui.get();
    if (!panel) return;
    panel->setActive(!panel->activeSelf());
    if (!panel->activeSelf()) {
        resumeTime();
        return;
    }
    if (!inventoryStuffName.empty()) {
        // Which picture an item name stands for is not decided yet; the image is only found.
        (void)firstAmongChildren<ve::RawImage>(*panel);
    }
    if (!message.empty()) {
        if (ve::Text* text = firstAmongChildren<ve::Text>(*panel)) text->setText(std::move(message));
    }
    pauseTime();
}

void PopupMessage::Close() {
    ve::SceneObject* panel = ui.get();
    if (!panel) return;
    panel->setActive(!panel->activeSelf());
    if (!panel->activeSelf()) resumeTime();
}

void PopupMessage::onDestroy() { resumeTime(); }

void PopupMessage::pauseTime() {
    if (!paused_) {
        timeScaleAtOpen_ = ve::time::timeScale();
        paused_ = true;
    }
    ve::time::setTimeScale(0.0);
}

void PopupMessage::resumeTime() {
    if (!paused_) return;
    paused_ = false;
    ve::time::setTimeScale(timeScaleAtOpen_);
}

void PopupMessage::describe(ve::TypeBuilder<PopupMessage>& t) {
    t.field("ui", &PopupMessage::ui).operation("Open", &PopupMessage::Open).operation("Close", &PopupMessage::Close);
}
