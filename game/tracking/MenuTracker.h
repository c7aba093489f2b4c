#pragma once
// Reports visits of the home screen's tabs; meant for the tab buttons' click actions.
#include "engine/core/Component.h"

namespace game {

class MenuTracker : public engine::Component {
  public:
    void ClickDesafio();  // "Vio seccion Desafios"
    void ClickPremios();  // "Vio seccion Notificaciones"
};

}  // namespace game
