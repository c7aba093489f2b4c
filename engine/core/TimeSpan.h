/*
 * Holds a duration as one signed count of milliseconds. The From functions chain down from days to
 * milliseconds in double, so the fraction is dropped only in the last step. Component getters
 * split the count, the Total getters convert it whole, and arithmetic and comparison work on the
 * count itself.
 */
#pragma once
// A signed duration with millisecond resolution.
#include <compare>
#include <cstdint>

namespace engine {

class TimeSpan {
  public:
    constexpr TimeSpan() = default;
    // The cast truncates towards zero: 1.9 becomes 1 and -1.9 becomes -1. The value must fit an
    // int64_t, as converting one out of range is undefined.
    static constexpr TimeSpan FromMilliseconds(double ms) { return TimeSpan(static_cast<int64_t>(ms)); }
    static constexpr TimeSpan FromSeconds(double s) { return FromMilliseconds(s * 1000.0); }
    static constexpr TimeSpan FromMinutes(double m) { return FromSeconds(m * 60.0); }
    static constexpr TimeSpan FromHours(double h) { return FromMinutes(h * 60.0); }
    static constexpr TimeSpan FromDays(double d) { return FromHours(d * 24.0); }
    static constexpr TimeSpan Zero() { return TimeSpan(); }

    // Components, truncated towards zero like the original engine's.
    [[nodiscard]] constexpr int Days() const { return static_cast<int>(ms_ / 86'400'000); }
    // For 90'061'001 ms the division gives 25 hours, and 25 % 24 leaves 1 beside the 1 of Days().
    // In a negative span the nonzero components are negative too.
    [[nodiscard]] constexpr int Hours() const { return static_cast<int>((ms_ / 3'600'000) % 24); }
    [[nodiscard]] constexpr int Minutes() const { return static_cast<int>((ms_ / 60'000) % 60); }
    [[nodiscard]] constexpr int Seconds() const { return static_cast<int>((ms_ / 1000) % 60); }
    [[nodiscard]] constexpr int Milliseconds() const { return static_cast<int>(ms_ % 1000); }

    [[nodiscard]] constexpr double TotalDays() const { return ms_ / 86'400'000.0; }
    [[nodiscard]] constexpr double TotalHours() const { return ms_ / 3'600'000.0; }
    [[nodiscard]] constexpr double TotalMinutes() const { return ms_ / 60'000.0; }
    [[nodiscard]] constexpr double TotalSeconds() const { return ms_ / 1000.0; }
    [[nodiscard]] constexpr int64_t TotalMillisecondsExact() const { return ms_; }
    [[nodiscard]] constexpr double TotalMilliseconds() const { return static_cast<double>(ms_); }

    constexpr TimeSpan operator+(TimeSpan o) const { return TimeSpan(ms_ + o.ms_); }
    constexpr TimeSpan operator-(TimeSpan o) const { return TimeSpan(ms_ - o.ms_); }
    constexpr TimeSpan operator-() const { return TimeSpan(-ms_); }
    constexpr auto operator<=>(const TimeSpan&) const = default;

  private:
    constexpr explicit TimeSpan(int64_t ms) : ms_(ms) {}
    int64_t ms_ = 0;
};

}  // namespace engine
