/*
 * Keeps the cameras in creation order and works out the aspect ratio. Awake adds a camera and
 * OnDestroy removes it; disabling one leaves it listed, so main tests for activity while it
 * searches from the newest back.
 */
#include "engine/ui/Camera.h"

#include <algorithm>
#include <vector>

#include "engine/core/ProcessState.h"
#include "engine/ui/Screen.h"

namespace engine {
namespace {
std::vector<Camera*>& Cameras() {
    static std::vector<Camera*> cameras;
    static bool registered = ProcessState::OnReset([] { Cameras().clear(); });
    (void)registered;
    return cameras;
}
}  // namespace

float Camera::aspect() const {
    if (aspect_ > 0) return aspect_;
    // A screen of height 0 gives 1 instead of a division by zero.
    return Screen::height() > 0 ? static_cast<float>(Screen::width()) / static_cast<float>(Screen::height())
                                : 1.0f;
}

Camera* Camera::main() {
    auto& cams = Cameras();
    for (auto it = cams.rbegin(); it != cams.rend(); ++it)
        if ((*it)->isActiveAndEnabled()) return *it;
    return nullptr;
}

void Camera::Awake() {
    Cameras().push_back(this);
}

void Camera::OnDestroy() {
    auto& cams = Cameras();
    cams.erase(std::remove(cams.begin(), cams.end(), this), cams.end());
}

}  // namespace engine
