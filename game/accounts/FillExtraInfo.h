#pragma once
// The extra-information window of the claim screen: the text of the title data's "AcercaDe" (its
// last record), shown in the AboutUs pop-up on OpenWindow.
#include "engine/core/Component.h"
#include "engine/net/Backoff.h"

namespace engine {
class Text;
}

namespace game {

class FillExtraInfo : public engine::Component {
  public:
    engine::Text* text = nullptr;

    void Start() override { Fetch(); }
    void OpenWindow();

  private:
    void Fetch();
    void Raise();
    engine::Backoff backoff_;
};

}  // namespace game
