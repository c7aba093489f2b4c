/*
 * Maps an elapsed fraction to eased progress that starts at 0 and ends at 1 on every curve.
 */
#include "engine/tween/Ease.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

float Evaluate(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InOutQuad:
            if (t < 0.5f) return 2 * t * t;
            // At t = 0.75 the bracket is 0.5, which gives 1 - 0.125 = 0.875.
            return 1 - (-2 * t + 2) * (-2 * t + 2) / 2;
        case Ease::InOutSine:
            return -(std::cos(std::numbers::pi_v<float> * t) - 1) / 2;
    }
    return t;
}

}  // namespace engine
