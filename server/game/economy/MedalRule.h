#pragma once
// Which medal currency a leaderboard result earns, from the rank the players saw (1-based, as
// written in a trophy's "Position"): 0 to 100 gold "MO", 101 to 500 silver "MP", anything else
// bronze "MB". The client shows the same medal from the same rule.
#include <cstdint>
#include <string>

namespace server {

class MedalRule {
  public:
    static constexpr int64_t kLastGold = 100;
    static constexpr int64_t kLastSilver = 500;

    [[nodiscard]] static std::string CurrencyFor(int64_t position) {
        if (position >= 0 && position <= kLastGold) return "MO";
        if (position > kLastGold && position <= kLastSilver) return "MP";
        return "MB";
    }
};

}  // namespace server
