/*
 * Builds tweens whose callbacks blend from a start value, read once at creation, to the given end.
 * The factories go through Run, which makes the tween and adds it to the runner; those for
 * transforms use OnTransform, which also sets target and lifetime. Setters still take effect on
 * the returned tween because adding it does not advance it.
 */
#include "engine/tween/Tweens.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <utility>

#include "engine/core/Transform.h"
#include "engine/tween/TweenLifetime.h"
#include "engine/tween/TweenRunner.h"

namespace engine {
namespace {
TweenPtr Run(float duration, Tween::Apply apply) {
    auto tween = std::make_shared<Tween>(duration, std::move(apply));
    TweenRunner::Get().Add(tween);
    return tween;
}

TweenPtr OnTransform(Transform* transform, float duration, Tween::Apply apply) {
    auto tween = Run(duration, std::move(apply));
    // The callbacks hold a raw Transform pointer. Advance and Complete test this lifetime before
    // applying, so the pointer is not used once the token has expired.
    tween->SetTarget(transform).SetLifetime(TweenLifetime::Of(transform->gameObject()));
    return tween;
}
}  // namespace

TweenPtr Tweens::To(const std::function<float()>& get, std::function<void(float)> set, float end,
                    float duration) {
    const float start = get();
    return Run(duration, [start, end, set = std::move(set)](float p) { set(start + (end - start) * p); });
}

TweenPtr Tweens::Move(Transform* transform, Vector3 end, float duration) {
    const Vector3 start = transform->localPosition();
    return OnTransform(transform, duration, [transform, start, end](float p) {
        transform->SetLocalPosition(Vector3::Lerp(start, end, p));
    });
}

TweenPtr Tweens::AnchorPos(Transform* transform, Vector2 end, float duration) {
    const Vector2 start = transform->anchoredPosition();
    return OnTransform(transform, duration, [transform, start, end](float p) {
        transform->SetAnchoredPosition(Vector2::Lerp(start, end, p));
    });
}

TweenPtr Tweens::Scale(Transform* transform, Vector3 end, float duration) {
    const Vector3 start = transform->localScale();
    return OnTransform(transform, duration, [transform, start, end](float p) {
        transform->SetLocalScale(Vector3::Lerp(start, end, p));
    });
}

TweenPtr Tweens::RotateZ(Transform* transform, float endDegrees, float duration) {
    const float start = transform->localEulerZ();
    return OnTransform(transform, duration, [transform, start, endDegrees](float p) {
        // The angle is not wrapped to the nearest turn: a start of 350 and an end of 10 pass
        // through 180 halfway.
        transform->SetLocalEulerZ(start + (endDegrees - start) * p);
    });
}

TweenPtr Tweens::ShakeRotationZ(Transform* transform, float duration, float strength, int vibrato) {
    const float rest = transform->localEulerZ();
    // A whole number of swings: vibrato 10 over 0.5 seconds gives 5, while 10 over 0.02 rounds to
    // 0 and is raised to 1 so that it still moves.
    const float swings = std::max(1.0f, std::round(static_cast<float>(vibrato) * duration));
    return OnTransform(transform, duration, [transform, rest, strength, swings](float p) {
        // The sine is 0 at p = 0 and the fading factor is 0 at p = 1, so both ends rest. With 5
        // swings and strength 10, p = 0.05 is a crest: 10 * 0.95 = 9.5 degrees.
        const float offset = strength * (1 - p) * std::sin(2 * std::numbers::pi_v<float> * swings * p);
        transform->SetLocalEulerZ(rest + offset);
    });
}

}  // namespace engine
