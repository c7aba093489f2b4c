#pragma once
// The settings of the game about to be played, process-wide: the play action that filled a
// settings object makes it current (the main game's "Trivolta" object, or the challenges' one),
// and the quiz scene reads it. Before any play action it is the main game's object.
namespace game {

struct ChallengeInformation;

class CurrentSettings {
  public:
    [[nodiscard]] static ChallengeInformation* Get();
    static void Set(ChallengeInformation* settings);
};

}  // namespace game
