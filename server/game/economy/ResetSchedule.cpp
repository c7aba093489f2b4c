/*
 * Turns a title-data text into a reset cycle and computes its moments in whole UTC days.
 * FromTitleData brings the fields into range, which NextAfter relies on, as it divides by
 * totalDias; DayOf supplies the day numbers for NextAfter and Due.
 */
#include "server/game/economy/ResetSchedule.h"

#include <algorithm>

namespace server {

namespace {

int IntMember(const nlohmann::json& record, const char* name, int fallback) {
    auto it = record.find(name);
    return it != record.end() && it->is_number() ? it->get<int>() : fallback;
}

}  // namespace

ResetSchedule ResetSchedule::FromTitleData(const std::string& value) {
    ResetSchedule schedule;
    // With exceptions off, malformed text gives a value that is no object, so the defaults are
    // returned.
    auto json = nlohmann::json::parse(value, nullptr, false);
    if (!json.is_object() || !json.contains("Items") || !json["Items"].is_array()) return schedule;
    for (const auto& item : json["Items"]) {
        if (!item.is_object() || item.value("Desafio", std::string()) != "Trivolta") continue;
        schedule.dia = std::clamp(IntMember(item, "Dia", schedule.dia), 0, 6);
        schedule.hora = std::clamp(IntMember(item, "Hora", 0), 0, 23);
        schedule.min = std::clamp(IntMember(item, "Min", 0), 0, 59);
        schedule.seg = std::clamp(IntMember(item, "Seg", 0), 0, 59);
        const int days = IntMember(item, "TotalDiasHastaElReset", 7);
        schedule.totalDias = days >= 1 ? days : 7;
    }
    return schedule;
}

int64_t ResetSchedule::DayOf(int64_t ms) {
    return ms >= 0 ? ms / kDayMs : -((-ms + kDayMs - 1) / kDayMs);
}

int ResetSchedule::WeekdayOf(int64_t day) {
    return static_cast<int>(((day + 4) % 7 + 7) % 7);
}

int64_t ResetSchedule::NextAfter(int64_t nowMs) const {
    const int64_t today = DayOf(nowMs);
    // The first day of 1970 with the weekday `dia` anchors the cycle.
    const int64_t anchor = ((dia - 4) % 7 + 7) % 7;
    const int64_t period = totalDias;
    // With dia 1 the anchor is day 4, a Monday. For today 4 and period 7, the offset is 1 and the
    // result day 11; for today 3 it is 0 and the result day 4.
    const int64_t sinceAnchor = today + 1 - anchor;
    const int64_t offset = ((sinceAnchor % period) + period) % period;
    const int64_t day = offset == 0 ? today + 1 : today + 1 + (period - offset);
    return day * kDayMs + ((hora * 60LL + min) * 60 + seg) * 1000;
}

bool ResetSchedule::Due(int64_t canResetMs, int64_t nowMs) {
    // A reset on day 11 is due from 10:00 UTC on day 10.
    return DayOf(nowMs + kEarliestZoneMs) >= DayOf(canResetMs);
}

}  // namespace server
