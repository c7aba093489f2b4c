#pragma once
// Sizes its own rectangle to its content's preferred size along each axis where asked.
#include "engine/core/Component.h"

namespace engine {

class ContentSizeFitter : public Component {
  public:
    enum class FitMode { Unconstrained, MinSize, PreferredSize };
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;

    void SetLayout();
};

}  // namespace engine
