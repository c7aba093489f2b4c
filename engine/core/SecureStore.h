#pragma once
// The protected credential storage: named texts in secure.json in the data folder, a file only its
// user may read or write (mode 0600), rewritten atomically on every change.
#include <optional>
#include <string>

namespace engine {

class SecureStore {
  public:
    [[nodiscard]] static std::optional<std::string> Get(const std::string& key);
    static bool Set(const std::string& key, const std::string& value);
    static bool Delete(const std::string& key);
    static bool DeleteAll();
};

}  // namespace engine
