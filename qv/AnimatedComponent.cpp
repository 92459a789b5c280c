/*
 * Feeds an animation from two sources, the display's refresh callback and a slower timer, with
 * displayRefreshed noting when it last ran so that fallbackTick can tell whether refreshes have
 * stopped.
 */
#include "AnimatedComponent.h"

namespace qv
{
    AnimatedComponent::AnimatedComponent()
        : tick ([this] { fallbackTick(); }),
          vblank (this, [this] { displayRefreshed (now()); })
    {
        restartFallbackTick();
    }

    AnimatedComponent::~AnimatedComponent() = default;

    void AnimatedComponent::animate (double)
    {
        repaint();
    }

    void AnimatedComponent::catchUp (double dt)
    {
        animate (dt);
    }

    float AnimatedComponent::getEffectiveScale() const noexcept
    {
        return scale > 0.0f ? scale : (float) getHeight() / 48.0f;
    }

    bool AnimatedComponent::isShowingOnScreen()
    {
        const auto t = now();
        // The negative start value makes the first call ask at once.
        if (showingCheckedAt < 0.0 || t - showingCheckedAt >= 0.25)
        {
            showing = isShowing();
            showingCheckedAt = t;
        }
        return showing;
    }

    void AnimatedComponent::displayRefreshed (double timeStamp)
    {
        // The first refresh has no predecessor and counts as 1/60 s. Later steps are held between
        // 0 and 0.1 s, so after a 3 s pause the animation moves on by 0.1 s, not 3.
        const auto dt = lastVBlank <= 0.0 ? 1.0 / 60.0 : juce::jlimit (0.0, 0.1, timeStamp - lastVBlank);
        lastVBlank = timeStamp;
        lastFrameTime = now();
        animate (dt);
    }

    void AnimatedComponent::fallbackTick()
    {
        if (now() - lastFrameTime > 0.2)
            catchUp (1.0 / 30.0);
    }
}
