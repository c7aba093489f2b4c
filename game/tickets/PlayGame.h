#pragma once
// Starts a main game: asks the back end to take the entry fee ("JugarTrivolta"); on a true reply it
// logs the entry events, makes the main game's settings the current ones and runs playEvent (the
// layout leads it into the quiz). A false reply changes nothing. A failed call is repeated with the
// shared back-off. Presses while a request is under way are ignored, so a double tap never pays
// twice.
#include <memory>

#include "engine/core/ActionList.h"
#include "engine/core/Component.h"

namespace engine {
class Backoff;
}

namespace game {

struct ChallengeInformation;

class PlayGame : public engine::Component {
  public:
    PlayGame();
    ~PlayGame() override;

    static constexpr int kEntryFee = 5;

    // The settings made current on entry; the main game's "Trivolta" object when not set.
    ChallengeInformation* settings = nullptr;
    engine::ActionList<> playEvent;

    void PlayTrivolta();
    [[nodiscard]] bool requestInFlight() const { return inFlight_; }

  private:
    void Request();
    void OnReply(bool spent);
    static void ReportChallengeStart();
    std::unique_ptr<engine::Backoff> retry_;
    bool inFlight_ = false;
};

}  // namespace game
