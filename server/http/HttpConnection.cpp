#include "server/http/HttpConnection.h"

#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/status.hpp>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <functional>
#include <mutex>

#include "server/http/HttpFront.h"

namespace server {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using boost::system::error_code;

namespace {
constexpr size_t kMaxTarget = 8192;
constexpr auto kLinger = std::chrono::milliseconds(1000);
constexpr size_t kReadBytes = 16384;

int64_t WallMillis() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::string Hex(size_t n) {
    char text[20];
    std::snprintf(text, sizeof text, "%zx", n);
    return text;
}
}  // namespace

// The stream a route writes to. Its calls post to the connection's loop; once closed (by either
// side) they do nothing.
class HttpConnection::Stream : public HttpStream {
  public:
    Stream(std::weak_ptr<HttpConnection> connection, asio::any_io_executor loop)
        : connection_(std::move(connection)), loop_(std::move(loop)) {}

    bool Send(std::string bytes) override {
        if (!open_) return false;
        auto connection = connection_.lock();
        if (!connection) {
            MarkClosed();
            return false;
        }
        asio::post(loop_, [connection, bytes = std::move(bytes)]() mutable {
            connection->StreamChunk(std::move(bytes));
        });
        return true;
    }
    void Close() override {
        if (!open_) return;
        if (auto connection = connection_.lock())
            asio::post(loop_, [connection] { connection->StreamEnd(); });
        MarkClosed();
    }
    [[nodiscard]] bool open() const override { return open_; }
    void OnClosed(std::function<void()> callback) override {
        std::unique_lock lock(mutex_);
        if (!closed_) {
            onClosed_ = std::move(callback);
            return;
        }
        lock.unlock();
        if (callback) callback();
    }
    void MarkClosed() {
        open_ = false;
        std::function<void()> callback;
        {
            std::lock_guard lock(mutex_);
            if (closed_) return;
            closed_ = true;
            callback = std::move(onClosed_);
        }
        if (callback) callback();
    }

