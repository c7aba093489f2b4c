#include "server/http/EncodedBodies.h"

#include <cstdio>
#include <thread>

namespace server {

namespace {
constexpr int kGzipLevel = 9;
constexpr int kBrotliQuality = 11;
constexpr int kQuickGzipLevel = 1;
constexpr int kQuickBrotliQuality = 5;
constexpr size_t kSmallBody = 64 << 10;

uint64_t Fnv1a(const std::string& bytes) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}
}  // namespace

std::string StrongTag(const std::string& bytes) {
    char text[24];
    std::snprintf(text, sizeof text, "\"%016llx\"", static_cast<unsigned long long>(Fnv1a(bytes)));
    return text;
}

bool IfNoneMatchHits(std::string_view value, const std::string& etag) {
    const std::string_view bare = std::string_view(etag);
    while (!value.empty()) {
        const size_t comma = value.find(',');
        std::string_view item = value.substr(0, comma);
        value = comma == std::string_view::npos ? std::string_view{} : value.substr(comma + 1);
        while (!item.empty() && item.front() == ' ') item.remove_prefix(1);
        while (!item.empty() && item.back() == ' ') item.remove_suffix(1);
        if (item == "*") return true;
        if (item.substr(0, 2) == "W/") item.remove_prefix(2);
        if (item == bare) return true;
    }
    return false;
}

EncodedBodies::Entry::Entry(const std::shared_ptr<const std::string>& body)
    : body_(body), etag_(StrongTag(*body)) {}

std::shared_ptr<const std::string> EncodedBodies::Entry::Encoded(ContentCoding coding) {
    auto body = body_.lock();
    if (!body || coding == ContentCoding::Identity) return body;
    const bool gzip = coding == ContentCoding::Gzip;
    {
        std::lock_guard lock(mutex_);
        auto& slot = gzip ? gzip_ : brotli_;
        if (slot) return slot;
        if (body->size() < kSmallBody) {
            // Small texts (the title data) take milliseconds: made here, once, while others wait.
            slot = std::make_shared<const std::string>(
                Compress(coding, *body, gzip ? kGzipLevel : kBrotliQuality));
            return slot;
        }
        // The kept bytes take a second or more for a bank of megabytes at these levels: they are made
        // on a thread of their own, and requests meanwhile get a quick compression of their own.
        bool& started = gzip ? gzipStarted_ : brotliStarted_;
        if (!started) {
            started = true;
            std::thread([self = shared_from_this(), body, coding, gzip] {
                try {
                    auto kept = std::make_shared<const std::string>(
                        Compress(coding, *body, gzip ? kGzipLevel : kBrotliQuality));
                    std::lock_guard lock(self->mutex_);
                    (gzip ? self->gzip_ : self->brotli_) = std::move(kept);
                } catch (const std::exception&) {
                    // Nothing kept: the requests go on with their quick compressions.
                }
            }).detach();
        }
    }
    return std::make_shared<const std::string>(
        Compress(coding, *body, gzip ? kQuickGzipLevel : kQuickBrotliQuality));
}

std::shared_ptr<EncodedBodies::Entry> EncodedBodies::Find(const std::shared_ptr<const std::string>& body) {
    {
        std::shared_lock lock(mutex_);
        auto it = entries_.find(body.get());
        if (it != entries_.end() && it->second->body_.lock() == body) return it->second;
    }
    auto entry = std::make_shared<Entry>(body);
    std::unique_lock lock(mutex_);
    // Entries of texts that their routes dropped (an older revision) go once they outnumber the rest.
    if (entries_.size() >= 64) {
        std::erase_if(entries_, [](const auto& e) { return e.second->body_.expired(); });
    }
    entries_[body.get()] = entry;
    return entry;
}

}  // namespace server
