#pragma once
// Keeps the focused field of a scroll view above the on-screen keyboard: while the keyboard shows,
// the content is lifted by the keyboard's height plus the focused field's own height in the
// content; when it hides the content goes back to where it started. With no watched field focused
// the content stays where it is. It acts after the per-frame work (add it after the scroll view)
// so the scroll view's own bounds check does not undo the lift before the frame is drawn.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class InputField;
class ScrollRect;
class Transform;
}  // namespace engine

namespace game {

class ScrollKeyboyard : public engine::Component {
  public:
    engine::ScrollRect* scrollRect = nullptr;
    engine::Transform* content = nullptr;  // the scroll view's content when none is set
    std::vector<engine::InputField*> inputFields;
    engine::Vector3 originalContentPosition;

    ScrollKeyboyard() = default;
    ScrollKeyboyard(const ScrollKeyboyard&) = delete;
    ScrollKeyboyard& operator=(const ScrollKeyboyard&) = delete;

    void Start() override;
    void LateUpdate() override;

  private:
    bool started_ = false;
};

}  // namespace game
