/*
 * Sets a graphic's alpha to a fixed 0.5 in one step, with no timing. The operations bound by name
 * take a scene object, look up its Graphic and hand that to the methods that do the work.
 */
#include "ui/fade_animations.h"

void FadeAnimations::FadeInAnimation(ve::Graphic* im) {
    if (im) im->setAlpha(kFadedAlpha);
}

void FadeAnimations::FadeOutAnimation(ve::Graphic* /*canvesGroup*/) {}

void FadeAnimations::FadeInAnimationOn(ve::SceneObject* im) {
    // An object with no Graphic passes null on, which FadeInAnimation ignores.
    if (im) FadeInAnimation(im->getComponent<ve::Graphic>());
}

void FadeAnimations::FadeOutAnimationOn(ve::SceneObject* canvesGroup) {
    if (canvesGroup) FadeOutAnimation(canvesGroup->getComponent<ve::Graphic>());
}

void FadeAnimations::describe(ve::TypeBuilder<FadeAnimations>& t) {
    t.operation("FadeInAnimation", &FadeAnimations::FadeInAnimationOn)
        .operation("FadeOutAnimation", &FadeAnimations::FadeOutAnimationOn);
}

void CanvesAnimator::describe(ve::TypeBuilder<CanvesAnimator>& t) {
    t.field("animationCurve", &CanvesAnimator::animationCurve).field("fadingSpeed", &CanvesAnimator::fadingSpeed);
}
