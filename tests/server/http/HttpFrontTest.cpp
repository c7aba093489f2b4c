/*
 * Runs a real HTTP server on a local port and talks to it over sockets, partly with a normal
 * client and partly with raw bytes that no proper client would send. Front supplies the routes,
 * short deadlines and state shared between handlers and tests. Covered are size limits, deadlines,
 * many slow or simultaneous connections, slow routes, compression with tags, long-lived streams
 * and stopping. Several checks measure time, because the right answer given too late would show
 * that a loop had been blocked. Their limits depend on the deadlines in Options.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "server/http/HttpServer.h"
#include "tests/server/http/RawClient.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;

// A front with a few routes of each kind, two loops and short deadlines.
struct Front {
    // Routes, their costs and the first page are set before the server's thread starts, so no
    // request can meet a half-prepared front. The port is known only once Bind returns.
    explicit Front(server::HttpServerOptions options = Options()) : http(std::move(options)) {
        http.Post("/echo", [](server::JsonRequest& req) -> server::JsonReply { return req.body; });
        // Handlers run on the server's threads while a test may replace the page, so the pointer
        // is copied under the lock.
        http.Get("/page", [this](server::JsonRequest&) -> server::JsonReply {
            std::lock_guard lock(mutex);
            return page;
        });
        http.GetStream("/events", "text/event-stream",
                       [this](server::JsonRequest& req, const std::shared_ptr<server::HttpStream>& stream) {
                           // Throws before the stream is stored or its close callback is set, so a
                           // refused request leaves no trace in the counters.
                           if (req.Param("refuse") == "1") throw std::runtime_error("refused");
                           stream->OnClosed([this] { ++closedStreams; });
                           stream->Send("data: hello\n\n");
                           std::lock_guard lock(mutex);
                           // Kept under the client's own id, because with two loops the requests
                           // may arrive in any order. The shared pointer lets a test send on the
                           // stream or close it after the handler has returned.
                           streams[std::stoul(req.Param("id"))] = stream;
                       });
        // Stands for a password hash: a route that takes its time on the slow pool.
        http.Post("/slow", [](server::JsonRequest& req) -> server::JsonReply {
            // The body chooses how long the route takes; without "ms" it does not wait.
            std::this_thread::sleep_for(std::chrono::milliseconds(req.body.value("ms", 0)));
            return req.body;
        });
        // Without this cost the sleep would not be moved to the slow pool and would hold up a
        // loop.
        http.SetCost("/slow", server::RouteCost::Slow);
        SetPage(1);
        port = http.Bind();
        http.StartThread();
    }
    // The deadlines are in milliseconds. Header and body get 300 each, but a whole request gets
    // 500, less than the two together. An idle connection may stay far longer.
    static server::HttpServerOptions Options() {
        server::HttpServerOptions o;
        o.threads = 2;
        o.headerMs = 300;
        o.bodyMs = 300;
        o.requestMs = 500;
        o.idleMs = 5000;
        return o;
    }
    // The 400 similar questions make a text that compresses well, and the revision inside each one
    // changes the bytes and so the tag. A new string replaces the old one and is never edited, so
    // a reply still holding the old page is not disturbed.
    void SetPage(int revision) {
        json questions = json::array();
        for (int i = 0; i < 400; ++i)
            questions.push_back(
                {{"id", i}, {"text", "Pregunta número " + std::to_string(i)}, {"rev", revision}});
        std::lock_guard lock(mutex);
        page = std::make_shared<const std::string>(json{{"questions", questions}}.dump());
    }
    // Answers null for an id that has not arrived. Looking it up with the brackets alone would add
    // an empty entry and falsify StreamCount.
    std::shared_ptr<server::HttpStream> StreamAt(size_t i) {
        std::lock_guard lock(mutex);
        return streams.count(i) ? streams[i] : nullptr;
    }
    size_t StreamCount() {
        std::lock_guard lock(mutex);
        return streams.size();
    }

    std::mutex mutex;
    std::shared_ptr<const std::string> page;
    std::map<size_t, std::shared_ptr<server::HttpStream>> streams;  // by the client's "id"
    // Atomic because the close callbacks raise it without taking the mutex.
    std::atomic<int> closedStreams{0};
    // Declared after the state its handlers use. Members are destroyed in reverse order, so the
    // server goes first and that state outlives it.
    server::HttpServer http;
    int port = 0;
};

// The three digits follow the nine characters of "HTTP/1.1 ". Anything that does not begin so,
// such as an empty read after a timeout, gives 0.
int StatusOf(const std::string& response) {
    if (response.rfind("HTTP/1.1 ", 0) != 0) return 0;
    return std::stoi(response.substr(9, 3));
}

TEST(HttpFront, BodiesOverTheCapAndBrokenRequestsAreRefusedAtOnce) {
    Front f;
    struct Case {
        const char* what;
        std::string head;  // sent as is, then (for the big ones) a body that would not end soon
        std::string body;
        int status;
    };
    // The chunk size is hexadecimal: 100000 is 1048576 bytes. The closing chunk of size 0 is never
    // sent, so the server has to refuse while the body is still open.
    const std::string chunk = "100000\r\n" + std::string(0x100000, 'x') + "\r\n";  // 1 MiB per chunk
    // The first case sends no body at all, so the declared length alone must be enough for the
    // refusal. The JSON cases declare their exact lengths, 5 and 200 bytes, so they fail on their
    // content and not on a wait for more.
    const std::vector<Case> cases = {
        {"declared length far over the cap",
         "POST /echo HTTP/1.1\r\nHost: x\r\nContent-Length: 99999999999\r\n\r\n", "", 413},
        {"chunked body over the cap", "POST /echo HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n",
         chunk + chunk, 413},
        {"bad JSON", "POST /echo HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\n\r\n", "{\"a\":", 400},
        {"deep JSON", "POST /echo HTTP/1.1\r\nHost: x\r\nContent-Length: 200\r\n\r\n",
         std::string(100, '[') + std::string(100, ']'), 400},
        {"not HTTP", "GARBAGE\r\n\r\n", "", 400},
        {"unknown path", "GET /nothing HTTP/1.1\r\nHost: x\r\n\r\n", "", 404},
        {"header too large", "GET /page HTTP/1.1\r\nX-Big: " + std::string(20000, 'a') + "\r\n\r\n", "", 431},
    };
    for (const auto& c : cases) {
        test::RawClient client(f.port);
        ASSERT_TRUE(client.connected());
        const auto start = std::chrono::steady_clock::now();
        client.Send(c.head);
        if (!c.body.empty()) client.Send(c.body);
        const std::string response = client.ReadUntil("\r\n\r\n", 2s);
        EXPECT_EQ(StatusOf(response), c.status) << c.what << ": " << response.substr(0, 200);
        EXPECT_LT(std::chrono::steady_clock::now() - start, 1s) << c.what;
        // The rest of an oversized body stays unread and could be mistaken for the next request,
        // so after a 413 the connection must also be closed.
        if (c.status != 413) continue;
        EXPECT_NE(response.find("PayloadTooLarge"), std::string::npos) << c.what;
        EXPECT_TRUE(client.ClosedWithin(2s)) << c.what;
    }
    // A chunked body under the cap is read whole.
    test::RawClient ok(f.port);
    // One chunk of 7 bytes, the length of the JSON text, followed by the closing chunk of size 0.
    ok.Send(
        "POST /echo HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n7\r\n{\"a\":1}\r\n0\r\n\r\n");
    EXPECT_NE(ok.ReadUntil("{\"a\":1}", 2s).find("{\"a\":1}"), std::string::npos);
}

TEST(HttpFront, StalledAndTricklingClientsAreClosedAtTheirDeadlines) {
    Front f;  // header 300 ms, body 300 ms, whole request 500 ms
    test::RawClient stalledHeader(f.port), stalledBody(f.port), trickling(f.port), idle(f.port);
    // Stops in the middle of a header line, while the next client sends 4 of its 10 promised body
    // bytes. Both then stay silent.
    stalledHeader.Send("GET /page HTTP/1.1\r\nHost:");
    stalledBody.Send("POST /echo HTTP/1.1\r\nHost: x\r\nContent-Length: 10\r\n\r\n{\"a\"");
    const auto start = std::chrono::steady_clock::now();
    // One header byte every 50 ms: each read is quick, the request never completes.
    bool tricklingCut = false;
    // These are 228 bytes without the blank line that would end the header. At 50 ms each they
    // would take over 11 seconds, so a deadline restarted by every read would let the loop run on.
    const std::string head = "GET /page HTTP/1.1\r\nX-Slow: " + std::string(200, 'a');
    for (char c : head) {
        // The cut can show in two ways: as a failed send, or as a close seen during the pause that
        // spaces out the bytes.
        if (!trickling.Send(std::string(1, c))) {
            tricklingCut = true;
            break;
        }
        if (trickling.ClosedWithin(50ms)) {
            tricklingCut = true;
            break;
        }
    }
    const auto tricklingTime = std::chrono::steady_clock::now() - start;
    EXPECT_TRUE(tricklingCut);
    // Leaves room above the 300 and 500 ms deadlines on a busy machine, yet is far below the 11
    // seconds of the whole header.
    EXPECT_LT(tricklingTime, 1500ms);
    EXPECT_TRUE(stalledHeader.ClosedWithin(1s));
    EXPECT_TRUE(stalledBody.ClosedWithin(1s));
    // A kept-alive connection without a request waits for its own, longer, deadline.
    EXPECT_FALSE(idle.ClosedWithin(100ms));
    // The connection has outlived the header deadline without sending a byte, since its idle limit
    // is 5000 ms, and it still serves a request.
    idle.Send("GET /page HTTP/1.1\r\nHost: x\r\n\r\n");
    EXPECT_EQ(StatusOf(idle.ReadUntil("\r\n\r\n", 2s)), 200);
}

TEST(HttpFront, FiveHundredSlowClientsLeaveANormalClientItsAnswer) {
    auto options = Front::Options();
    options.headerMs = options.requestMs = 30'000;  // they hold their connections all through
    Front f(options);
    std::vector<std::unique_ptr<test::RawClient>> slow;
    for (int i = 0; i < 500; ++i) {
        slow.push_back(std::make_unique<test::RawClient>(f.port));
        ASSERT_TRUE(slow.back()->connected()) << i;
        // Half trickle an unfinished header, half hold an idle keep-alive connection after a request.
        if (i % 2 == 0) {
            // The header stays unfinished, and the 30-second deadlines keep the server from
            // dropping it during the test.
            slow.back()->Send("GET /page HTTP/1.1\r\nHo");
        } else {
            slow.back()->Send("POST /echo HTTP/1.1\r\nHost: x\r\nContent-Length: 2\r\n\r\n{}");
        }
    }
    httplib::Client client("127.0.0.1", f.port);
    std::vector<double> ms;
    for (int i = 0; i < 20; ++i) {
        const auto start = std::chrono::steady_clock::now();
        auto r = client.Post("/echo", R"({"n": 1})", "application/json");
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 200);
    }
    std::sort(ms.begin(), ms.end());
    // The middle of the 20 sorted times is judged, so a single hiccup of the machine does not fail
    // the test. The slowest is only printed.
    EXPECT_LT(ms[ms.size() / 2], 50.0) << "slowest " << ms.back() << " ms";
    // Confirms that the slow connections were still held, so the times above were really measured
    // beside them.
    EXPECT_GE(f.http.connectionCount(), 500u);
}

// 256 clients connecting in the same instant: the listening queue takes them all, so none loses its
// first SYN and waits a second for the retry (a queue of 5 lost most of such a burst).
TEST(HttpFront, ABurstOfNewConnectionsIsTakenWithoutARetry) {
    Front f;
    constexpr int kBurst = 256;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(f.port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::vector<int> fds;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kBurst; ++i) {
        // Non-blocking, so each connect returns without waiting for its handshake and the 256
        // attempts start nearly together.
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        ASSERT_GE(fd, 0);
        fds.push_back(fd);
        const int rc = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        // EINPROGRESS is the normal answer here: the handshake goes on in the background and its
        // end shows later as writability.
        ASSERT_TRUE(rc == 0 || errno == EINPROGRESS) << i;
    }
    const std::string request = "POST /echo HTTP/1.1\r\nHost: x\r\nContent-Length: 2\r\n\r\n{}";
    std::vector<bool> sent(kBurst, false), answered(kBurst, false);
    int left = kBurst;
    // The five-second limit ends the loop even if some connections are never answered; left then
    // says how many.
    while (left > 0 && std::chrono::steady_clock::now() - start < 5s) {
        // Rebuilt on each round with the unanswered connections. One that has not sent waits to
        // become writable, which also means connected; one that has sent waits for its reply.
        std::vector<pollfd> polls;
        for (int i = 0; i < kBurst; ++i)
            if (!answered[i]) polls.push_back({fds[i], static_cast<short>(sent[i] ? POLLIN : POLLOUT), 0});
        // Returns after 100 ms at the latest, so the limit above is checked even when nothing
        // happens.
        ASSERT_GE(::poll(polls.data(), polls.size(), 100), 0);
        for (const auto& p : polls) {
            if (p.revents == 0) continue;
            // The poll list leaves out answered connections, so its index differs from the one in
            // fds, sent and answered.
            const size_t i = static_cast<size_t>(std::find(fds.begin(), fds.end(), p.fd) - fds.begin());
            if (!sent[i]) {
                // Without MSG_NOSIGNAL, writing to a connection the server has closed would end
                // the whole test program with a signal. Here it becomes a failed check.
                ASSERT_EQ(::send(p.fd, request.data(), request.size(), MSG_NOSIGNAL),
                          static_cast<ssize_t>(request.size()));
                sent[i] = true;
            } else {
                char buffer[4096];
                const ssize_t n = ::recv(p.fd, buffer, sizeof buffer, 0);
                // 0 means that the server closed the connection, and a negative result is a socket
                // error.
                ASSERT_GT(n, 0) << "connection " << i << " was closed unanswered";
                EXPECT_EQ(StatusOf(std::string(buffer, static_cast<size_t>(n))), 200);
                answered[i] = true;
                --left;
            }
        }
    }
    const auto took = std::chrono::steady_clock::now() - start;
    for (int fd : fds) ::close(fd);
    EXPECT_EQ(left, 0);
    // A lost SYN is sent again after a second: the whole burst answered sooner had none.
    EXPECT_LT(took, 900ms) << left << " unanswered";
}

// A slow route holds no loop: with one loop, a quick request beside a slow one is answered at once,
// and a request that the slow one's client sent on meanwhile (pipelined) is served after it.
TEST(HttpFront, ASlowRouteLeavesItsLoopToOthers) {
    // With a single loop nothing else could answer the quick request if the slow handler ran on
    // it.
    auto options = Front::Options();
    options.threads = 1;
    Front f(options);
    test::RawClient slow(f.port);
    // Takes the length from the body, so the requests sent back to back on one connection are
    // split at the right byte.
    const auto post = [](const std::string& path, const std::string& body) {
        return "POST " + path + " HTTP/1.1\r\nHost: x\r\nContent-Length: " + std::to_string(body.size()) +
               "\r\n\r\n" + body;
    };
    slow.Send(post("/slow", R"({"ms":400})"));
    // Gives the first request time to reach its handler, so the second one arrives while that
    // handler is still asleep.
    std::this_thread::sleep_for(50ms);
    slow.Send(post("/slow", R"({"ms":0,"second":true})"));
    test::RawClient quick(f.port);
    const auto start = std::chrono::steady_clock::now();
    quick.Send(post("/echo", "{}"));
    EXPECT_EQ(StatusOf(quick.ReadUntil("{}", 2s)), 200);
    // The slow handler started about 50 ms earlier and has some 350 ms to go. A quick request that
    // waited for it would miss this limit.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 200ms);
    // The word occurs only in the second reply, so reading up to it collects both. The first must
    // be there as well, not overtaken or lost.
    const std::string both = slow.ReadUntil("second", 3s);
    EXPECT_NE(both.find(R"("ms":400)"), std::string::npos) << both;
    EXPECT_NE(both.find(R"("second":true)"), std::string::npos) << both;
}

TEST(HttpFront, SharedTextsCarryAnETagAndGoOutCompressedOnce) {
    Front f;
    httplib::Client raw("127.0.0.1", f.port);
    // Bodies stay as they were sent, so their compressed size can be measured.
    raw.set_decompress(false);
    // A copy, because SetPage replaces the page further down.
    const std::string plain = *f.page;
    std::string etag;
    // Pairs of the client's Accept-Encoding and the expected coding. Brotli is chosen when both
    // are accepted, even if gzip is named first; a weight of 0 rules it out. No header or
    // "identity" gives the plain text.
    for (const auto& [accept, coding] :
         std::vector<std::pair<std::string, std::string>>{{"", ""},
                                                          {"gzip", "gzip"},
                                                          {"br;q=1, gzip;q=0.5", "br"},
                                                          {"gzip, deflate, br", "br"},
                                                          {"br;q=0, gzip", "gzip"},
                                                          {"identity", ""}}) {
        httplib::Headers headers;
        if (!accept.empty()) headers.emplace("Accept-Encoding", accept);
        auto r = raw.Get("/page", headers);
        ASSERT_TRUE(r) << accept;
        EXPECT_EQ(r->status, 200);
        EXPECT_EQ(r->get_header_value("Content-Encoding"), coding) << accept;
        if (coding.empty()) {
            EXPECT_EQ(r->body, plain);
        } else {
            // A quarter of the plain size is a loose limit that this repetitive page should easily
            // meet in either coding.
            EXPECT_LT(r->body.size(), plain.size() / 4) << accept;
        }
        if (etag.empty()) etag = r->get_header_value("ETag");
        EXPECT_EQ(r->get_header_value("ETag"), etag) << "one tag for every coding of the same text";
    }
    ASSERT_FALSE(etag.empty());
    // This client unpacks the reply, which shows that the small body really holds the whole text
    // and not just the right header.
    httplib::Client decoding("127.0.0.1", f.port);
    auto decoded = decoding.Get("/page", {{"Accept-Encoding", "br"}});
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->body, plain);

    // The tag came from the uncompressed reply, yet it must also match when the client accepts
    // Brotli. A 304 carries no body.
    auto same = raw.Get("/page", {{"If-None-Match", etag}, {"Accept-Encoding", "br"}});
    ASSERT_TRUE(same);
    EXPECT_EQ(same->status, 304);
    EXPECT_TRUE(same->body.empty());

    f.SetPage(2);
    // The old tag no longer fits the new revision, so the full page is sent with a different tag.
    auto changed = raw.Get("/page", {{"If-None-Match", etag}});
    ASSERT_TRUE(changed);
    EXPECT_EQ(changed->status, 200);
    EXPECT_NE(changed->get_header_value("ETag"), etag);
    EXPECT_EQ(changed->body, *f.page);

    // A front told not to compress (the embedded server's) answers plain text to every client.
    auto options = Front::Options();
    options.compress = false;
    Front plainFront(std::move(options));
    httplib::Client local("127.0.0.1", plainFront.port);
    local.set_decompress(false);
    auto uncompressed = local.Get("/page", {{"Accept-Encoding", "gzip, deflate, br"}});
    ASSERT_TRUE(uncompressed);
    EXPECT_EQ(uncompressed->get_header_value("Content-Encoding"), "");
    EXPECT_EQ(uncompressed->body, *plainFront.page);
    // Turning compression off does not turn off the tags.
    EXPECT_FALSE(uncompressed->get_header_value("ETag").empty());
}

TEST(HttpFront, StreamsHoldNoThreadAndEndWithEitherSide) {
    Front f;  // two loops
    // A hundred streams for each of the two loops: if an open stream held its thread, the third
    // would already find none free.
    constexpr size_t kStreams = 200;
    std::vector<std::unique_ptr<test::RawClient>> clients;
    for (size_t i = 0; i < kStreams; ++i) {
        clients.push_back(std::make_unique<test::RawClient>(f.port));
        clients.back()->Send("GET /events?id=" + std::to_string(i) + " HTTP/1.1\r\nHost: x\r\n\r\n");
    }
    for (auto& c : clients) {
        // The last line break belongs to the chunk, not to the event, so reading up to it takes in
        // the complete first chunk.
        const std::string got = c->ReadUntil("hello\n\n\r\n", 5s);
        ASSERT_NE(got.find("Transfer-Encoding: chunked"), std::string::npos) << got.substr(0, 200);
        ASSERT_NE(got.find("data: hello"), std::string::npos);
    }
    ASSERT_EQ(f.StreamCount(), kStreams);
    // Ordinary requests are still answered while every stream is open.
    httplib::Client client("127.0.0.1", f.port);
    auto r = client.Post("/echo", "{}", "application/json");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200);

    // Sent from another thread, in order.
    for (int n = 0; n < 3; ++n) EXPECT_TRUE(f.StreamAt(0)->Send("data: " + std::to_string(n) + "\n\n"));
    // Each event is one chunk: "data: 1" and its two line breaks are 9 bytes, hence the 9 between
    // the events. Matching across the border checks the order as well.
    EXPECT_NE(clients[0]->ReadUntil("data: 2", 2s).find("data: 0\n\n\r\n9\r\ndata: 1"), std::string::npos);

    // The server ends stream 1; the connection then serves its next request.
    f.StreamAt(1)->Close();
    // A chunk of size 0 is the regular end of the reply. It lets the client know that the same
    // connection is free again.
    EXPECT_NE(clients[1]->ReadUntil("0\r\n\r\n", 2s).find("\r\n0\r\n\r\n"), std::string::npos);
    // Drops the bytes already received; otherwise the next read could stop at the stream's old
    // header and check the wrong status.
    clients[1]->Clear();
    clients[1]->Send("POST /echo HTTP/1.1\r\nHost: x\r\nContent-Length: 2\r\n\r\n{}");
    EXPECT_EQ(StatusOf(clients[1]->ReadUntil("\r\n\r\n", 2s)), 200);

    // The client of stream 2 leaves: its stream closes without a send.
    clients[2].reset();
    // The server notices the departure in its own time, so the stream is polled for up to two
    // seconds.
    const auto until = std::chrono::steady_clock::now() + 2s;
    while (f.StreamAt(2)->open() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(5ms);
    EXPECT_FALSE(f.StreamAt(2)->open());
    // Send reports false on a closed stream, so a sender can notice that its client has gone.
    EXPECT_FALSE(f.StreamAt(2)->Send("data: late\n\n"));

    // A route that refuses answers the error instead of a stream.
    test::RawClient refused(f.port);
    // No id is given: the handler throws before it would read one.
    refused.Send("GET /events?refuse=1 HTTP/1.1\r\nHost: x\r\n\r\n");
    EXPECT_EQ(StatusOf(refused.ReadUntil("\r\n\r\n", 2s)), 500);

    // Stopping the server closes every open stream.
    f.http.Stop();
    // Read directly after Stop, so the callbacks must have run by the time it returns. Each of the
    // 200 streams counts once, including the two that ended earlier; the refused one never set a
    // callback.
    EXPECT_EQ(f.closedStreams.load(), static_cast<int>(kStreams));
    for (size_t i = 3; i < kStreams; ++i) EXPECT_FALSE(f.StreamAt(i)->open()) << i;
}

TEST(HttpFront, StopClosesIdleConnectionsAtOnce) {
    auto f = std::make_unique<Front>();
    std::vector<std::unique_ptr<test::RawClient>> idle;
    for (int i = 0; i < 50; ++i) {
        idle.push_back(std::make_unique<test::RawClient>(f->port));
        idle.back()->Send("POST /echo HTTP/1.1\r\nHost: x\r\nContent-Length: 2\r\n\r\n{}");
        // Waits for the reply, so the connection is idle and not in the middle of a request when
        // the server stops.
        idle.back()->ReadUntil("{}", 2s);
    }
    const auto start = std::chrono::steady_clock::now();
    f->http.Stop();
    // The idle deadline is 5 seconds, so finishing within one shows that Stop did not wait for it.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
    for (auto& c : idle) EXPECT_TRUE(c->ClosedWithin(500ms));
}

}  // namespace
