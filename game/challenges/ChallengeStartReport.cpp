/*
 * Sends one analytics report per Send call, with no owner to keep it alive. Send creates a shared
 * report and runs it; the closures waiting on the back end hold it until an answer has been
 * handled, and a failure goes through the back-off into Run again.
 */
#include "game/challenges/ChallengeStartReport.h"

#include <memory>

#include "engine/core/Clock.h"
#include "engine/net/Backoff.h"
#include "services/Error.h"
#include "services/Services.h"
#include "services/analytics/Analytics.h"
#include "services/backend/GameBackend.h"

namespace game {
namespace {

// Owned by its own pending callbacks, so it must be created through make_shared: Run calls
// shared_from_this, which throws on an object no shared_ptr owns.
struct Report : std::enable_shared_from_this<Report> {
    std::string name;
    engine::Backoff retry;

    void Run() {
        auto* backend = services::Services::Get().gameBackend;
        if (!backend) return;
        auto self = shared_from_this();
        backend->FetchPlayerStatistics(
            [self](const std::vector<services::StatisticValue>& statistics) {
                // Looked up when the answer arrives, not captured when the request was sent.
                auto* analytics = services::Services::Get().analytics;
                if (!analytics) return;
                for (const auto& s : statistics)
                    if (s.StatisticName == self->name)
                        analytics->LogEvent("challenge_start",
                                            {{"date_and_time", engine::Clock::Now().ToString()},
                                             {"challenge_name", self->name},
                                             {"init_total_points", s.Value},
                                             {"challenge_type", "common_challenge"}});
            },
            [self](const services::Error&) { self->retry.Retry([self] { self->Run(); }); });
    }
};

}  // namespace

void ChallengeStartReport::Send(const std::string& challengeName) {
    auto report = std::make_shared<Report>();
    report->name = challengeName;
    report->Run();
}

}  // namespace game
