#pragma once
// The validators and compressed forms of the bodies that routes hand out as shared text (pages kept
// per content revision, the title data): each body is hashed once and compressed once per coding,
// then served from memory for as long as its route keeps handing out the same text. Compressing a
// question bank of megabytes at a high level takes seconds, far too long to pay per request, and
// too long for the first request to wait for.
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <unordered_map>

#include "server/http/Compression.h"

namespace server {

class EncodedBodies {
  public:
    class Entry : public std::enable_shared_from_this<Entry> {
      public:
        explicit Entry(const std::shared_ptr<const std::string>& body);
        // A strong validator: the same bytes always give the same tag, in every process.
        [[nodiscard]] const std::string& etag() const { return etag_; }
        // The body in that coding; nullptr when the body is gone. The kept bytes are compressed once,
        // beside the requests; until they are ready, each request gets a quick compression.
        [[nodiscard]] std::shared_ptr<const std::string> Encoded(ContentCoding coding);

      private:
        friend class EncodedBodies;
        std::weak_ptr<const std::string> body_;
        std::string etag_;
        std::mutex mutex_;
        std::shared_ptr<const std::string> gzip_, brotli_;
        bool gzipStarted_ = false, brotliStarted_ = false;
    };

    // The entry of that text (made on first sight); never nullptr.
    [[nodiscard]] std::shared_ptr<Entry> Find(const std::shared_ptr<const std::string>& body);

    // Bodies under this many bytes go uncompressed: a header's worth saves nothing.
    static constexpr size_t kMinCompressed = 256;

  private:
    std::shared_mutex mutex_;
    std::unordered_map<const std::string*, std::shared_ptr<Entry>> entries_;
};

// "\"<16 hex digits>\"" for those bytes.
[[nodiscard]] std::string StrongTag(const std::string& bytes);
// Whether an If-None-Match value lists `etag` (or is "*"); weak tags compare by their opaque part.
[[nodiscard]] bool IfNoneMatchHits(std::string_view ifNoneMatch, const std::string& etag);

}  // namespace server
