#pragma once
// Outgoing mail as .eml files (RFC 5322 text) in a folder: a deployment's mail relay, or a developer,
// picks them up from there. Each file is written under a temporary name and renamed, so a reader
// never sees half a mail.
#include <string>

#include "server/identity/MailSender.h"

namespace server {

class MailOutbox final : public MailSender {
  public:
    explicit MailOutbox(std::string dir) : dir_(std::move(dir)) {}

    // Throws std::runtime_error when the file cannot be written.
    void Send(const MailMessage& mail) override { (void)Write(mail); }
    // Answers the file's path.
    std::string Write(const MailMessage& mail) const;
    // Removes the mails addressed to `to` (a deleted user's pending reset links); answers how many.
    size_t Forget(const std::string& to) const;

    [[nodiscard]] const std::string& dir() const { return dir_; }

  private:
    std::string dir_;
};

}  // namespace server
