/*
 * Delivers mails to an SMTP relay from one background thread. Send only queues a mail, Run takes
 * mails off the queue and passes them to Deliver, and a mail that runs out of attempts goes to the
 * fallback outbox. The mutex guards the queue and the stop flag, and it is released during a
 * delivery so that Send does not wait for the network. SmtpRelay::Parse prepares the relay's
 * address and login beforehand.
 */
#include "server/identity/SmtpMailer.h"

#include <curl/curl.h>

#include <cctype>
#include <chrono>
#include <cstring>
#include <stdexcept>

#include "server/core/ServerLog.h"

namespace server {

namespace {
// Turns "%40" into "@"; a '%' without two hex digits after it stays as it is.
std::string PercentDecoded(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Read position in a text it does not own; the text must outlive the transfer.
struct Upload {
    const std::string* text;
    size_t sent = 0;
};

// libcurl calls this until it returns 0, which marks the end of the mail.
size_t ReadUpload(char* buffer, size_t size, size_t count, void* user) {
    auto* upload = static_cast<Upload*>(user);
    const size_t n = std::min(size * count, upload->text->size() - upload->sent);
    std::memcpy(buffer, upload->text->data() + upload->sent, n);
    upload->sent += n;
    return n;
}

// The result is kept, so after a failed start each later call throws too.
void InitCurlOnce() {
    static const bool done = [] { return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }();
    if (!done) throw std::runtime_error("libcurl cannot start");
}
}  // namespace

SmtpRelay SmtpRelay::Parse(const std::string& url, const std::string& password) {
    SmtpRelay relay;
    std::string rest;
    if (url.rfind("smtps://", 0) == 0) {
        relay.tls = true;
        rest = url.substr(8);
    } else if (url.rfind("smtp://", 0) == 0) {
        rest = url.substr(7);
    } else {
        throw std::invalid_argument("--smtp takes smtp://[USER[:PASSWORD]@]HOST[:PORT] or smtps://...");
    }
    // This cut comes before the login is split off, so a '/', '?' or '#' in a password must be
    // percent-encoded.
    if (const auto end = rest.find_first_of("/?#"); end != std::string::npos) rest = rest.substr(0, end);
    // The last '@' ends the login and the first ':' splits it, so a password may hold both
    // characters as they are.
    if (const auto at = rest.rfind('@'); at != std::string::npos) {
        const std::string userinfo = rest.substr(0, at);
        rest = rest.substr(at + 1);
        const auto colon = userinfo.find(':');
        relay.user = PercentDecoded(userinfo.substr(0, colon));
        if (colon != std::string::npos) relay.password = PercentDecoded(userinfo.substr(colon + 1));
    }
    // A password given separately wins over the one in the URL.
    if (!password.empty()) relay.password = password;
    if (rest.empty() || rest[0] == ':') throw std::invalid_argument("--smtp needs a host");
    for (unsigned char c : rest) {
        if (c <= ' ' || c == 0x7f) throw std::invalid_argument("--smtp: the host is not valid");
    }
    std::string host = rest;
    if (host.front() == '[') {
        // An IPv6 host stands in brackets because of its colons: "[::1]:25" gives "::1".
        host = host.substr(1, host.find(']') - 1);
    } else if (const auto colon = host.rfind(':'); colon != std::string::npos) {
        host = host.substr(0, colon);
    }
    relay.local = host == "127.0.0.1" || host == "localhost" || host == "::1";
    // Rebuilt without the login, so the log lines that print this url do not show the password.
    relay.url = (relay.tls ? "smtps://" : "smtp://") + rest;
    return relay;
}

SmtpMailer::SmtpMailer(SmtpRelay relay, MailOutbox fallback)
    : relay_(std::move(relay)), fallback_(std::move(fallback)) {
    InitCurlOnce();
    // Started last, when the members that Run uses are already set up.
    worker_ = std::thread([this] { Run(); });
}

SmtpMailer::~SmtpMailer() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    // Waits for a delivery in progress, then for Run to move the queue to the fallback.
    worker_.join();
}

void SmtpMailer::Send(const MailMessage& mail) {
    {
        std::lock_guard lock(mutex_);
        // A full queue refuses the mail at once, so the caller learns of it.
        if (queue_.size() >= kMaxQueued) throw std::runtime_error("too many mails wait for the relay");
        queue_.push_back({mail, 0});
    }
    wake_.notify_one();
}

void SmtpMailer::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (stopping_) {
            // A stop does not wait for the relay: what it has not taken yet is kept for a later send.
            for (const auto& queued : queue_) {
                // Caught for each mail, so that one failed write does not lose the rest.
                try {
                    fallback_.Send(queued.mail);
                } catch (const std::exception& e) {
                    ServerLog::Error(std::string("a mail for the relay was lost at the stop: ") + e.what());
                }
            }
            if (!queue_.empty())
                ServerLog::Warning("mails the relay had not taken are kept in " + fallback_.dir());
            queue_.clear();
            return;
        }
        Queued next = std::move(queue_.front());
        queue_.pop_front();
        lock.unlock();
        const std::string failure = Deliver(next.mail);
        // Counted on the queued item itself, so the number survives its return to the queue.
        ++next.attempts;
        if (failure.empty()) {
            ServerLog::Info("mail handed to the relay " + relay_.url);
        } else if (next.attempts < kAttempts) {
            ServerLog::Warning("the relay " + relay_.url + " did not take a mail (" + failure +
                               "); trying again");
            // A short pause that a stop cuts: the relay may be restarting.
            lock.lock();
            // The shift gives 1 second after the first failure and 2 after the second. Waiting
            // releases the mutex, so Send can still add mails, but none is delivered meanwhile.
            wake_.wait_for(lock, std::chrono::seconds(1 << (next.attempts - 1)),
                           [this] { return stopping_; });
            // Goes to the back, behind mails that came in since, and is not held to kMaxQueued.
            // After a stop, the next turn of the loop hands it to the fallback with the others.
            queue_.push_back(std::move(next));
            continue;
        } else {
            try {
                fallback_.Send(next.mail);
                ServerLog::Error("the relay " + relay_.url + " did not take a mail (" + failure +
                                 "); kept in " + fallback_.dir());
            } catch (const std::exception& e) {
                ServerLog::Error("the relay " + relay_.url + " did not take a mail (" + failure + ") and " +
                                 e.what());
            }
        }
        lock.lock();
    }
}

