#pragma once
// How the front answered, hour by hour (UTC): requests answered, and of them those answered 4xx and
// 5xx, over the last kHours hours of this process. The operators' console reads the error rate from
// it. Recording costs a few atomic additions; the counts start at zero with the process.
#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

namespace server {

class AnswerTally {
  public:
    static constexpr int kHours = 24;
    static constexpr int64_t kHourMs = 3600 * 1000;

    struct Hour {
        int64_t startMs = 0;
        uint64_t answers = 0;
        uint64_t clientErrors = 0;  // 4xx
        uint64_t serverErrors = 0;  // 5xx
    };

    void Record(int status, int64_t nowMs);
    // kHours entries, the oldest first, the last the hour of `nowMs`.
    [[nodiscard]] std::vector<Hour> LastHours(int64_t nowMs) const;

  private:
    struct Slot {
        std::atomic<int64_t> hour{-1};
        std::atomic<uint64_t> answers{0}, clientErrors{0}, serverErrors{0};
    };
    std::array<Slot, kHours> slots_;
    std::mutex reset_;  // taken only when a slot moves on to a new hour
};

}  // namespace server
