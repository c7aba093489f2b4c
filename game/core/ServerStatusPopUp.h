#pragma once
// The server-off pop-up: one label with the server's message.
#include <string>

#include "engine/core/Component.h"

namespace engine {
class Text;
}

namespace game {

class ServerStatusPopUp : public engine::Component {
  public:
    engine::Text* popUpText = nullptr;

    void SetText(const std::string& text);
};

}  // namespace game
