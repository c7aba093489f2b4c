#pragma once
// Whole-file writes that never leave a torn file behind: the bytes go to a temporary file with a
// name unique to this write, are flushed to disk, and replace the target by rename.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class AtomicFile {
  public:
    // False (and the target untouched) when any step fails; the error text goes to *error.
    static bool Write(const std::filesystem::path& target, std::string_view bytes,
                      std::string* error = nullptr, unsigned mode = 0644);
    [[nodiscard]] static std::optional<std::string> Read(const std::filesystem::path& path);
};

}  // namespace engine
