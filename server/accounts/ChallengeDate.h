#pragma once
// The date a winner report names for a challenge: the first day-first date found in the
// challenge's name ("5/3/2024", "05-03-2024"), written "yyyy-MM-dd"; the whole name when it holds
// none, when the separators differ or when no such day exists. The client computes the same.
#include <string>

namespace server {

class ChallengeDate {
  public:
    [[nodiscard]] static std::string FromName(const std::string& challengeName);
};

}  // namespace server
