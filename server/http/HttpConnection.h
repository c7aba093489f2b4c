#pragma once
// One client connection, driven by the event loop it was accepted on: it waits for a request (no
// thread held), reads it under the header, body and whole-request deadlines, runs its route, writes
// the answer and waits for the next one; a stream route turns it into a chunked stream until the
// stream closes. Every member runs on the connection's loop (one thread); Stop and the stream's
// calls post to it.
#include <chrono>
#include <deque>
#include <memory>
#include <optional>
#include <string>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>

#include "server/http/HttpMessage.h"

namespace server {

class HttpFront;

class HttpConnection : public std::enable_shared_from_this<HttpConnection> {
  public:
    HttpConnection(HttpFront& front, boost::asio::ip::tcp::socket socket);
    ~HttpConnection();
    HttpConnection(const HttpConnection&) = delete;
    HttpConnection& operator=(const HttpConnection&) = delete;

    void Start();
    [[nodiscard]] boost::asio::any_io_executor executor() { return socket_.get_executor(); }
    // From any thread: closes the connection once its request in flight (if any) is answered.
    void Stop(bool now);

  private:
    class Stream;
    using Clock = std::chrono::steady_clock;
    enum class State { Idle, Reading, Working, Writing, Streaming, Lingering, Closed };

    void WaitForRequest();
    void StartRequest();
    void ReadMore();
    void WaitReadable(State waiting);
    // Checks a complete header and arms the body's deadline; false when it answered instead.
    bool OnHeader();
    void RefuseParse(const boost::system::error_code& ec);
    void Dispatch();
    // Runs a Slow route on the front's pool and writes its answer back on this loop.
    void DispatchSlow(HttpRequest req);
    void Respond(HttpResponse res);
    void RefuseAndClose(int status, const std::string& code, const std::string& message);
    void AfterWrite();
    // Stops sending, then drains what the client still sends for a moment, so that the refusal
    // reaches it before the close resets the connection.
    void Linger();
    void Drain();
    void Close();

    void StartStream(const std::shared_ptr<Stream>& stream, const std::string& contentType);
    void StreamChunk(std::string bytes);
    void StreamEnd();
    void WriteChunks();
    void WatchStreamPeer();

    void Arm(Clock::time_point deadline);
    void Disarm();
    void WaitTimer();
    void OnTimer();

    HttpFront& front_;
    boost::asio::ip::tcp::socket socket_;
    boost::asio::steady_timer timer_;
    Clock::time_point deadline_ = Clock::time_point::max();
    Clock::time_point timerAt_ = Clock::time_point::max();  // when the timer wakes next
    std::string peerAddress_;
    uint64_t written_ = 0;  // added to the front's count when the connection goes
    boost::beast::flat_buffer buffer_;
    std::optional<boost::beast::http::request_parser<boost::beast::http::string_body>> parser_;
    Clock::time_point requestStart_;
    State state_ = State::Idle;
    bool stopping_ = false;
    bool keepAlive_ = true;
    bool head_ = false;
    bool headerSeen_ = false;

    std::string header_;
    HttpResponse response_;

    std::shared_ptr<Stream> stream_;
    std::deque<std::string> chunks_;
    size_t queued_ = 0;
    bool writing_ = false;
    bool ending_ = false;
    std::string peerBytes_;
};

}  // namespace server
