/*
 * Takes a press through one request to the entry into the quiz. PlayTrivolta sets inFlight_,
 * Request sends and repeats the call, and OnReply clears the flag and, for a paid entry, logs,
 * selects the settings and raises playEvent. The statistics report runs beside this and nothing
 * waits for it.
 */
#include "game/tickets/PlayGame.h"

#include "engine/core/Clock.h"
#include "engine/core/Guard.h"
#include "engine/net/Backoff.h"
#include "game/core/ChallengeInformation.h"
#include "game/quiz/CurrentSettings.h"
#include "game/quiz/UnfinishedGame.h"
#include "services/Error.h"
#include "services/Services.h"
#include "services/analytics/Analytics.h"
#include "services/backend/GameBackend.h"

namespace game {

// Defined here, where Backoff is a complete type: the header only declares it, and unique_ptr
// needs the full type to delete it.
PlayGame::PlayGame() : retry_(std::make_unique<engine::Backoff>()) {}
PlayGame::~PlayGame() = default;

void PlayGame::PlayTrivolta() {
    // A game left unfinished is being scored; a new one opened now would take its answers.
    if (inFlight_ || UnfinishedGame::Busy()) return;
    inFlight_ = true;
    Request();
}

void PlayGame::Request() {
    auto* backend = services::Services::Get().gameBackend;
    if (!backend) {
        // With no call sent, no reply will clear the flag; left set, it would make every later
        // press be ignored.
        inFlight_ = false;
        return;
    }
    backend->CallServerFunction("JugarTrivolta", nullptr,
                                engine::Guard(this,
                                              [this](const nlohmann::json& result) {
                                                  // A reply that is not a boolean counts as unpaid;
                                                  // the type is checked first because get throws on a
                                                  // mismatch.
                                                  OnReply(result.is_boolean() && result.get<bool>());
                                              }),
                                engine::Guard(this, [this](const services::Error&) {
                                    // inFlight_ stays set through the back-off, so presses during
                                    // the wait are ignored. The repeat calls Request, since
                                    // PlayTrivolta would return at that flag.
                                    retry_->Retry(engine::Guard(this, [this] { Request(); }));
                                }));
}

void PlayGame::OnReply(bool spent) {
    inFlight_ = false;
    retry_->Reset();
    if (!spent) return;
    if (auto* analytics = services::Services::Get().analytics) {
        analytics->LogEvent("Jugo Trivolta");
        analytics->LogEvent("spent_tickets", {{"date_and_time", engine::Clock::Now().ToString()},
                                              {"amount", kEntryFee},
                                              {"source", "TrivoltaStart"}});
    }
    ReportChallengeStart();
    // Must come before playEvent, whose handlers lead into the quiz, so that the settings are
    // current by then.
    CurrentSettings::Set(settings ? settings : &ChallengeInformation::Trivolta());
    playEvent.Invoke();
}

void PlayGame::ReportChallengeStart() {
    auto* backend = services::Services::Get().gameBackend;
    if (!backend) return;
    // Not bound to this component: the quiz scene replaces it before the reply arrives, and the
    // report touches no component state.
    backend->FetchPlayerStatistics(
        [](const std::vector<services::StatisticValue>& statistics) {
            auto* analytics = services::Services::Get().analytics;
            if (!analytics) return;
            // Without a "Trivolta" statistic no event is logged.
            for (const auto& s : statistics)
                if (s.StatisticName == "Trivolta")
                    analytics->LogEvent("challenge_start",
                                        {{"date_and_time", engine::Clock::Now().ToString()},
                                         {"challenge_name", "Trivolta"},
                                         {"init_total_points", s.Value},
                                         {"challenge_type", "CommonChallenge"}});
        },
        [](const services::Error&) {});
}

}  // namespace game
