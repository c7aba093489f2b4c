#pragma once
// The terms check before the game: a player whose internal data "Terms" is not exactly "1" gets the
// current terms text (the last "Terms" record of a fresh title-data fetch) and noTermsAccepted, even
// when no text was found; accepting stores the acceptance on the back end and raises startEvent.
#include "engine/core/ActionList.h"
#include "engine/core/Component.h"
#include "engine/net/Backoff.h"

namespace engine {
class Text;
}

namespace game {

class TermOfServicesPopUp : public engine::Component {
  public:
    engine::Text* termsFullText = nullptr;
    engine::ActionList<> startEvent;
    engine::ActionList<> noTermsAccepted;

    void RunTerms();
    // Bound to the accept control.
    void TermAccepted();

  private:
    void ShowTerms();
    engine::Backoff internalBackoff_, titleBackoff_, acceptBackoff_;
};

}  // namespace game
