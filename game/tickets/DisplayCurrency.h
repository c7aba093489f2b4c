#pragma once
// The ticket counter label: shows the "TK" balance on its first frame and again on every
// interface refresh (GameEvents::OnRefreshUI), and follows every inventory the player data service
// receives (whoever asked for it).
#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace engine {
class Text;
}

namespace game {

class DisplayCurrency : public engine::Component {
  public:
    engine::Text* text = nullptr;

    void DisplayTickets();

    void Awake() override;
    void Start() override { DisplayTickets(); }

  private:
    engine::ScopedConnection onRefresh_;
    engine::ScopedConnection inventory_;
};

}  // namespace game
