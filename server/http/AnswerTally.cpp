/*
 * Counts answers in a ring of hourly slots, each stamped with the hour it holds. Recording clears
 * a slot when its hour has changed; reading skips slots whose stamp does not match.
 */
#include "server/http/AnswerTally.h"

namespace server {

void AnswerTally::Record(int status, int64_t nowMs) {
    const int64_t hour = nowMs / kHourMs;
    Slot& slot = slots_[static_cast<size_t>(hour % kHours)];
    // Hours 100 and 124 share slot 4, so an old stamp means old counts. The second check under the
    // lock lets only one thread clear them.
    if (slot.hour.load(std::memory_order_acquire) != hour) {
        std::lock_guard lock(reset_);
        if (slot.hour.load(std::memory_order_relaxed) != hour) {
            slot.answers.store(0, std::memory_order_relaxed);
            slot.clientErrors.store(0, std::memory_order_relaxed);
            slot.serverErrors.store(0, std::memory_order_relaxed);
            // Stored last with release: a reader that sees the new hour also sees the cleared
            // counts.
            slot.hour.store(hour, std::memory_order_release);
        }
    }
    slot.answers.fetch_add(1, std::memory_order_relaxed);
    if (status >= 500)
        slot.serverErrors.fetch_add(1, std::memory_order_relaxed);
    else if (status >= 400)
        slot.clientErrors.fetch_add(1, std::memory_order_relaxed);
}

std::vector<AnswerTally::Hour> AnswerTally::LastHours(int64_t nowMs) const {
    const int64_t last = nowMs / kHourMs;
    std::vector<Hour> hours;
    for (int64_t hour = last - kHours + 1; hour <= last; ++hour) {
        Hour out;
        out.startMs = hour * kHourMs;
        const Slot& slot = slots_[static_cast<size_t>(hour % kHours)];
        // An hour without requests stays in the list with zeros.
        if (slot.hour.load(std::memory_order_acquire) == hour) {
            out.answers = slot.answers.load(std::memory_order_relaxed);
            out.clientErrors = slot.clientErrors.load(std::memory_order_relaxed);
            out.serverErrors = slot.serverErrors.load(std::memory_order_relaxed);
        }
        hours.push_back(out);
    }
    return hours;
}

}  // namespace server
