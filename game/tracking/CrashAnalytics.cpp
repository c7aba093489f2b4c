/*
 * Starts crash reporting asynchronously: Awake claims the process-wide pointer if it is free and
 * requests the dependency check, whose answer sets the shared flag.
 */
#include "game/tracking/CrashAnalytics.h"

#include <string>

#include "engine/core/ProcessState.h"
#include "engine/log/Log.h"
#include "services/Services.h"
#include "services/crash/CrashReports.h"

namespace game {
namespace {
const bool kReset = engine::ProcessState::OnReset([] { CrashAnalytics::ResetInstance(); });
}  // namespace

void CrashAnalytics::Awake() {
    if (!instance_) instance_ = this;
    state_->initialized = false;
    auto* reports = services::Services::Get().crashReports;
    if (!reports) return;
    // The callback holds only a weak reference, so an answer that comes after the component is
    // gone leaves the service's default instance alone.
    std::weak_ptr<State> state = state_;
    reports->CheckDependencies([state, reports](const std::string& status) {
        if (status != services::CrashReports::kAvailable) {
            engine::Log::Error("Could not resolve all crash-report dependencies: " + status);
            return;
        }
        auto alive = state.lock();
        if (!alive) return;
        reports->UseDefaultInstance();
        alive->initialized = true;
    });
}

void CrashAnalytics::OnDestroy() {
    // A later component never took the pointer, so its end must not clear the first one's.
    if (instance_ == this) instance_ = nullptr;
}

}  // namespace game
