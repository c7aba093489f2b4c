#pragma once
// An orthographic camera: the half-height of the view in world units and the width / height ratio,
// which follows the screen unless set. The UI canvases draw in screen space and do not use it.
#include "engine/core/Component.h"

namespace engine {

class Camera : public Component {
  public:
    float orthographicSize = 5;

    [[nodiscard]] float aspect() const;
    void SetAspect(float a) { aspect_ = a; }
    void ResetAspect() { aspect_ = 0; }

    // The most recently created active camera; nullptr when none exists.
    [[nodiscard]] static Camera* main();

    void Awake() override;
    void OnDestroy() override;

  private:
    float aspect_ = 0;  // 0: Screen::width() / Screen::height()
};

}  // namespace engine
