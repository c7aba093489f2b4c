#pragma once
// The normal and the error look of a text field: the colours of its background image.
#include "engine/core/Math.h"

namespace engine {
class InputField;
}

namespace game {

struct FieldLook {
    engine::Color color = engine::Color::white();
    // Gives the field's own image this look; a field without an image keeps its look.
    void ApplyTo(engine::InputField* field) const;
};

}  // namespace game
