#pragma once
// Mail through an SMTP relay (libcurl): smtp://[USER[:PASSWORD]@]HOST[:PORT] (STARTTLS when the relay
// offers it, and required when credentials go to a host off this machine) or smtps://... (TLS from
// the first byte). Send only queues the mail: a worker thread delivers it, so a request neither
// waits for the relay nor tells by its time whether a mail went out. A mail the relay refuses after
// kAttempts tries is kept in the fallback outbox. Log lines name the relay without its credentials.
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "server/identity/MailOutbox.h"
#include "server/identity/MailSender.h"

namespace server {

struct SmtpRelay {
    std::string url;       // without credentials
    std::string user;      // empty: no AUTH
    std::string password;  // from the URL, or the setting that overrides it
    bool tls = false;      // smtps://
    bool local = false;    // the host is this machine

    // Throws std::invalid_argument for anything but smtp:// or smtps:// with a host. `password`
    // (e.g. $TRIVIA_SMTP_PASSWORD), when not empty, takes the place of one in the URL.
    [[nodiscard]] static SmtpRelay Parse(const std::string& url, const std::string& password = "");
};

class SmtpMailer final : public MailSender {
  public:
    static constexpr int kAttempts = 3;
    static constexpr size_t kMaxQueued = 1000;

    SmtpMailer(SmtpRelay relay, MailOutbox fallback);
    // Waits for the mail being delivered (30 s at most) and keeps the queued ones in the outbox.
    ~SmtpMailer() override;
    SmtpMailer(const SmtpMailer&) = delete;
    SmtpMailer& operator=(const SmtpMailer&) = delete;

    // Throws std::runtime_error when kMaxQueued mails already wait.
    void Send(const MailMessage& mail) override;

  private:
    struct Queued {
        MailMessage mail;
        int attempts = 0;
    };
    void Run();
    // Empty on success, else the reason (no credentials in it).
    [[nodiscard]] std::string Deliver(const MailMessage& mail) const;

    SmtpRelay relay_;
    MailOutbox fallback_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Queued> queue_;
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace server
