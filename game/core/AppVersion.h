#pragma once
// Application versions: two to four non-negative integers joined by dots (major, minor, build,
// revision). Compared component by component; an absent component is lower than any present one,
// so 1.2 is older than 1.2.0.
#include <optional>
#include <string_view>
#include <vector>

namespace game {

class AppVersion {
  public:
    // Nothing for text that is not such a version (empty parts, signs, spaces, 1 or 5+ parts).
    [[nodiscard]] static std::optional<AppVersion> Parse(std::string_view text);

    [[nodiscard]] const std::vector<long>& parts() const { return parts_; }
    // <0, 0 or >0 as this version is older than, equal to or newer than the other.
    [[nodiscard]] int CompareTo(const AppVersion& other) const;

  private:
    std::vector<long> parts_;
};

}  // namespace game
