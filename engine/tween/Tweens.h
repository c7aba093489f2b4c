#pragma once
// Ready-made tweens of values and transforms, each added to the TweenRunner and returned so that
// its ease, loops, time and completion can be chained: Tweens::Scale(t, {1.2f, 1.2f, 1}, 1)
// ->SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo). The start value is the value when the
// tween is made. Transform tweens target the transform and stop when its object is destroyed.
#include <functional>

#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

namespace engine {

class Transform;

class Tweens {
  public:
    // A float from get() to end; set receives each step.
    static TweenPtr To(const std::function<float()>& get, std::function<void(float)> set, float end,
                       float duration);
    // Local position.
    static TweenPtr Move(Transform* transform, Vector3 end, float duration);
    static TweenPtr AnchorPos(Transform* transform, Vector2 end, float duration);
    static TweenPtr Scale(Transform* transform, Vector3 end, float duration);
    // Rotation about z to an absolute angle in degrees, the short or the long way as the numbers
    // say (from 0 to -360 turns once round).
    static TweenPtr RotateZ(Transform* transform, float endDegrees, float duration);
    // Swings the z rotation round its current value with `strength` degrees, fading out, and
    // lands back on it.
    static TweenPtr ShakeRotationZ(Transform* transform, float duration, float strength, int vibrato = 10);
    // Fade of a component's public `alpha` (a CanvasGroup), bound to the component's lifetime.
    template <class Group>
    static TweenPtr Fade(Group* group, float end, float duration) {
        auto tween =
            To([group] { return group->alpha; }, [group](float a) { group->alpha = a; }, end, duration);
        tween->SetTarget(group).SetLifetime(group->lifetimeToken());
        return tween;
    }
};

}  // namespace engine
