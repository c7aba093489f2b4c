/*
 * Fetches the server time, shifts it and hands it to a callback, repeating after failures. Fetch
 * creates one Attempt, whose callbacks each hold a shared pointer to it, so it outlives the call
 * to Fetch while a request or a retry is pending.
 */
#include "game/challenges/ChallengeClock.h"

#include <cmath>
#include <memory>
#include <utility>

#include "engine/net/Backoff.h"
#include "services/Error.h"
#include "services/Services.h"
#include "services/backend/GameBackend.h"

namespace game {
namespace {

struct Attempt : std::enable_shared_from_this<Attempt> {
    std::function<void(const engine::DateTime&)> onTime;
    engine::Backoff retry;

    void Run() {
        auto* backend = services::Services::Get().gameBackend;
        if (!backend) return;
        // Requires an Attempt owned by a shared_ptr, as Fetch creates it.
        auto self = shared_from_this();
        backend->FetchServerTime(
            [self](const engine::DateTime& time) {
                // The shift can change the date: 01:30 on the 2nd becomes 22:30 on the 1st.
                self->onTime(time.AddHours(ChallengeClock::kShiftHours));
            },
            [self](const services::Error&) { self->retry.Retry([self] { self->Run(); }); });
    }
};

}  // namespace

void ChallengeClock::Fetch(std::function<void(const engine::DateTime&)> onTime) {
    auto attempt = std::make_shared<Attempt>();
    attempt->onTime = std::move(onTime);
    attempt->Run();
}

double ChallengeClock::ConvertToUnixTimestamp(const engine::DateTime& date) {
    // Rebuilding from the parts relabels the clock reading as UTC without converting it:
    // 1970-01-01 01:00:00 gives 3600 whatever its kind was.
    const engine::DateTime asUtc =
        engine::DateTime::FromParts(date.Year(), date.Month(), date.Day(), date.Hour(), date.Minute(),
                                    date.Second(), 0, engine::DateTimeKind::Utc);
    return static_cast<double>(asUtc.ToUnixSeconds());
}

}  // namespace game
