#include "server/http/HttpFront.h"

#include <sys/resource.h>

#include <algorithm>
#include <boost/asio/post.hpp>
#include <chrono>
#include <future>
#include <stdexcept>

#include "server/http/HttpConnection.h"

namespace server {

namespace asio = boost::asio;
using asio::ip::tcp;

namespace {
// Every open connection and stream is a descriptor; the soft limit (often 1024) would refuse
// connections long before memory or the loops run out.
void RaiseDescriptorLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        (void)setrlimit(RLIMIT_NOFILE, &limit);
    }
}
}  // namespace

HttpFront::HttpFront(const HttpServerOptions& o)
    : options(o),
      tickMs(std::max(1, std::min({o.idleMs, o.headerMs, o.bodyMs, o.requestMs, o.writeMs}))),
      router(options.onFailure, options.compress) {
    // Loop 0 only accepts: a route that waits on another loop never delays a new connection.
    const size_t loops = 1 + static_cast<size_t>(std::max(1, options.threads));
    for (size_t i = 0; i < loops; ++i) {
        // One thread per loop: the loop need not lock its queue, and no hand-off between threads.
        loops_.push_back(std::make_unique<asio::io_context>(1));
        guards_.push_back(asio::make_work_guard(*loops_.back()));
    }
    acceptor_ = std::make_unique<tcp::acceptor>(*loops_[0]);
    retry_ = std::make_unique<asio::steady_timer>(*loops_[0]);
}

HttpFront::~HttpFront() {
    Stop();
}

int HttpFront::Bind() {
    RaiseDescriptorLimit();
    boost::system::error_code ec;
    const auto address = asio::ip::make_address(options.host == "localhost" ? "127.0.0.1" : options.host, ec);
    if (ec) throw std::runtime_error("cannot listen on " + options.host + ": not an address");
    const tcp::endpoint endpoint(address, static_cast<unsigned short>(options.port));
    acceptor_->open(endpoint.protocol(), ec);
    if (!ec) acceptor_->set_option(tcp::acceptor::reuse_address(true), ec);
    if (!ec) acceptor_->bind(endpoint, ec);
    // The system's maximum backlog: a burst of new clients waits in the queue instead of losing its
    // first SYN and retrying a second later.
    if (!ec) acceptor_->listen(asio::socket_base::max_listen_connections, ec);
    if (ec) {
        throw std::runtime_error("cannot listen on " + options.host + ":" + std::to_string(options.port) +
                                 ": " + ec.message());
    }
    return acceptor_->local_endpoint().port();
}

void HttpFront::Start() {
    {
        std::lock_guard lock(mutex_);
        if (started_) return;
        started_ = true;
    }
    if (router.HasSlowRoutes())
        slow_ = std::make_unique<asio::thread_pool>(static_cast<size_t>(std::max(1, options.slowThreads)));
    asio::post(*loops_[0], [this] { Accept(); });
    for (auto& loop : loops_) threads_.emplace_back([&loop] { loop->run(); });
}

void HttpFront::Accept() {
    if (stopping) return;
    auto& loop = *loops_[1 + next_++ % (loops_.size() - 1)];
    acceptor_->async_accept(loop, [this](const boost::system::error_code& ec, tcp::socket socket) {
        if (stopping) return;
        if (ec) {
            // Out of descriptors or memory: try again shortly rather than spin.
            retry_->expires_after(std::chrono::milliseconds(ec == asio::error::operation_aborted ? 0 : 50));
            retry_->async_wait([this](const boost::system::error_code&) { Accept(); });
            return;
        }
        boost::system::error_code ignored;
        socket.set_option(tcp::no_delay(true), ignored);
        auto connection = std::make_shared<HttpConnection>(*this, std::move(socket));
        Add(connection);
        asio::post(connection->executor(), [connection] { connection->Start(); });
        Accept();
    });
}

void HttpFront::Add(const std::shared_ptr<HttpConnection>& connection) {
    std::lock_guard lock(mutex_);
    connections_[connection.get()] = connection;
}

void HttpFront::Remove(HttpConnection* connection) {
    std::lock_guard lock(mutex_);
    connections_.erase(connection);
    if (connections_.empty()) drained_.notify_all();
}

size_t HttpFront::connectionCount() const {
    std::lock_guard lock(mutex_);
    return connections_.size();
}

void HttpFront::Wait() {
    std::unique_lock lock(mutex_);
    drained_.wait(lock, [this] { return stopped_; });
}

void HttpFront::Stop() {
    {
        std::lock_guard lock(mutex_);
        if (stopped_) return;
    }
    stopping = true;
    const bool started = [this] {
        std::lock_guard lock(mutex_);
        return started_;
    }();
    if (started) {
        // Closed before Stop goes on: a client that connects from now on is refused at once rather
        // than left in the backlog of a socket that nobody accepts from.
        std::promise<void> closed;
        asio::post(*loops_[0], [this, &closed] {
            boost::system::error_code ec;
            acceptor_->close(ec);
            retry_->cancel();
            closed.set_value();
        });
        closed.get_future().wait();
        const auto closeAll = [this](bool now) {
            std::vector<std::shared_ptr<HttpConnection>> open;
            {
                std::lock_guard lock(mutex_);
                for (auto& [raw, weak] : connections_)
                    if (auto c = weak.lock()) open.push_back(std::move(c));
            }
            for (auto& c : open) c->Stop(now);
        };
        closeAll(false);
        {
            std::unique_lock lock(mutex_);
            drained_.wait_for(lock, std::chrono::milliseconds(options.stopGraceMs),
                              [this] { return connections_.empty(); });
        }
        closeAll(true);
    }
    // Slow routes still queued are dropped with their (closed) connections; running ones finish.
    if (slow_) {
        slow_->stop();
        slow_->join();
    }
    // Routes still running finish as their threads join; their answers find their connections closed.
    for (auto& guard : guards_) guard.reset();
    for (auto& loop : loops_) loop->stop();
    for (auto& t : threads_)
        if (t.joinable()) t.join();
    boost::system::error_code ec;
    acceptor_->close(ec);
    {
        std::lock_guard lock(mutex_);
        stopped_ = true;
    }
    drained_.notify_all();
}

}  // namespace server
