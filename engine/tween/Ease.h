#pragma once
// Easing curves of the tweens and how a tween repeats.
namespace engine {

enum class Ease { Linear, InOutQuad, InOutSine };

// Restart: every loop runs from the start value again. Yoyo: every other loop runs backwards.
enum class LoopType { Restart, Yoyo };

// The eased value of the elapsed fraction t (clamped to 0..1). InOutQuad is 2t² below one half
// and 1 − (−2t + 2)² / 2 from there on; InOutSine is −(cos(πt) − 1) / 2.
[[nodiscard]] float Evaluate(Ease ease, float t);

}  // namespace engine
