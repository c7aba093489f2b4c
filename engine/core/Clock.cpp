/*
 * Answers time queries through one replaceable clock pointer, which starts at the system clock.
 * Local time is that clock's UTC time shifted by its own offset, so both parts follow the
 * installed clock.
 */
#include "engine/core/Clock.h"

#include <chrono>
#include <ctime>

#include "engine/core/ProcessState.h"

namespace engine {
namespace {
class SystemClock final : public IClock {
  public:
    [[nodiscard]] DateTime UtcNow() const override {
        auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::system_clock::now().time_since_epoch());
        return DateTime::FromUnixMilliseconds(ms.count());
    }
    [[nodiscard]] TimeSpan UtcOffset() const override {
        std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        // tm_gmtoff counts seconds east of UTC with daylight saving included, so three hours
        // behind UTC is -10800.
        return TimeSpan::FromSeconds(static_cast<double>(local.tm_gmtoff));
    }
};

SystemClock gSystemClock;
IClock* gClock = &gSystemClock;
const bool kReset = ProcessState::OnReset([] { gClock = &gSystemClock; });
}  // namespace

DateTime Clock::UtcNow() {
    return gClock->UtcNow();
}
TimeSpan Clock::UtcOffset() {
    return gClock->UtcOffset();
}
DateTime Clock::Now() {
    return gClock->UtcNow().ToLocalTime();
}
void Clock::Install(IClock* clock) {
    gClock = clock ? clock : &gSystemClock;
}

}  // namespace engine
