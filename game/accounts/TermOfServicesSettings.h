#pragma once
// The terms of service in the settings: fetched from the title data ("Terms", its last record) when
// created, shown in the TyC pop-up on OpenWindow. Failed fetches repeat with the shared back-off.
#include "engine/core/Component.h"
#include "engine/net/Backoff.h"

namespace engine {
class Text;
}

namespace game {

class TermOfServicesSettings : public engine::Component {
  public:
    engine::Text* termsFullText = nullptr;

    void Start() override { FetchTerms(); }
    void OpenWindow();

  private:
    void FetchTerms();
    void RaiseText();
    engine::Backoff backoff_;
};

}  // namespace game
