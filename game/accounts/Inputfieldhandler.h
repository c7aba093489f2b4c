#pragma once
// Moves an element up by offsetY while its field is selected, and back when the field loses focus.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class InputField;
class GameObject;
}  // namespace engine

namespace game {

class Inputfieldhandler : public engine::Component {
  public:
    engine::InputField* inputField = nullptr;
    engine::GameObject* uiElementToMove = nullptr;
    float offsetY = 300;
    engine::Vector3 originalPosition;

    void Start() override;
};

}  // namespace game
