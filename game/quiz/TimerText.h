#pragma once
// The question timer's display: "mm:ss" from a minute on (hours dropped), whole seconds below a
// minute (to the nearest, so 59.6 shows "60"), and nothing once the time is up.
#include <string>

namespace game {

class TimerText {
  public:
    [[nodiscard]] static std::string Format(float secondsLeft);
};

}  // namespace game
