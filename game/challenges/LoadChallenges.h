#pragma once
// The challenge catalogue of the home screen: turns the title data's "DesafiosDisponibles" into list
// buttons (available ones first, then the cooling ones, each group by Priority), binds the first
// four shown challenges to the main-menu icons, fills the detail pop-up and the selected-challenge
// settings when a challenge is opened, and runs its play and call-to-action steps. Cooldowns and
// flags live in the player's internal data, compared on the challenge clock (ChallengeClock).
//
// Internal-data keys per challenge: Id + "CD" (cooldown end, Unix seconds), Id (played in this
// cooldown, "1"/"0"), Id + "CDButton" (call-to-action reward taken, "1"/"0").
//
// The play and call-to-action steps hand their writes to the player data service and the shared
// clock, not to this component, so they complete when the play action leaves for the quiz scene.
// A call to action that is a video (esLinkWeb not "si") plays through `playVideo`; without one
// the button is shown, stays unusable and the fact is logged.
#include <string>
#include <vector>

#include "engine/core/ActionList.h"
#include "engine/core/Component.h"
#include "engine/core/DateTime.h"
#include "engine/core/Event.h"
#include "engine/core/Prefab.h"
#include "engine/net/Backoff.h"
#include "game/core/Challenges.h"

namespace engine {
class Button;
class GameObject;
class Transform;
}  // namespace engine

namespace game {

class ChallengeButton;
class ChallengeMainMenuIcons;
class ChallengeMenu;
class PlayVideoAd;
struct ChallengeInformation;

class LoadChallenges : public engine::Component {
  public:
    static constexpr int kIconSlots = 4;

    std::vector<Challenges> challenges;
    std::vector<ChallengeButton*> currChallenges;
    std::vector<ChallengeButton*> challengesCD;
    engine::DateTime currentTime;
    // Builds one list button (an object with a ChallengeButton) under the container.
    engine::Prefab challengeButton;
    engine::Transform* container = nullptr;
    std::vector<ChallengeMainMenuIcons*> icons, iconsTutorial;
    ChallengeMenu* challengeScreen = nullptr;
    // The challenges' settings object when not set.
    ChallengeInformation* infoChallenge = nullptr;
    engine::GameObject* notifification = nullptr;
    // Plays the video calls to action; optional.
    PlayVideoAd* playVideo = nullptr;
    // Run after a challenge is started; the layout leads them into the quiz.
    engine::ActionList<> play;

    void Awake() override;
    void Start() override;

    void GetCurrentTime();
    void LoadChallenge();
    // The OnRefreshUI handler: the list is built anew when the next challenge clock arrives; the old
    // buttons stay shown until then, so that no challenge vanishes while the clock is on its way.
    void ReloadChallenges();
    void GetCooldowns(bool canLoad);
    void SetChallenge(const Challenges& challenge, engine::Button* button, bool coolDown);
    void DownloadImageIcon(const std::string& MediaUrl, int index);
    void AddChallengeKey(const std::string& id);
    void AddCooldown(const std::string& id, int time);
    void AddTicket(const std::string& leaderboardname);
    void UpdateInternalValue(const std::string& id, const std::string& time, std::function<void()> OnSuccess);
    [[nodiscard]] std::string CoolDowns(const std::string& id) const;
    [[nodiscard]] static double ConvertToUnixTimestamp(const engine::DateTime& date);

  private:
    void DropStaleButtons();
    std::vector<engine::GameObject*> stale_;  // the last build's buttons, until the next build
    void OpenChallenge(const Challenges& challenge, bool coolDown);
    void PlayChallenge(const Challenges& challenge);
    void WebAction(const Challenges& challenge);
    void VideoAction(const Challenges& challenge);
    void ShowMarker();
    [[nodiscard]] ChallengeInformation& Info() const;
    std::vector<std::unique_ptr<engine::Backoff>> iconRetry_;
    engine::ScopedConnection onRefresh_;
};

}  // namespace game
