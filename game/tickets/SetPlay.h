#pragma once
// The play-entry widget of the main game: five ticket slots, the play button (shown from five
// tickets on), the flight of newly earned tickets into their slots, and the main game's texts from
// the title data ("InfoTrivolta"), filled as soon as the title data is there.
//
// The staged ticket reward (ticketAmount) is process-wide: a reward earned in a quiz is animated by
// the next widget that shows the balance, then cleared. A reward larger than the balance stays
// staged and nothing is shown.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Prefab.h"
#include "engine/core/ProcessState.h"

namespace engine {
class GameObject;
class Text;
class Transform;
}  // namespace engine

namespace game {

class OpenHowToPlay;

class SetPlay : public engine::Component {
  public:
    static inline int ticketAmount = 0;

    engine::GameObject* playButton = nullptr;
    std::vector<engine::GameObject*> tickets;
    // Builds one flying ticket (an object with a FlyingAsset) under the given parent.
    engine::Prefab flyingTicket;
    engine::Transform* flyingTicketPos = nullptr;
    engine::Text* playDesc = nullptr;
    engine::Text* infoText = nullptr;
    OpenHowToPlay* howToPlay = nullptr;
    int realTicketAmount = 0;
    bool balanceReceived = false;
    bool completed = false;

    static void SetTickets(int amount) { ticketAmount = amount; }
    // Asks for the "TK" balance and sets the slots when it arrives.
    void GetAmountTickets();
    // The slots for a balance (the reply of GetAmountTickets).
    void OnBalance(int balance);
    // Fills the texts from the cached title data; asks for the title data when there is none.
    void GetTrivoltaTitleData();

    void Awake() override;
    // Asks for the balance on the first frame as well, so that the slots never wait for the reset
    // schedule (which refreshes them again).
    void Start() override { GetAmountTickets(); }
    void Update() override;

    void OnDestroy() override;

  private:
    void Animate();
    engine::ScopedConnection inventory_;
    void SetShown(engine::GameObject* object, bool shown);
    bool textsFilled_ = false;
    bool refreshAsked_ = false;
    // Beside the value, so that whatever sets it also links its reset (a registration in SetPlay.cpp
    // is dropped with that file by a binary that only stages rewards).
    static inline const bool ticketAmountReset_ = engine::ProcessState::OnReset([] { ticketAmount = 0; });
};

}  // namespace game
