#pragma once
// A weekly moment (UTC) at which a statistic starts its next season by itself.
#include <cstdint>
#include <string>

namespace server {

struct SeasonSchedule {
    std::string statistic;
    int dia = 1;  // 0 Sunday .. 6 Saturday
    int hora = 0;
    int min = 0;

    // The latest scheduled moment at or before `nowMs`.
    [[nodiscard]] int64_t LastMomentAtOrBefore(int64_t nowMs) const;
    // Whether a scheduled moment has passed since the season that began at `seasonStartMs`.
    [[nodiscard]] bool Due(int64_t seasonStartMs, int64_t nowMs) const {
        return LastMomentAtOrBefore(nowMs) > seasonStartMs;
    }
};

}  // namespace server
