#pragma once
// Device facts.
#include <string>

namespace engine {

class SystemInfo {
  public:
    // 32 hexadecimal digits, made at random once and kept in the data folder ("device-id").
    [[nodiscard]] static std::string deviceUniqueIdentifier();
};

}  // namespace engine
