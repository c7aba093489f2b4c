#pragma once
// Sizes its own rectangle to its content's preferred size along each axis where asked.
#include "engine/core/Component.h"
#include "engine/ui/UiRole.h"

namespace engine {

class ContentSizeFitter : public Component {
  public:
    ContentSizeFitter() { AddRole(UiRole::kContentSizeFitter); }
    enum class FitMode { Unconstrained, MinSize, PreferredSize };
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;

    void SetLayout();
};

}  // namespace engine
