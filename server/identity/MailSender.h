#pragma once
// Where the identity provider's mails go: the outbox folder (MailOutbox) or an SMTP relay
// (SmtpMailer). Safe from several threads at once.
#include "server/identity/MailMessage.h"

namespace server {

class MailSender {
  public:
    virtual ~MailSender() = default;
    // Hands the mail on; a sender that delivers later logs its own failures. Throws
    // std::runtime_error when the mail cannot even be taken.
    virtual void Send(const MailMessage& mail) = 0;
};

}  // namespace server
