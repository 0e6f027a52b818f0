#pragma once
// Fades a control can ask for: the fade-in dims an image to half opacity at once; the fade-out
// does nothing. CanvesAnimator only carries the settings of a canvas fade.

#include <cstdint>

#include "platform/curve.h"
#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/widgets.h"

class FadeAnimations : public ve::Component {
public:
    static constexpr float kFadedAlpha = 0.5f;

    void FadeInAnimation(ve::Graphic* im);
    void FadeOutAnimation(ve::Graphic* canvesGroup);

    static void describe(ve::TypeBuilder<FadeAnimations>& t);

private:
    // Bindings hand over the object; the image on it is meant.
    void FadeInAnimationOn(ve::SceneObject* im);
    void FadeOutAnimationOn(ve::SceneObject* canvesGroup);
};

class CanvesAnimator : public ve::Component {
public:
    enum class Direction : std::int32_t { FadeIn = 0, FadeOut = 1 };

    const ve::AnimationCurve& AnimationCurve() const { return animationCurve; }
    float FadingSpeed() const { return fadingSpeed; }

    static void describe(ve::TypeBuilder<CanvesAnimator>& t);

private:
    ve::AnimationCurve animationCurve;
    float fadingSpeed = 5.0f;
};
