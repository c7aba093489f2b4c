#pragma once
// Crash-report start-up: when created, checks the crash-report service's readiness and takes its
// default instance into use once it answers "available". The answer may come on another thread,
// so it only logs and sets `isInitialized` (atomic). The first component is registered process-wide.
#include <atomic>
#include <memory>

#include "engine/core/Component.h"

namespace game {

class CrashAnalytics : public engine::Component {
  public:
    [[nodiscard]] static CrashAnalytics* instance() { return instance_; }
    static void ResetInstance() { instance_ = nullptr; }

    void Awake() override;
    void OnDestroy() override;

    [[nodiscard]] bool isInitialized() const { return state_->initialized.load(); }

  private:
    // Shared with the answer, which may outlive the component on its own thread.
    struct State {
        std::atomic<bool> initialized{false};
    };
    static inline CrashAnalytics* instance_ = nullptr;
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace game
