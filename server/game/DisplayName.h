#pragma once
// The rule for a title display name: 1 to 25 characters once the surrounding white space is
// trimmed, no control characters.
#include <string>

namespace server {

class DisplayName {
  public:
    static constexpr size_t kMaxLength = 25;
    // Answers the trimmed name; throws ApiError 400 when the name breaks the rule.
    [[nodiscard]] static std::string Check(const std::string& name);
};

}  // namespace server
