/*
 * Accepts loopback connections on the first event loop and deals them out in turn to all loops,
 * each run by one thread. A connection then stays on its loop and alternates between reading and
 * writing: bytes gather in a buffer, complete requests are cut off its front, and one write
 * answers them all before the next read starts. Connections share only the prepared response,
 * which does not change after construction, so no locks are needed.
 */
#pragma once
// The floor the front is measured against: an HTTP/1.1 keep-alive server on the same event loops
// (Asio, one loop per thread) that answers every request with the same prepared bytes, after
// reading just enough of it to find its end. No routing, no JSON, no workers.
#include <array>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <utility>  // before Asio: its coroutine header uses std::exchange without including it

#include <boost/asio.hpp>

namespace bench {

class BareHttpServer {
  public:
    BareHttpServer(std::string body, std::string contentType, int threads)
        : response_("HTTP/1.1 200 OK\r\nContent-Type: " + contentType +
                    "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body) {
        // A count below 1 still gives one loop, which the acceptor needs. The argument 1 is a hint
        // that a single thread runs each loop.
        for (int i = 0; i < std::max(1, threads); ++i)
            loops_.push_back(std::make_unique<boost::asio::io_context>(1));
        acceptor_ = std::make_unique<boost::asio::ip::tcp::acceptor>(*loops_[0]);
        // Port 0 lets the system choose a free port; port() reads the choice back from the
        // acceptor.
        const boost::asio::ip::tcp::endpoint endpoint(boost::asio::ip::make_address("127.0.0.1"), 0);
        acceptor_->open(endpoint.protocol());
        acceptor_->bind(endpoint);
        acceptor_->listen(boost::asio::socket_base::max_listen_connections);
        Accept();
        for (auto& loop : loops_) {
            // Without a guard, run() returns as soon as its loop has nothing pending, which would
            // end the threads of loops still waiting for a first connection.
            guards_.push_back(boost::asio::make_work_guard(*loop));
            // The reference points into loops_, which is complete by now and no longer grows.
            threads_.emplace_back([&loop] { loop->run(); });
        }
    }
    ~BareHttpServer() {
        // Every loop is told to stop before the first join; the guards would otherwise keep run()
        // from returning.
        for (auto& loop : loops_) loop->stop();
        for (auto& t : threads_) t.join();
    }
    [[nodiscard]] int port() const { return acceptor_->local_endpoint().port(); }

  private:
    // Each pending handler holds a shared_ptr to its connection. When an error ends the chain, the
    // last one goes and the socket closes.
    struct Connection : std::enable_shared_from_this<Connection> {
        Connection(boost::asio::ip::tcp::socket s, const std::string& r)
            : socket(std::move(s)), response(r) {}
        void Read() {
            socket.async_read_some(boost::asio::buffer(chunk),
                                   [self = shared_from_this()](auto ec, size_t n) {
                                       if (ec) return;
                                       self->pending.append(self->chunk.data(), n);
                                       self->Answer();
                                   });
        }
        // Answers every complete request in the buffer (a header, then Content-Length bytes).
        void Answer() {
            size_t answers = 0;
            for (;;) {
                const size_t end = pending.find("\r\n\r\n");
                if (end == std::string::npos) break;
                size_t length = 0;
                // A match beyond `end` belongs to a body or a later request and is ignored. The
                // name with its colon and space is 16 characters, and stoul stops at the first
                // non-digit.
                const size_t at = pending.find("Content-Length: ");
                if (at != std::string::npos && at < end) length = std::stoul(pending.substr(at + 16, 20));
                // An incomplete body leaves the request in place, to be scanned again after the
                // next read. With `end` at 100 and a length of 20, 124 bytes are needed.
                if (pending.size() < end + 4 + length) break;
                pending.erase(0, end + 4 + length);
                ++answers;
            }
            if (answers == 0) return Read();
            out.clear();
            for (size_t i = 0; i < answers; ++i) out += response;
            // async_write does not copy the bytes, so `out` is a member and stays untouched until
            // the handler runs.
            boost::asio::async_write(socket, boost::asio::buffer(out),
                                     [self = shared_from_this()](auto ec, size_t) {
                                         if (!ec) self->Read();
                                     });
        }
        boost::asio::ip::tcp::socket socket;
        const std::string& response;
        std::array<char, 16384> chunk{};
        std::string pending, out;
    };

    void Accept() {
        // With three loops, connections go to 0, 1, 2, then 0 again.
        auto& loop = *loops_[next_++ % loops_.size()];
        acceptor_->async_accept(loop, [this](auto ec, boost::asio::ip::tcp::socket socket) {
            if (ec) return;
            socket.set_option(boost::asio::ip::tcp::no_delay(true));
            auto c = std::make_shared<Connection>(std::move(socket), response_);
            // The accept handler runs on the first loop's thread; posting starts the reading on
            // the connection's own.
            boost::asio::post(c->socket.get_executor(), [c] { c->Read(); });
            Accept();
        });
    }

    // Declared first and so destroyed last: connections refer to it, and handlers still queued in
    // the loops keep them alive until the loops go.
    const std::string response_;
    std::vector<std::unique_ptr<boost::asio::io_context>> loops_;
    std::vector<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>> guards_;
    std::unique_ptr<boost::asio::ip::tcp::acceptor> acceptor_;
    std::vector<std::thread> threads_;
    size_t next_ = 0;
};

}  // namespace bench
