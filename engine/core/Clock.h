#pragma once
// The device's clock: local and UTC date and time. The system clock serves by default; tests and
// the headless engine install a ManualClock so that they set the date and move it with the frames.
#include <memory>

#include "engine/core/DateTime.h"

namespace engine {

class IClock {
  public:
    virtual ~IClock() = default;
    [[nodiscard]] virtual DateTime UtcNow() const = 0;
    [[nodiscard]] virtual TimeSpan UtcOffset() const = 0;
};

class ManualClock final : public IClock {
  public:
    explicit ManualClock(DateTime utcNow = DateTime::FromParts(2026, 1, 1, 12, 0, 0, 0, DateTimeKind::Utc),
                         TimeSpan offset = TimeSpan::FromHours(-3))
        : utc_(utcNow), offset_(offset) {}
    [[nodiscard]] DateTime UtcNow() const override { return utc_; }
    [[nodiscard]] TimeSpan UtcOffset() const override { return offset_; }
    void SetUtcNow(DateTime utc) { utc_ = DateTime::FromUnixMilliseconds(utc.ToUnixMilliseconds()); }
    // Sets the local wall-clock time to the reading of `local`, whatever its kind; the offset stays.
    void SetLocalNow(DateTime local) {
        // The reading itself: ToUnixMilliseconds would take a Local value back to UTC on its own.
        const DateTime epoch = DateTime::FromUnixMilliseconds(0);
        utc_ = epoch + (local - epoch) - offset_;
    }
    void SetUtcOffset(TimeSpan offset) { offset_ = offset; }
    void Advance(TimeSpan span) { utc_ = utc_.Add(span); }
    // Keeps the fractions of a millisecond, so that many small steps add up exactly.
    void AdvanceSeconds(double seconds) {
        pendingMs_ += seconds * 1000.0;
        const double whole = static_cast<double>(static_cast<int64_t>(pendingMs_));
        pendingMs_ -= whole;
        utc_ = utc_.AddMilliseconds(whole);
    }

  private:
    DateTime utc_;
    TimeSpan offset_;
    double pendingMs_ = 0;
};

class Clock {
  public:
    [[nodiscard]] static DateTime Now();     // local, kind Local
    [[nodiscard]] static DateTime UtcNow();  // kind Utc
    [[nodiscard]] static TimeSpan UtcOffset();
    // Installs a clock (nullptr restores the system clock). The caller keeps it alive.
    static void Install(IClock* clock);
};

}  // namespace engine
