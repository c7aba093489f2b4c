/*
 * Opens a session in Start, samples the frame rate in Update and closes the session on quit. Start
 * also decides which tracker owns the process-wide pointer, and the other two do nothing until it
 * has set started_. The daily session number lives in the preferences, so it carries over between
 * runs, and it goes out with both session events.
 */
#include "game/tracking/GlobalTracking.h"

#include <cstdio>

#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/ProcessState.h"
#include "engine/core/Time.h"
#include "game/core/PrefsKeys.h"
#include "services/Services.h"
#include "services/analytics/Analytics.h"

namespace game {
namespace {
const bool kReset = engine::ProcessState::OnReset([] { GlobalTracking::ResetInstance(); });

void Send(const std::string& name, const std::vector<services::AnalyticsParameter>& parameters = {}) {
    if (auto* analytics = services::Services::Get().analytics) {
        if (parameters.empty()) {
            analytics->LogEvent(name);
        } else {
            analytics->LogEvent(name, parameters);
        }
    }
}
}  // namespace

void GlobalTracking::Start() {
    if (started_) return;
    if (instance_ && instance_ != this) {
        engine::Destroy(gameObject());
        return;
    }
    instance_ = this;
    // A duplicate returns before this point, so it sends no events while it waits to be destroyed.
    started_ = true;
    sessionStartTime_ = engine::Clock::Now();
    fpsNextPeriod_ = engine::Time::realtimeSinceStartup() + fpsMeasurePeriod;

    const engine::DateTime today = sessionStartTime_.Date();
    const std::string todayText = today.ToShortDateString();
    sessionPerDay_ = prefs::Get(prefs::kSessionNumber);
    std::string last = prefs::Get(prefs::kLastSessionDate);
    if (last.empty()) last = todayText;
    // Compared as numbers, so "5/1/2026" and "05/01/2026" are the same day.
    int day = 0, month = 0, year = 0;
    const bool parsed = std::sscanf(last.c_str(), "%d/%d/%d", &day, &month, &year) == 3;
    const bool sameDay = parsed && day == today.Day() && month == today.Month() && year == today.Year();
    // A stored 3 becomes 4 on the same day; another day, or a stored date that cannot be parsed,
    // starts again at 1.
    sessionPerDay_ = sameDay ? sessionPerDay_ + 1 : 1;
    prefs::Set(prefs::kSessionNumber, sessionPerDay_);
    prefs::Set(prefs::kLastSessionDate, todayText);

    Send("session_start",
         {{"date_and_time", engine::Clock::Now().ToString()}, {"session_number", sessionPerDay_}});
    if (!gameObject()->transform()->parent()) engine::DontDestroyOnLoad(gameObject());
}

void GlobalTracking::Update() {
    if (!started_) return;
    ++fpsAccumulator_;
    if (engine::Time::realtimeSinceStartup() > fpsNextPeriod_) {
        // Frames divided by the period give a rate per second: 14 frames in 0.5 s make 28, which
        // is below the limit, while 15 make exactly 30, which is not.
        currentFps_ = static_cast<int>(fpsAccumulator_ / fpsMeasurePeriod);
        fpsAccumulator_ = 0;
        // Stepping from the old deadline rather than from now keeps one late frame from shifting
        // the later periods.
        fpsNextPeriod_ += fpsMeasurePeriod;
        measured_ = true;
    }
    if (!measured_) return;
    // This runs each frame on the last measured rate, so alertSent_ is what stops a slow period
    // from sending an alert per frame; reaching 30 arms it again.
    if (currentFps_ >= kAlertBelowFps) {
        alertSent_ = false;
    } else if (!alertSent_) {
        Send("framerate_alert");
        alertSent_ = true;
    }
}

void GlobalTracking::OnApplicationQuit() {
    if (!started_) return;
    const double length = (engine::Clock::Now() - sessionStartTime_).TotalSeconds();
    Send("session_end", {{"date_and_time", engine::Clock::Now().ToString()},
                         {"session_length", length},
                         {"session_number", sessionPerDay_}});
}

void GlobalTracking::OnDestroy() {
    if (instance_ == this) instance_ = nullptr;
}

}  // namespace game
