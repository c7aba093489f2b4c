#pragma once
// A calendar date and time with millisecond resolution, local or UTC, with the arithmetic the
// game uses. Local values are wall-clock times; conversion uses the device clock's UTC offset.
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/TimeSpan.h"

namespace engine {

enum class DateTimeKind { Unspecified, Utc, Local };

class DateTime {
  public:
    constexpr DateTime() = default;  // 0001-01-01 00:00:00, unspecified
    // Out-of-range parts are normalised (month 13 is January of the next year, and so on).
    static DateTime FromParts(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                              int millisecond = 0, DateTimeKind kind = DateTimeKind::Unspecified);
    static DateTime FromUnixSeconds(int64_t seconds);            // UTC
    static DateTime FromUnixMilliseconds(int64_t milliseconds);  // UTC
    static DateTime MinValue() { return DateTime(); }

    [[nodiscard]] int64_t ToUnixSeconds() const;  // local values are converted to UTC first
    [[nodiscard]] int64_t ToUnixMilliseconds() const;

    [[nodiscard]] DateTime AddDays(double days) const { return Add(TimeSpan::FromDays(days)); }
    [[nodiscard]] DateTime AddHours(double hours) const { return Add(TimeSpan::FromHours(hours)); }
    [[nodiscard]] DateTime AddMinutes(double minutes) const { return Add(TimeSpan::FromMinutes(minutes)); }
    [[nodiscard]] DateTime AddSeconds(double seconds) const { return Add(TimeSpan::FromSeconds(seconds)); }
    [[nodiscard]] DateTime AddMilliseconds(double ms) const { return Add(TimeSpan::FromMilliseconds(ms)); }
    [[nodiscard]] DateTime Add(TimeSpan span) const {
        return DateTime(ticks_ + span.TotalMillisecondsExact(), kind_);
    }

    [[nodiscard]] DateTime Date() const;  // midnight of the same day, same kind
    [[nodiscard]] TimeSpan TimeOfDay() const;
    [[nodiscard]] int DayOfWeek() const;  // 0 = Sunday
    [[nodiscard]] int Year() const;
    [[nodiscard]] int Month() const;
    [[nodiscard]] int Day() const;
    [[nodiscard]] int Hour() const { return TimeOfDay().Hours(); }
    [[nodiscard]] int Minute() const { return TimeOfDay().Minutes(); }
    [[nodiscard]] int Second() const { return TimeOfDay().Seconds(); }
    [[nodiscard]] int Millisecond() const { return TimeOfDay().Milliseconds(); }
    [[nodiscard]] DateTimeKind Kind() const { return kind_; }

    [[nodiscard]] DateTime ToLocalTime() const;
    [[nodiscard]] DateTime ToUniversalTime() const;

    // "dd/MM/yyyy HH:mm:ss", the device's general date-and-time text.
    [[nodiscard]] std::string ToString() const { return Format("dd/MM/yyyy HH:mm:ss"); }
    // "d/M/yyyy".
    [[nodiscard]] std::string ToShortDateString() const { return Format("d/M/yyyy"); }
    // Tokens: yyyy, MM, M, dd, d, HH, H, mm, m, ss, s, fff; anything else is copied.
    [[nodiscard]] std::string Format(std::string_view format) const;
    // Exact-format parse with the tokens of Format; fails on any difference.
    static std::optional<DateTime> ParseExact(std::string_view text, std::string_view format,
                                              DateTimeKind kind = DateTimeKind::Unspecified);

    TimeSpan operator-(const DateTime& o) const {
        return TimeSpan::FromMilliseconds(double(ticks_ - o.ticks_));
    }
    DateTime operator-(TimeSpan span) const { return Add(-span); }
    DateTime operator+(TimeSpan span) const { return Add(span); }
    bool operator==(const DateTime& o) const { return ticks_ == o.ticks_; }
    std::strong_ordering operator<=>(const DateTime& o) const { return ticks_ <=> o.ticks_; }

  private:
    constexpr DateTime(int64_t ticks, DateTimeKind kind) : ticks_(ticks), kind_(kind) {}
    // Milliseconds since 0001-01-01 00:00:00 of the value's own wall clock.
    int64_t ticks_ = 0;
    DateTimeKind kind_ = DateTimeKind::Unspecified;
};

}  // namespace engine