  private:
    std::weak_ptr<HttpConnection> connection_;
    asio::any_io_executor loop_;
    std::atomic<bool> open_{true};
    std::mutex mutex_;
    bool closed_ = false;
    std::function<void()> onClosed_;
};

HttpConnection::HttpConnection(HttpFront& front, asio::ip::tcp::socket socket)
    : front_(front), socket_(std::move(socket)), timer_(socket_.get_executor()) {
    error_code ec;
    const auto peer = socket_.remote_endpoint(ec);
    if (!ec) peerAddress_ = peer.address().to_string();
    // Reads and writes are tried at once and only wait on the loop when the socket is not ready.
    socket_.non_blocking(true, ec);
}

HttpConnection::~HttpConnection() {
    front_.bytesWritten.fetch_add(written_, std::memory_order_relaxed);
    if (stream_) stream_->MarkClosed();
    front_.Remove(this);
}

void HttpConnection::Start() {
    WaitForRequest();
}

void HttpConnection::Stop(bool now) {
    asio::post(socket_.get_executor(), [self = shared_from_this(), now] {
        self->stopping_ = true;
        switch (self->state_) {
            case State::Working:
            case State::Writing:
                if (now) self->Close();
                break;
            case State::Streaming:
                if (self->stream_) self->stream_->Close();
                if (now) self->Close();
                break;
            default:
                self->Close();
        }
    });
}

// Every request moves the deadline three or four times; moving a timer each time costs a system call
// (the loop's timerfd) and a cancelled wait. So the deadline is a field, and the timer only wakes the
// connection now and then (at most every `tickMs`) to compare: it is moved only for a deadline earlier
// than its next wake-up, which the deadlines of requests never are.
void HttpConnection::Arm(Clock::time_point deadline) {
    deadline_ = deadline;
    if (deadline >= timerAt_) return;
    timerAt_ = deadline;
    timer_.expires_at(deadline);
    WaitTimer();
}

void HttpConnection::Disarm() {
    deadline_ = Clock::time_point::max();
}

void HttpConnection::WaitTimer() {
    timer_.async_wait([self = shared_from_this()](const error_code& ec) {
        if (!ec) self->OnTimer();
    });
}

void HttpConnection::OnTimer() {
    if (state_ == State::Closed) return;
    const auto now = Clock::now();
    if (now >= deadline_) return Close();
    timerAt_ = std::min(deadline_, now + std::chrono::milliseconds(front_.tickMs));
    timer_.expires_at(timerAt_);
    WaitTimer();
}

void HttpConnection::WaitForRequest() {
    state_ = State::Idle;
    if (stopping_ || front_.stopping) return Close();
    if (buffer_.size() > 0) return StartRequest();  // a pipelined request is already here
    Arm(Clock::now() + std::chrono::milliseconds(front_.options.idleMs));
    // The next request is read by the loop itself rather than waited for: a wait re-arms the socket
    // in epoll (one more system call per request), where a read that found the socket drained last
    // time is queued as it is.
    socket_.async_read_some(buffer_.prepare(kReadBytes),
                            [self = shared_from_this()](const error_code& ec, size_t n) {
                                if (self->state_ != State::Idle) return;
                                if (ec || n == 0) return self->Close();
                                self->buffer_.commit(n);
                                self->StartRequest();
                            });
}

void HttpConnection::WaitReadable(State waiting) {
    socket_.async_wait(asio::ip::tcp::socket::wait_read,
                       [self = shared_from_this(), waiting](const error_code& ec) {
                           if (self->state_ != waiting) return;
                           if (ec) return self->Close();
                           self->ReadMore();
                       });
}

void HttpConnection::StartRequest() {
    state_ = State::Reading;
    requestStart_ = Clock::now();
    const auto& o = front_.options;
    Arm(requestStart_ + std::chrono::milliseconds(std::min(o.headerMs, o.requestMs)));
    parser_.emplace();
    parser_->body_limit(o.maxBodyBytes);
    parser_->header_limit(static_cast<uint32_t>(o.maxHeaderBytes));
    headerSeen_ = false;
    ReadMore();
}

// The request is parsed from what has arrived and what the socket holds, read without waiting; only
// when both run out does the loop wait for the socket. A request that arrives whole (nearly all of
// them) is read and dispatched in this one call, with no further trip through the loop.
void HttpConnection::ReadMore() {
    for (;;) {
        while (buffer_.size() > 0 && !parser_->is_done()) {
            error_code ec;
            const size_t used = parser_->put(buffer_.data(), ec);
            buffer_.consume(used);
            if (ec == http::error::need_more) break;
            if (ec) return RefuseParse(ec);
            if (!headerSeen_ && parser_->is_header_done()) {
                headerSeen_ = true;
                if (!OnHeader()) return;
            }
            if (used == 0) break;
        }
        if (parser_->is_done()) return Dispatch();
        error_code ec;
        auto space = buffer_.prepare(kReadBytes);
        const size_t n = socket_.read_some(space, ec);
        if (ec == asio::error::would_block || ec == asio::error::try_again)
            return WaitReadable(State::Reading);
        // A client that left mid-request, or a deadline that closed the socket: nobody to answer.
        if (ec || n == 0) return Close();
        buffer_.commit(n);
    }
}

void HttpConnection::RefuseParse(const error_code& ec) {
    // A declared length over the cap is refused before any of the body is read; a chunked body once
    // its chunks pass the cap.
    if (ec == http::error::body_limit)
        return RefuseAndClose(413, "PayloadTooLarge", "the body is larger than the server accepts");
    if (ec == http::error::header_limit)
        return RefuseAndClose(431, "HeaderTooLarge", "the request header is larger than the server accepts");
    RefuseAndClose(400, "BadRequest", "the request is not valid HTTP/1.1");
}

bool HttpConnection::OnHeader() {
    if (parser_->get().target().size() > kMaxTarget) {
        RefuseAndClose(414, "UriTooLong", "the request target is longer than the server accepts");
        return false;
    }
    if (parser_->is_done()) return true;
    const auto& o = front_.options;
    Arm(std::min(Clock::now() + std::chrono::milliseconds(o.bodyMs),
                 requestStart_ + std::chrono::milliseconds(o.requestMs)));
    const auto expect = parser_->get()[http::field::expect];
    if (!beast::iequals(expect, "100-continue")) return true;
    static const std::string kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
    asio::async_write(socket_, asio::buffer(kContinue),
                      [self = shared_from_this()](const error_code& e, size_t) {
                          if (self->state_ != State::Reading) return;
                          if (e) return self->Close();
                          self->ReadMore();
                      });
    return false;
}

void HttpConnection::Dispatch() {
    Disarm();
    auto& message = parser_->get();
    HttpRequest req;
    req.method = std::string(message.method_string());
    req.target = std::string(message.target());
    const size_t question = req.target.find('?');
    if (!PercentDecode(std::string_view(req.target).substr(0, question), false, req.path))
        return RefuseAndClose(400, "BadRequest", "the request path is not valid");
    if (question != std::string::npos)
        req.params = ParseQuery(std::string_view(req.target).substr(question + 1));
    req.headers.reserve(16);
    for (const auto& field : message) req.headers.emplace_back(field.name_string(), field.value());
    req.body = std::move(message.body());
    req.remoteAddress = peerAddress_;
    keepAlive_ = message.keep_alive();
    head_ = req.method == "HEAD";
    parser_.reset();
    state_ = State::Working;

    if (front_.router.IsSlow(req)) return DispatchSlow(std::move(req));

    // The route runs here, on the thread that read the request: no hand-off to another thread and
    // back. A route that waits (the store) holds this thread only; the loop's other threads serve
    // its other connections meanwhile.
    HttpResponse res;
    std::shared_ptr<Stream> stream;
    std::string streamType;
    const auto open = [&](const std::string& type) -> std::shared_ptr<HttpStream> {
        stream = std::make_shared<Stream>(weak_from_this(), socket_.get_executor());
        streamType = type;
        return stream;
    };
    const bool streamed = front_.router.Answer(req, res, open);
    if (streamed) return StartStream(stream, streamType);
    if (stream) stream->MarkClosed();
    Respond(std::move(res));
}

void HttpConnection::DispatchSlow(HttpRequest req) {
    auto request = std::make_shared<HttpRequest>(std::move(req));
    asio::post(front_.slowPool(), [self = shared_from_this(), request] {
        auto res = std::make_shared<HttpResponse>();
        // A Slow route is never a stream: nothing to open.
        (void)self->front_.router.Answer(*request, *res, nullptr);
        asio::post(self->socket_.get_executor(), [self, res] {
            // Closed meanwhile (a deadline, Stop): nobody to answer.
            if (self->state_ != State::Working) return;
            self->Respond(std::move(*res));
        });
    });
}

void HttpConnection::Respond(HttpResponse res) {
    state_ = State::Writing;
    response_ = std::move(res);
    const int status = response_.status;
    front_.answers.Record(status, WallMillis());
    const bool bodyless = status == 304 || status == 204 || status < 200;
    const auto reason = http::obsolete_reason(static_cast<http::status>(status));
    header_.clear();
    header_.reserve(256);
    header_ += "HTTP/1.1 ";
    header_ += std::to_string(status);
    header_ += ' ';
    header_.append(reason.data(), reason.size());
    header_ += "\r\n";
    if (!bodyless) {
        header_ += "Content-Type: ";
        header_ += response_.contentType;
        header_ += "\r\nContent-Length: ";
        header_ += std::to_string(response_.content().size());
        header_ += "\r\n";
    }
    for (const auto& [name, value] : response_.headers) {
        header_ += name;
        header_ += ": ";
        header_ += value;
        header_ += "\r\n";
    }
    if (!keepAlive_ || stopping_ || front_.stopping) {
        keepAlive_ = false;
        header_ += "Connection: close\r\n";
    }
    header_ += "\r\n";
    std::array<asio::const_buffer, 2> buffers = {asio::buffer(header_), asio::const_buffer()};
    if (!bodyless && !head_) buffers[1] = asio::buffer(response_.content());
    // Most answers fit the socket's buffer: written here at once, the kept bytes straight from the
    // cache (one writev of header and body), with no trip through the loop.
    error_code ec;
    const size_t n = socket_.write_some(buffers, ec);
    if (ec && ec != asio::error::would_block && ec != asio::error::try_again) return Close();
    written_ += n;
    const size_t total = buffers[0].size() + buffers[1].size();
    if (n == total) return AfterWrite();
    // The rest waits for the client to read.
    if (n < buffers[0].size()) {
        buffers[0] += n;
    } else {
        buffers[1] += n - buffers[0].size();
        buffers[0] = asio::const_buffer();
    }
    Arm(Clock::now() + std::chrono::milliseconds(front_.options.writeMs));
    asio::async_write(socket_, buffers, [self = shared_from_this()](const error_code& e, size_t more) {
        if (self->state_ != State::Writing) return;
        self->written_ += more;
        if (e) return self->Close();
        self->AfterWrite();
    });
}

void HttpConnection::AfterWrite() {
    response_ = HttpResponse();
    Disarm();
    if (!keepAlive_) return Linger();
    // Requests a client sent ahead (pipelined) are served through the loop, not by recursion here.
    if (buffer_.size() > 0) {
        state_ = State::Idle;
        return asio::post(socket_.get_executor(), [self = shared_from_this()] {
            if (self->state_ == State::Idle) self->WaitForRequest();
        });
    }
    WaitForRequest();
}

void HttpConnection::RefuseAndClose(int status, const std::string& code, const std::string& message) {
    keepAlive_ = false;
    head_ = false;
    parser_.reset();
    HttpResponse res;
    WriteError(res, status, code, message);
    Respond(std::move(res));
}

void HttpConnection::Linger() {
    error_code ec;
    socket_.shutdown(asio::ip::tcp::socket::shutdown_send, ec);
    if (ec) return Close();
    state_ = State::Lingering;
    Arm(Clock::now() + kLinger);
    Drain();
}

void HttpConnection::Drain() {
    auto scratch = std::make_shared<std::array<char, 16384>>();
    socket_.async_read_some(asio::buffer(*scratch),
                            [self = shared_from_this(), scratch](const error_code& ec, size_t) {
                                if (self->state_ != State::Lingering) return;
                                if (ec) return self->Close();
                                self->Drain();
                            });
}

void HttpConnection::Close() {
    if (state_ == State::Closed && !socket_.is_open()) return;
    state_ = State::Closed;
    Disarm();
    timer_.cancel();
    error_code ec;
    socket_.shutdown(asio::ip::tcp::socket::shutdown_both, ec);
    socket_.close(ec);
    if (stream_) stream_->MarkClosed();
    chunks_.clear();
}

void HttpConnection::StartStream(const std::shared_ptr<Stream>& stream, const std::string& contentType) {
    state_ = State::Streaming;
    front_.answers.Record(200, WallMillis());
    stream_ = stream;
    std::string header = "HTTP/1.1 200 OK\r\nContent-Type: " + contentType +
                         "\r\nCache-Control: no-cache\r\nTransfer-Encoding: chunked\r\n";
    if (!keepAlive_) header += "Connection: close\r\n";
    header += "\r\n";
    queued_ += header.size();
    chunks_.push_front(std::move(header));
    if (stopping_ || front_.stopping) stream->Close();
    WriteChunks();
    WatchStreamPeer();
}

void HttpConnection::StreamChunk(std::string bytes) {
    if (bytes.empty() || ending_ || (state_ != State::Streaming && state_ != State::Working)) return;
    std::string chunk = Hex(bytes.size()) + "\r\n" + bytes + "\r\n";
    queued_ += chunk.size();
    chunks_.push_back(std::move(chunk));
    if (queued_ > front_.options.maxStreamBacklog) return Close();
    if (state_ == State::Streaming) WriteChunks();
}

void HttpConnection::StreamEnd() {
    if (ending_ || (state_ != State::Streaming && state_ != State::Working)) return;
    ending_ = true;
    chunks_.push_back("0\r\n\r\n");
    if (state_ == State::Streaming) WriteChunks();
}

void HttpConnection::WriteChunks() {
    if (writing_ || state_ != State::Streaming) return;
    if (chunks_.empty()) {
        if (!ending_) return;
        // The final chunk is out: the connection serves its next request.
        ending_ = false;
        stream_.reset();
        queued_ = 0;
        if (!keepAlive_) return Linger();
        return WaitForRequest();
    }
    writing_ = true;
    Arm(Clock::now() + std::chrono::milliseconds(front_.options.writeMs));
    asio::async_write(socket_, asio::buffer(chunks_.front()),
                      [self = shared_from_this()](const error_code& ec, size_t n) {
                          self->writing_ = false;
                          if (self->state_ != State::Streaming) return;
                          self->written_ += n;
                          if (ec) return self->Close();
                          self->queued_ -= self->chunks_.front().size();
                          self->chunks_.pop_front();
                          self->Disarm();
                          self->WriteChunks();
                      });
}

void HttpConnection::WatchStreamPeer() {
    // A client that leaves shows as the end of its input; that ends the stream at once rather than at
    // the next chunk. Bytes it sends meanwhile (a pipelined request) wait in the buffer.
    socket_.async_wait(asio::ip::tcp::socket::wait_read, [self = shared_from_this()](const error_code& ec) {
        if (self->state_ != State::Streaming) return;
        if (ec) return self->Close();
        std::array<char, 4096> bytes;
        error_code e;
        self->socket_.non_blocking(true, e);
        const size_t n = self->socket_.read_some(asio::buffer(bytes), e);
        if (e == asio::error::would_block) return self->WatchStreamPeer();
        if (e || n == 0) return self->Close();
        if (self->buffer_.size() + n > self->front_.options.maxHeaderBytes) return self->Close();
        auto space = self->buffer_.prepare(n);
        std::memcpy(space.data(), bytes.data(), n);
        self->buffer_.commit(n);
        self->WatchStreamPeer();
    });
}

}  // namespace server
