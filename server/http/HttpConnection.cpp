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
    : front_(front), socket_(std::move(socket)), timer_(socket_.get_executor()) {}

HttpConnection::~HttpConnection() {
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

void HttpConnection::Arm(Clock::time_point deadline) {
    const uint64_t mine = ++armed_;
    timer_.expires_at(deadline);
    timer_.async_wait([self = shared_from_this(), mine](const error_code& ec) {
        if (ec || mine != self->armed_) return;
        self->Close();
    });
}

void HttpConnection::Disarm() {
    ++armed_;
    timer_.cancel();
}

void HttpConnection::WaitForRequest() {
    state_ = State::Idle;
    if (stopping_ || front_.stopping) return Close();
    if (buffer_.size() > 0) return ReadHeader();  // a pipelined request is already here
    Arm(Clock::now() + std::chrono::milliseconds(front_.options.idleMs));
    socket_.async_wait(asio::ip::tcp::socket::wait_read, [self = shared_from_this()](const error_code& ec) {
        if (self->state_ != State::Idle) return;
        if (ec) return self->Close();
        self->ReadHeader();
    });
}

void HttpConnection::ReadHeader() {
    state_ = State::Reading;
    requestStart_ = Clock::now();
    const auto& o = front_.options;
    Arm(requestStart_ + std::chrono::milliseconds(std::min(o.headerMs, o.requestMs)));
    parser_.emplace();
    parser_->body_limit(o.maxBodyBytes);
    parser_->header_limit(static_cast<uint32_t>(o.maxHeaderBytes));
    http::async_read_header(
        socket_, buffer_, *parser_,
        [self = shared_from_this()](const error_code& ec, size_t) { self->OnHeader(ec); });
}

void HttpConnection::OnHeader(const error_code& ec) {
    if (state_ != State::Reading) return;
    if (ec == http::error::body_limit) {
        // A declared length over the cap is refused before any of the body is read.
        return RefuseAndClose(413, "PayloadTooLarge", "the body is larger than the server accepts");
    }
    if (ec == http::error::header_limit)
        return RefuseAndClose(431, "HeaderTooLarge", "the request header is larger than the server accepts");
    if (ec) {
        // A client that left, or a deadline that closed the socket: nobody to answer.
        if (!socket_.is_open() || ec == http::error::end_of_stream || ec == asio::error::eof ||
            ec == asio::error::operation_aborted || ec == asio::error::connection_reset) {
            return Close();
        }
        return RefuseAndClose(400, "BadRequest", "the request is not valid HTTP/1.1");
    }
    if (parser_->get().target().size() > kMaxTarget)
        return RefuseAndClose(414, "UriTooLong", "the request target is longer than the server accepts");
    if (parser_->is_done()) return Dispatch();
    const auto expect = parser_->get()[http::field::expect];
    if (beast::iequals(expect, "100-continue")) {
        static const std::string kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
        asio::async_write(socket_, asio::buffer(kContinue),
                          [self = shared_from_this()](const error_code& e, size_t) {
                              if (self->state_ != State::Reading) return;
                              if (e) return self->Close();
                              self->ReadBody();
                          });
        return;
    }
    ReadBody();
}

void HttpConnection::ReadBody() {
    const auto& o = front_.options;
    Arm(std::min(Clock::now() + std::chrono::milliseconds(o.bodyMs),
                 requestStart_ + std::chrono::milliseconds(o.requestMs)));
    http::async_read(socket_, buffer_, *parser_, [self = shared_from_this()](const error_code& ec, size_t) {
        if (self->state_ != State::Reading) return;
        if (ec == http::error::body_limit)
            return self->RefuseAndClose(413, "PayloadTooLarge", "the body is larger than the server accepts");
        if (ec == http::error::end_of_stream || ec == asio::error::eof ||
            ec == asio::error::operation_aborted || ec == asio::error::bad_descriptor) {
            return self->Close();
        }
        if (ec) return self->RefuseAndClose(400, "BadRequest", "the request body is not valid HTTP/1.1");
        self->Dispatch();
    });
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
    error_code peerError;
    const auto peer = socket_.remote_endpoint(peerError);
    if (!peerError) req.remoteAddress = peer.address().to_string();
    keepAlive_ = message.keep_alive();
    head_ = req.method == "HEAD";
    parser_.reset();
    state_ = State::Working;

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
    Arm(Clock::now() + std::chrono::milliseconds(front_.options.writeMs));
    asio::async_write(socket_, buffers, [self = shared_from_this()](const error_code& ec, size_t n) {
        if (self->state_ != State::Writing) return;
        self->front_.bytesWritten.fetch_add(n, std::memory_order_relaxed);
        if (ec) return self->Close();
        self->AfterWrite();
    });
}

void HttpConnection::AfterWrite() {
    response_ = HttpResponse();
    Disarm();
    if (!keepAlive_) return Linger();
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
                          self->front_.bytesWritten.fetch_add(n, std::memory_order_relaxed);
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
