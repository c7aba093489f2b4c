#pragma once
// Outgoing mail as .eml files (RFC 5322 text) in a folder: a deployment's mail relay, or a developer,
// picks them up from there. Each file is written under a temporary name and renamed, so a reader
// never sees half a mail.
#include <string>

namespace server {

class MailOutbox {
  public:
    explicit MailOutbox(std::string dir) : dir_(std::move(dir)) {}

    // Writes one plain-text UTF-8 mail; answers the file's path. Throws std::runtime_error on failure.
    std::string Send(const std::string& to, const std::string& subject, const std::string& body,
                     int64_t nowMs) const;

    [[nodiscard]] const std::string& dir() const { return dir_; }

  private:
    std::string dir_;
};

}  // namespace server
