#pragma once
// The ticket reset days of the "ResetTime" entry for "Trivolta": every `TotalDiasHastaElReset` days
// counted from a day whose weekday is `Dia` (0 Sunday .. 6 Saturday), so 7 means weekly on `Dia` and
// 1 daily. A reset moment is kept as Unix milliseconds at `Hora`:`Min`:`Seg` UTC of its day; the
// client reads only its UTC date and joins its own local time of day to it.
#include <cstdint>

#include <nlohmann/json.hpp>

namespace server {

class ResetSchedule {
  public:
    static constexpr int64_t kDayMs = 86'400'000;
    // Zones run up to 14 hours ahead of UTC: a reset day has begun for some player once UTC is
    // that far from its midnight.
    static constexpr int64_t kEarliestZoneMs = 14 * 3'600'000;

    int dia = 1;
    int hora = 0;
    int min = 0;
    int seg = 0;
    int totalDias = 7;

    // From the "ResetTime" title-data value: its entry whose "Desafio" is "Trivolta"; the defaults
    // above when there is none.
    [[nodiscard]] static ResetSchedule FromTitleData(const std::string& value);

    // The first reset moment on a day after the day of `nowMs`.
    [[nodiscard]] int64_t NextAfter(int64_t nowMs) const;
    // Whether the reset day of `canResetMs` has come at `nowMs`, judged by date.
    [[nodiscard]] static bool Due(int64_t canResetMs, int64_t nowMs);
    // Days since 1970-01-01 of a moment, rounding down before 1970 too.
    [[nodiscard]] static int64_t DayOf(int64_t ms);
    // 0 Sunday .. 6 Saturday.
    [[nodiscard]] static int WeekdayOf(int64_t day);
};

}  // namespace server
