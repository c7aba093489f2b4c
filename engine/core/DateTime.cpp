/*
 * Stores a moment as milliseconds since 0001-01-01 on its own wall clock and works out the
 * calendar fields from that number when asked. Day splits round down, so values before the start
 * still fall on the right day. Conversions between local and UTC use the offset the installed
 * Clock reports now, not the one in force on the date itself. Format and ParseExact both walk the
 * pattern in runs of one repeated letter.
 */
#include "engine/core/DateTime.h"

#include <chrono>
#include <cstdio>

#include "engine/core/Clock.h"

namespace engine {
namespace {
using namespace std::chrono;
constexpr int64_t kMsPerDay = 86'400'000;
// Days from 0001-01-01 to 1970-01-01.
constexpr int64_t kEpochDays =
    -static_cast<int64_t>(sys_days(year{1} / January / 1).time_since_epoch().count());
constexpr int64_t kEpochTicks = kEpochDays * kMsPerDay;

// Rounds towards minus infinity where plain division rounds towards zero: -1 by 1000 gives -1, not
// 0.
int64_t FloorDiv(int64_t a, int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

year_month_day CivilOf(int64_t ticks) {
    int64_t days = FloorDiv(ticks, kMsPerDay) - kEpochDays;
    return year_month_day(sys_days(std::chrono::days(days)));
}
}  // namespace

DateTime DateTime::FromParts(int y, int mo, int d, int h, int mi, int s, int ms, DateTimeKind kind) {
    // Counting months from year 0 lets any month number carry into the year: 2025 with month 13
    // gives 24312, which is year 2026, month 1. Month 0 gives December 2024.
    int64_t monthIndex = int64_t(y) * 12 + (mo - 1);
    int64_t ny = FloorDiv(monthIndex, 12);
    int64_t nm = monthIndex - ny * 12 + 1;
    sys_days first = year(static_cast<int>(ny)) / month(static_cast<unsigned>(nm)) / 1;
    // The day is added as an offset from the first of the month, so 31 April becomes 1 May.
    int64_t days = first.time_since_epoch().count() + (d - 1) + kEpochDays;
    int64_t ticks = days * kMsPerDay + int64_t(h) * 3'600'000 + int64_t(mi) * 60'000 + int64_t(s) * 1000 + ms;
    return DateTime(ticks, kind);
}

DateTime DateTime::FromUnixSeconds(int64_t seconds) {
    return FromUnixMilliseconds(seconds * 1000);
}
DateTime DateTime::FromUnixMilliseconds(int64_t ms) {
    return DateTime(kEpochTicks + ms, DateTimeKind::Utc);
}

int64_t DateTime::ToUnixMilliseconds() const {
    // An Unspecified value is taken as UTC here, whereas ToUniversalTime treats it as local.
    const DateTime utc = kind_ == DateTimeKind::Local ? ToUniversalTime() : *this;
    return utc.ticks_ - kEpochTicks;
}
int64_t DateTime::ToUnixSeconds() const {
    return FloorDiv(ToUnixMilliseconds(), 1000);
}

DateTime DateTime::Date() const {
    return DateTime(FloorDiv(ticks_, kMsPerDay) * kMsPerDay, kind_);
}
TimeSpan DateTime::TimeOfDay() const {
    return TimeSpan::FromMilliseconds(double(ticks_ - Date().ticks_));
}
int DateTime::DayOfWeek() const {
    // 0001-01-01 was a Monday.
    int64_t days = FloorDiv(ticks_, kMsPerDay);
    // Day 0 is a Monday and has to give 1, hence the added 1. The second remainder keeps negative
    // day counts within 0 to 6.
    return static_cast<int>(((days + 1) % 7 + 7) % 7);
}
int DateTime::Year() const {
    return static_cast<int>(CivilOf(ticks_).year());
}
int DateTime::Month() const {
    return static_cast<int>(unsigned(CivilOf(ticks_).month()));
}
int DateTime::Day() const {
    return static_cast<int>(unsigned(CivilOf(ticks_).day()));
}

// An Unspecified value is read as UTC and shifted; a Local one comes back unchanged.
DateTime DateTime::ToLocalTime() const {
    if (kind_ == DateTimeKind::Local) return *this;
    return DateTime(ticks_ + Clock::UtcOffset().TotalMillisecondsExact(), DateTimeKind::Local);
}
DateTime DateTime::ToUniversalTime() const {
    if (kind_ == DateTimeKind::Utc) return *this;
    return DateTime(ticks_ - Clock::UtcOffset().TotalMillisecondsExact(), DateTimeKind::Utc);
}

std::string DateTime::Format(std::string_view f) const {
    std::string out;
    char buf[16];
    auto put = [&](int value, int width) {
        std::snprintf(buf, sizeof buf, "%0*d", width, value);
        out += buf;
    };
    for (size_t i = 0; i < f.size();) {
        auto run = [&](char c) {
            size_t n = 0;
            while (i + n < f.size() && f[i + n] == c) ++n;
            return n;
        };
        char c = f[i];
        size_t n = run(c);
        switch (c) {
            case 'y':
                // The run length is a minimum width, so "yy" still prints 2026 in full.
                put(Year(), static_cast<int>(n));
                break;
            case 'M':
                put(Month(), n >= 2 ? 2 : 1);
                break;
            case 'd':
                put(Day(), n >= 2 ? 2 : 1);
                break;
            case 'H':
                put(Hour(), n >= 2 ? 2 : 1);
                break;
            case 'm':
                put(Minute(), n >= 2 ? 2 : 1);
                break;
            case 's':
                put(Second(), n >= 2 ? 2 : 1);
                break;
            case 'f':
                // Prints three digits whatever the length of the run.
                put(Millisecond(), 3);
                break;
            default:
                out.append(n, c);
                break;
        }
        i += n;
    }
    return out;
}

std::optional<DateTime> DateTime::ParseExact(std::string_view text, std::string_view f, DateTimeKind kind) {
    // Parts the format does not name keep these defaults, so a time-only format gives a time on
    // 0001-01-01.
    int parts[7] = {1, 1, 1, 0, 0, 0, 0};  // y M d H m s f
    size_t t = 0;
    for (size_t i = 0; i < f.size();) {
        char c = f[i];
        size_t n = 0;
        while (i + n < f.size() && f[i + n] == c) ++n;
        const char* tokens = "yMdHmsf";
        // The position in tokens is also the index into parts: 'M' is 1 and 'm' is 4.
        const char* slot = std::char_traits<char>::find(tokens, 7, c);
        if (!slot) {
            for (size_t k = 0; k < n; ++k, ++t)
                if (t >= text.size() || text[t] != c) return std::nullopt;
        } else {
            // A single letter takes one or two digits; a run takes exactly its length.
            size_t maxDigits = n == 1 ? 2 : n;
            size_t minDigits = n == 1 ? 1 : n;
            size_t digits = 0;
            int value = 0;
            // With "d/M/yyyy" and "5/12/2026", d stops at the slash after one digit, M takes 12
            // and yyyy takes its four digits.
            while (digits < maxDigits && t < text.size() && text[t] >= '0' && text[t] <= '9') {
                value = value * 10 + (text[t] - '0');
                ++t;
                ++digits;
            }
            if (digits < minDigits) return std::nullopt;
            parts[slot - tokens] = value;
        }
        i += n;
    }
    if (t != text.size()) return std::nullopt;
    if (parts[1] < 1 || parts[1] > 12 || parts[2] < 1 || parts[3] > 23 || parts[4] > 59 || parts[5] > 59)
        return std::nullopt;
    // FromParts would carry 30 February over into March, so dates that do not exist must be
    // refused before it is called.
    auto ymd = year(parts[0]) / month(unsigned(parts[1])) / day(unsigned(parts[2]));
    if (!ymd.ok()) return std::nullopt;
    return FromParts(parts[0], parts[1], parts[2], parts[3], parts[4], parts[5], parts[6], kind);
}

}  // namespace engine
