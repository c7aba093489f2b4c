/*
 * Runs HttpClient against a real HTTP server on the loopback address, with one route for each kind
 * of answer or failure. Most tests go through Fetch, which sends a request and keeps the world
 * running until the completion arrives; those about cancelling call Send directly and watch
 * counters. The handlers run on the server's threads while completions arrive as the world runs,
 * so values the two sides change and share during a test are atomic.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <optional>

#include "LoopbackServer.h"
#include "engine/core/GameObject.h"
#include "engine/gfx/PictureCodec.h"
#include "engine/net/HttpClient.h"
#include "engine/net/PictureDownload.h"
#include "support/World.h"

using namespace engine;

namespace {

class HttpClientTest : public ::testing::Test {
  protected:
    // Routes and logoPng must be complete before Start at the end, because handlers may run on
    // other threads from then on.
    void SetUp() override {
        auto& s = server.server();
        s.Get("/ok", [](const httplib::Request&, httplib::Response& res) {
            res.set_header("X-Answer", "42");
            res.set_content("¿Qué tal?", "text/plain");
        });
        // Answers with content type, token and body joined by bars, so a header that was not sent
        // shows as an empty field.
        s.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(
                req.get_header_value("Content-Type") + "|" + req.get_header_value("X-Token") + "|" + req.body,
                "text/plain");
        });
        s.Get("/missing", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
        s.Get("/broken", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_content("boom", "text/plain");
        });
        s.Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
            // Holds the answer for up to 250 times 10 ms, or 2.5 seconds, but lets go early once
            // released is set, so the end of a test need not wait for it.
            for (int i = 0; i < 250 && !released; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            res.set_content("late", "text/plain");
        });
        s.Get("/cut", [](const httplib::Request&, httplib::Response& res) {
            // The given length is announced to the client as 1000 bytes, which is how it can tell
            // that 500 are too few.
            res.set_content_provider(1000, "text/plain", [](size_t offset, size_t, httplib::DataSink& sink) {
                if (offset > 0) return false;  // half the promised length, then the connection drops
                std::string half(500, 'x');
                sink.write(half.data(), half.size());
                return true;
            });
        });
        s.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            // Counted before the sleep, so a test that sees the hit knows the request is at the
            // server with its answer still half a second away.
            ++slowHits;
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            res.set_content("slow", "text/plain");
        });
        s.Get("/logo.png", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(logoPng, "image/png");
        });
        s.Get("/page", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<html>", "text/html");
        });
        Texture logo(3, 2);
        // Only the last pixel of the 3 by 2 picture is set, so a wrong size or swapped axes would
        // show when it is read back.
        logo.SetPixel(2, 1, 0xFFC83DFFu);
        logoPng = *PictureCodec::EncodePng(logo);
        server.Start();
    }
    void TearDown() override {
        // Must come before Stop, which joins the server thread and so waits for a handler still in
        // /stall.
        released = true;
        server.Stop();
    }

    // Sends one request and waits up to 10 real seconds for its answer. If none comes the result
    // is empty, which is why callers assert it before reading it.
    std::optional<HttpResponse> Fetch(HttpClient& client, HttpRequest request) {
        std::optional<HttpResponse> got;
        client.Send(std::move(request), [&](const HttpResponse& r) { got = r; });
        EXPECT_TRUE(world.RunUntilReal([&] { return got.has_value(); }, 10));
        return got;
    }

    test::World world;
    // The members below are destroyed before the server although its handlers use them, so
    // TearDown has to stop it while they still exist.
    test::LoopbackServer server;
    std::atomic<bool> released{false};
    std::atomic<int> slowHits{0};
    std::string logoPng;
};

// Finds a port that refuses connections: the system picks a free one, its number is read back, and
// the socket is closed without ever listening.
int ClosedPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // Zeroed, so the port is 0, which asks bind for any free one.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);  // nothing listens there any more
    return ntohs(addr.sin_port);
}

}  // namespace

TEST_F(HttpClientTest, SuccessCarriesStatusHeadersAndBody) {
    HttpClient client;
    auto r = Fetch(client, HttpRequest::Get(server.Url("/ok")));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->result, HttpResult::Success);
    EXPECT_EQ(r->status, 200);
    EXPECT_EQ(r->body, "¿Qué tal?");
    // The route sends "X-Answer"; the lookup must ignore case.
    EXPECT_EQ(r->Header("x-answer"), "42");
    EXPECT_TRUE(r->error.empty());
}

TEST_F(HttpClientTest, PostsJsonAndFormBodiesWithTheirHeaders) {
    HttpClient client;
    auto json = Fetch(client, HttpRequest::PostJson(server.Url("/echo"), R"({"a":1})", {{"X-Token", "t"}}));
    ASSERT_TRUE(json);
    EXPECT_EQ(json->body, R"(application/json|t|{"a":1})");
    auto form =
        Fetch(client, HttpRequest::PostForm(server.Url("/echo"), {{"entry.1", "Sí & no"}, {"b", ""}}));
    ASSERT_TRUE(form);
    // The í is escaped as its two UTF-8 bytes and the space as %20, not a plus. The & within the
    // value becomes %26 so it can't be taken for the one between pairs, and an empty value keeps
    // its equals sign. The empty field between the bars is the token, which this request does not
    // send.
    EXPECT_EQ(form->body, "application/x-www-form-urlencoded||entry.1=S%C3%AD%20%26%20no&b=");
}

TEST_F(HttpClientTest, ErrorStatusesAreHttpErrorsWhoseTextHoldsTheCode) {
    HttpClient client;
    struct Case {
        const char* path;
        int status;
        const char* text;
    };
    // The second route also sends the body "boom", yet error holds the status line and not that
    // text.
    for (const Case& c : {Case{"/missing", 404, "HTTP/1.1 404 Not Found"},
                          Case{"/broken", 500, "HTTP/1.1 500 Internal Server Error"}}) {
        auto r = Fetch(client, HttpRequest::Get(server.Url(c.path)));
        ASSERT_TRUE(r) << c.path;
        EXPECT_EQ(r->result, HttpResult::HttpError) << c.path;
        EXPECT_EQ(r->status, c.status);
        EXPECT_EQ(r->error, c.text);
    }
}

TEST_F(HttpClientTest, RefusedConnectionIsAConnectionError) {
    HttpClient client;
    auto r = Fetch(client, HttpRequest::Get("http://127.0.0.1:" + std::to_string(ClosedPort()) + "/"));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->result, HttpResult::ConnectionError);
    EXPECT_EQ(r->failure, HttpFailure::ConnectionFailed);
    EXPECT_EQ(r->status, 0);
    EXPECT_FALSE(r->error.empty());
}

TEST_F(HttpClientTest, AStalledServerTimesOutAfterTheStallSetting) {
    // The stall setting of 1 runs out well before the 2.5 seconds the route can hold its answer;
    // otherwise "late" would arrive as a success.
    HttpClient client(HttpClient::Settings{15, 1});
    auto r = Fetch(client, HttpRequest::Get(server.Url("/stall")));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->result, HttpResult::ConnectionError);
    EXPECT_EQ(r->failure, HttpFailure::TimedOut);
}

TEST_F(HttpClientTest, ABodyCutOffHalfWayIsAConnectionError) {
    HttpClient client;
    auto r = Fetch(client, HttpRequest::Get(server.Url("/cut")));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->result, HttpResult::ConnectionError);
    EXPECT_EQ(r->failure, HttpFailure::ConnectionReset);
}

TEST_F(HttpClientTest, OnlyHttpUrlsAreFetched) {
    HttpClient client;
    auto r = Fetch(client, HttpRequest::Get("file:///etc/passwd"));
    // A refused address still reaches the completion, so callers don't wait forever for an answer.
    ASSERT_TRUE(r);
    EXPECT_EQ(r->result, HttpResult::ConnectionError);
    EXPECT_TRUE(r->body.empty());
}

TEST_F(HttpClientTest, CompletionNeverRunsInsideSendAndCancelDropsIt) {
    HttpClient client;
    // The first completion adds 1 and the cancelled one 100, so the final value tells which of
    // them ran: 1 is right, 101 would mean both.
    int calls = 0;
    client.Send(HttpRequest::Get(server.Url("/ok")), [&](const HttpResponse&) { ++calls; });
    EXPECT_EQ(calls, 0);
    auto cancelled =
        client.Send(HttpRequest::Get(server.Url("/ok")), [&](const HttpResponse&) { calls += 100; });
    client.Cancel(cancelled);
    ASSERT_TRUE(world.RunUntilReal([&] { return client.activeCount() == 0; }));
    // Gives a completion that was wrongly kept a few more frames in which to show itself.
    world.Frames(3);
    EXPECT_EQ(calls, 1);
}

TEST_F(HttpClientTest, ARequestWhoseOwnerIsDestroyedIsCancelled) {
    HttpClient client;
    struct Owner : Component {};
    Owner* owner = nullptr;
    world.Load([&](Scene&) { owner = GameObject::Create("Owner")->AddComponent<Owner>(); });
    bool called = false;
    client.Send(
        HttpRequest::Get(server.Url("/slow")), [&](const HttpResponse&) { called = true; }, owner);
    // Waits until the handler has started, so the owner is destroyed with its request under way
    // and not merely queued.
    ASSERT_TRUE(world.RunUntilReal([&] { return slowHits.load() == 1; }));
    Destroy(owner->gameObject());
    ASSERT_TRUE(world.RunUntilReal([&] { return client.activeCount() == 0; }));
    // The condition is never true, so this runs for the full 0.7 seconds, past the 0.5 the route
    // takes, and a late answer would be noticed.
    world.RunUntilReal([] { return false; }, 0.7);
    EXPECT_FALSE(called);
}

TEST_F(HttpClientTest, DestroyingTheClientDropsEveryCompletion) {
    bool called = false;
    {
        // The client lives only in this block and is destroyed while the request is in progress;
        // called outlives it, so it can be checked after the answer's time has passed.
        HttpClient client;
        client.Send(HttpRequest::Get(server.Url("/slow")), [&](const HttpResponse&) { called = true; });
        world.RunUntilReal([&] { return slowHits.load() == 1; });
    }
    world.RunUntilReal([] { return false; }, 0.7);
    EXPECT_FALSE(called);
}

TEST_F(HttpClientTest, PictureDownloadsArriveDecoded) {
    HttpClient client;
    struct Got {
        HttpResponse response;
        TexturePtr picture;
    };
    std::vector<Got> got;
    for (const char* path : {"/logo.png", "/page", "/missing"})
        DownloadPicture(client, server.Url(path), [&](const HttpResponse& r, TexturePtr p) {
            got.push_back({r, std::move(p)});
        });
    ASSERT_TRUE(world.RunUntilReal([&] { return got.size() == 3; }));
    // The three answers may arrive in any order, so each is recognised by its status and picture,
    // not by its index.
    for (const Got& g : got) {
        if (g.response.status == 200 && g.picture) {
            EXPECT_EQ(g.picture->width, 3);
            EXPECT_EQ(g.picture->GetPixel(2, 1), 0xFFC83DFFu);
        } else if (g.response.status == 200) {
            // The page was fetched well, so ok() holds; that it can't be decoded shows only in
            // error and in the missing picture.
            EXPECT_TRUE(g.response.ok());
            EXPECT_NE(g.response.error.find("not a picture"), std::string::npos);
        } else {
            EXPECT_EQ(g.response.result, HttpResult::HttpError);
            EXPECT_EQ(g.picture, nullptr);
        }
    }
    // Without this count, a logo that failed to decode would pass through the middle branch above
    // just like the page.
    EXPECT_EQ(std::count_if(got.begin(), got.end(), [](const Got& g) { return g.picture != nullptr; }), 1);
}