// Answers an empty string on success, else the reason for the log.
std::string SmtpMailer::Deliver(const MailMessage& mail) const {
    CURL* curl = curl_easy_init();
    if (!curl) return "libcurl cannot start";
    const std::string text = mail.Text();
    Upload upload{&text};
    const std::string from = "<" + mail.from + ">";
    // libcurl does not copy this list, so it is freed only after the transfer.
    curl_slist* recipients = curl_slist_append(nullptr, ("<" + mail.to + ">").c_str());
    char error[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_URL, relay_.url.c_str());
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, from.c_str());
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, recipients);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, ReadUpload);
    curl_easy_setopt(curl, CURLOPT_READDATA, &upload);
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
    // Keeps libcurl from using signals for timeouts, which do not suit a program with several
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 10L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 30L);
    // A password never crosses a network in clear: STARTTLS is required for a relay elsewhere.
    const bool mustEncrypt = !relay_.user.empty() && !relay_.local;
    if (!relay_.tls) curl_easy_setopt(curl, CURLOPT_USE_SSL, mustEncrypt ? CURLUSESSL_ALL : CURLUSESSL_TRY);
    if (!relay_.user.empty()) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, relay_.user.c_str());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, relay_.password.c_str());
    }
    const CURLcode code = curl_easy_perform(curl);
    curl_slist_free_all(recipients);
    curl_easy_cleanup(curl);
    if (code == CURLE_OK) return {};
    // The buffer has the more exact text, but libcurl may leave it empty.
    return error[0] ? error : curl_easy_strerror(code);
}

}  // namespace server
