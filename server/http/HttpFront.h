#pragma once
// What the connections of one HttpServer share: the options, the routes, the event loops (one
// thread each: one that accepts, `threads` that serve, connections spread over them in turn) and
// the registry of open connections that Stop closes.
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>

#include "server/http/AnswerTally.h"
#include "server/http/HttpRouter.h"
#include "server/http/HttpServer.h"

namespace server {

class HttpConnection;

class HttpFront {
  public:
    explicit HttpFront(const HttpServerOptions& options);
    ~HttpFront();

    int Bind();
    void Start();
    // Blocks until Stop has finished.
    void Wait();
    void Stop();

    void Add(const std::shared_ptr<HttpConnection>& connection);
    void Remove(HttpConnection* connection);
    [[nodiscard]] size_t connectionCount() const;

    const HttpServerOptions options;
    HttpRouter router;
    std::atomic<bool> stopping{false};
    std::atomic<uint64_t> bytesWritten{0};
    AnswerTally answers;

  private:
    void Accept();

    // Declared before the loops: connections still queued in a loop leave the registry as the loops go.
    mutable std::mutex mutex_;
    std::condition_variable drained_;
    std::unordered_map<HttpConnection*, std::weak_ptr<HttpConnection>> connections_;
    bool started_ = false, stopped_ = false;

    std::vector<std::unique_ptr<boost::asio::io_context>> loops_;
    std::vector<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>> guards_;
    std::unique_ptr<boost::asio::ip::tcp::acceptor> acceptor_;
    std::unique_ptr<boost::asio::steady_timer> retry_;
    std::vector<std::thread> threads_;
    size_t next_ = 0;
};

}  // namespace server
