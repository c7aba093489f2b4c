#pragma once
// The periodic ticket reset of the main game. On creation it reads the "Trivolta" entry of the
// reset schedule ("ResetTime", fetched fresh) and the player's reset status ("CanReset" of the
// internal data, a moment in Unix milliseconds); every frame it compares them with the local
// clock and asks the back end for the reset ("ResetTickets") once per run when the moment has
// come. While the weekly moment has passed without a status, it asks for the status again, one
// request at a time. Every failed call is repeated with the shared back-off.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/DateTime.h"

namespace engine {
class Backoff;
}

namespace game {

class ResetTicketsTime;
class SetPlay;

class Reset : public engine::Component {
  public:
    Reset();
    ~Reset() override;

    int dia = 0, hora = 0, min = 0, seg = 0, daysTilReset = 0;
    bool loadedCorrectly = false;
    bool canReset = false;
    engine::DateTime dateTimeOffsetStatus;  // UTC
    bool stop = false;
    ResetTicketsTime* resetTicketsTimer = nullptr;
    SetPlay* play = nullptr;

    void CheckHour();
    void GetResetTicketsInfo();
    void ResetTickets();
    [[nodiscard]] bool statusRequestInFlight() const { return statusInFlight_; }

    void Start() override { CheckHour(); }
    void Update() override;

  private:
    void RefreshPlay();
    std::unique_ptr<engine::Backoff> titleRetry_, statusRetry_, resetRetry_;
    bool statusInFlight_ = false;
};

}  // namespace game
