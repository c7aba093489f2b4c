#pragma once
// Counts the questions of a game ("3/10") and raises sessionEnded once, on the call after the
// last question, showing "10/10" from then on.
#include "engine/core/ActionList.h"
#include "engine/core/Component.h"

namespace engine {
class Text;
}

namespace game {

struct ChallengeInformation;

class QuestionCounter : public engine::Component {
  public:
    int questionAsked = 0;
    bool ended = false;
    engine::Text* counter = nullptr;
    engine::ActionList<> sessionEnded;
    ChallengeInformation* levelInfo = nullptr;

    void UpdateCounter();
};

}  // namespace game
