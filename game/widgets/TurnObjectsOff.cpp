/*
 * Hides first and shows second, so an object in both lists ends up shown.
 */
#include "game/widgets/TurnObjectsOff.h"

#include "engine/core/GameObject.h"

namespace game {

void TurnObjectsOff::TurnOff() {
    for (engine::GameObject* o : objects)
        if (o) o->SetActive(false);
    for (engine::GameObject* o : objectsOn)
        if (o) o->SetActive(true);
}

}  // namespace game
