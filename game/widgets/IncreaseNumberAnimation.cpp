#include "game/widgets/IncreaseNumberAnimation.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Time.h"
#include "engine/ui/Text.h"

namespace game {

void IncreaseNumberAnimation::Show(float value) {
    if (number) number->SetText(std::to_string(std::lround(value)));
}

void IncreaseNumberAnimation::Skip() {
    started = false;
    // A later start counts again from zero rather than from where the skip cut in.
    currentSize = 0;
    Show(increaseBy);
}

void IncreaseNumberAnimation::Update() {
    if (!started) return;
    if (currentSize < 1) {
        currentSize += engine::Time::deltaTime() * speed;
        Show(increaseBy * std::clamp(currentSize, 0.0f, 1.0f));
        return;
    }
    EndScore.Invoke();
    currentSize = 0;
    started = false;
}

}  // namespace game
