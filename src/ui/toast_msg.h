#pragma once
// A short text that fades in, stays and fades out; it shows "Hello" for 2 seconds when it first
// becomes active. The fades draw the text in black; its own colour comes back once it is hidden.

#include <string>

#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/routine.h"
#include "platform/widgets.h"

class ToastMsg : public ve::Component {
public:
    static constexpr float kFadeSeconds = 0.5f;

    static void describe(ve::TypeBuilder<ToastMsg>& t);

protected:
    void start() override;

private:
    void showToast(std::string text, int duration);
    ve::Routine showToastCOR(std::string text, int duration);
    ve::Routine fadeInAndOut(ve::Ref<ve::Text> targetText, bool fadeIn, float duration);

    ve::Ref<ve::Text> txt;
};
