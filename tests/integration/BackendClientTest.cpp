// The real client (HttpGameBackend over the libcurl transport) against the real server in process.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "engine/core/Application.h"
#include "engine/net/Http.h"
#include "server/EmbeddedServer.h"
#include "server/content/Content.h"
#include "server/core/ServerContext.h"
#include "server/core/Sessions.h"
#include "server/simulator/SignInSimulator.h"
#include "services/backend/HttpGameBackend.h"
#include "support/TestServer.h"
#include "support/World.h"

namespace {

using nlohmann::json;
using services::Error;
using services::ErrorCode;

// One call's outcome, filled by its callbacks.
template <class T>
struct Outcome {
    // Which of the two is filled tells which callback ran.
    std::optional<T> value;
    std::optional<Error> error;
    // Counts successes and failures together, so a call answered twice, or both ways, does not go
    // unnoticed.
    int calls = 0;
    [[nodiscard]] bool done() const { return calls > 0; }
    // The callbacks hold a pointer to this object, so it must stay where it is until the answer
    // has come. Tests therefore wait for it in the scope that declares it.
    auto Ok() {
        return [this](const T& v) {
            value = v;
            ++calls;
        };
    }
    auto Fail() {
        return [this](const Error& e) {
            error = e;
            ++calls;
        };
    }
};

// Stands in as the value of calls that succeed without returning anything.
struct Done {};
// Hides the inherited Ok with one that takes no argument; Fail and the counting stay the same.
struct Unit : Outcome<Done> {
    auto Ok() {
        return [this] {
            value = Done{};
            ++calls;
        };
    }
};

class BackendClient : public ::testing::Test {
  protected:
    // The paging test below counts on this number of questions.
    test::TestServer server{25};
    test::World world;
    services::HttpGameBackend backend{server.baseUrl()};

    template <class O>
    void Wait(const O& outcome) {
        // A failed ASSERT leaves only this function, not the test that called it, so tests check
        // value or error again before they read it.
        ASSERT_TRUE(world.RunUntilReal([&] { return outcome.done(); }, 20.0));
        EXPECT_EQ(outcome.calls, 1);
    }
    // For tests where signing in is only the preparation. The account is created if the id is new.
    void SignIn(const std::string& id) {
        Outcome<services::LoginResult> login;
        backend.SignInWithCustomId(id, true, login.Ok(), login.Fail());
        Wait(login);
        ASSERT_TRUE(login.value) << login.error->ToString();
    }
};

TEST_F(BackendClient, APlayerSignsInNamesHimselfAndReadsHisDataBack) {
    Outcome<services::LoginResult> login;
    backend.SignInWithCustomId("device-abc", true, login.Ok(), login.Fail());
    EXPECT_FALSE(login.done());  // never answered from inside the call
    Wait(login);
    ASSERT_TRUE(login.value);
    EXPECT_TRUE(login.value->NewlyCreated);
    EXPECT_TRUE(backend.IsSignedIn());
    EXPECT_EQ(backend.PlayerId(), login.value->PlayerId);

    Outcome<std::optional<services::AccountInfo>> fresh;
    backend.FetchAccountInfo(fresh.Ok(), fresh.Fail());
    Wait(fresh);
    // Two optionals are nested here: the outer one says that the reply arrived, the inner one that
    // it holds an account.
    ASSERT_TRUE(fresh.value && *fresh.value);
    EXPECT_EQ((*fresh.value)->TitleDisplayName, "");

    // The five writes go out together, each with its own outcome, so their replies may come in any
    // order.
    Unit named, avatar, pushed, written, terms;
    backend.SetDisplayName("  Martín Ñandú ", named.Ok(), named.Fail());
    backend.SetAvatarUrl("icono-trivo-04", avatar.Ok(), avatar.Fail());
    backend.RegisterPushToken("push-token", "Push notifications registered successfully", pushed.Ok(),
                              pushed.Fail());
    backend.WritePlayerData({{"email", "martin@example.com"}}, written.Ok(), written.Fail());
    // This callback receives a JSON result; the lambda drops it, since only success matters here.
    backend.CallServerFunction(
        "UpdateInternalData", {{"idKey", "Terms"}, {"idValue", 1}}, [&](const json&) { terms.Ok()(); },
        terms.Fail());
    // All writes are answered before the reads below start, so no read can overtake the change it
    // checks.
    for (auto* u : {&named, &avatar, &pushed, &written, &terms}) {
        Wait(*u);
        EXPECT_TRUE(u->value) << (u->error ? u->error->ToString() : "");
    }

    Outcome<std::optional<services::AccountInfo>> info;
    Outcome<services::PlayerProfile> profile;
    Outcome<json> internal;
    backend.FetchAccountInfo(info.Ok(), info.Fail());
    backend.FetchPlayerProfile(profile.Ok(), profile.Fail());
    backend.CallServerFunction("GetUserInternalData", nullptr, internal.Ok(), internal.Fail());
    Wait(info);
    Wait(profile);
    Wait(internal);
    // The spaces around the name are gone, while the accented letters came through intact.
    EXPECT_EQ((*info.value)->TitleDisplayName, "Martín Ñandú");
    EXPECT_EQ((*info.value)->TitleAvatarUrl, "icono-trivo-04");
    EXPECT_EQ(profile.value->DisplayName, "Martín Ñandú");
    // The number 1 was sent, but internal data comes back as text.
    EXPECT_EQ((*internal.value)["Terms"]["Value"], "1");
}

TEST_F(BackendClient, TitleDataAndServerTimeArriveAsTheClientReadsThem) {
    SignIn("reader");
    Outcome<services::TextMap> data;
    Outcome<engine::DateTime> time;
    backend.FetchTitleData(data.Ok(), data.Fail());
    backend.FetchServerTime(time.Ok(), time.Fail());
    Wait(data);
    Wait(time);
    ASSERT_TRUE(data.value);
    // The banner entry must carry the address of the running server, whose port is not known in
    // advance.
    EXPECT_NE(data.value->at("Banner").find(server.baseUrl() + "/pictures/banner.png"), std::string::npos);
    ASSERT_TRUE(time.value);
    // Compared with the server's own clock. The minute of tolerance covers the time between the
    // two readings.
    EXPECT_NEAR(static_cast<double>(time.value->ToUnixMilliseconds()),
                static_cast<double>(server.context().NowMillis()), 60000.0);
}

TEST_F(BackendClient, RefusalsArriveAsServiceErrors) {
    // Issued here but still unused: the successful link further down spends it, and the last case
    // then presents it again.
    const std::string spentCode = server.context().simulator().IssueServerAuthCode({"gs-spent", ""});
    struct Case {
        const char* what;
        std::function<void(services::OnError)> call;
        ErrorCode code;
        // 0 means that no HTTP reply was involved: the client itself refuses a call that needs a
        // session.
        int status;
    };
    // These must run before SignIn, because the second case depends on there being no session.
    const std::vector<Case> beforeSignIn = {
        {"sign-in of an unknown id without creation",
         [&](services::OnError f) { backend.SignInWithAndroidDevice("nobody", false, nullptr, f); },
         ErrorCode::AccountNotFound, 404},
        {"a call that needs a session", [&](services::OnError f) { backend.FetchTitleData(nullptr, f); },
         ErrorCode::NotSignedIn, 0},
        {"a forged game-services code",
         [&](services::OnError f) { backend.SignInWithPlayGames("4/forged", true, nullptr, f); },
         ErrorCode::InvalidCredential, 401},
    };
    const std::vector<Case> afterSignIn = {
        {"an unknown server function",
         [&](services::OnError f) { backend.CallServerFunction("Nope", json::object(), nullptr, f); },
         ErrorCode::UnknownFunction, 404},
        {"a name too long",
         [&](services::OnError f) { backend.SetDisplayName(std::string(26, 'x'), nullptr, f); },
         ErrorCode::InvalidArgument, 400},
        {"a server-owned internal key",
         [&](services::OnError f) {
             // The same function accepts the key Terms in an earlier test; this key is refused
             // because only the server may write it.
             backend.CallServerFunction("UpdateInternalData", {{"idKey", "CanReset"}, {"idValue", "0"}},
                                        nullptr, f);
         },
         ErrorCode::InvalidArgument, 400},
        {"a link with a spent game-services code",
         [&](services::OnError f) { backend.LinkPlayGamesAccount(spentCode, true, nullptr, f); },
         ErrorCode::InvalidCredential, 401},
    };
    const auto run = [&](const std::vector<Case>& cases) {
        for (const auto& c : cases) {
            // The expected error is kept as the value. Success has no callback in these cases, so
            // a call that wrongly succeeds shows up as a wait that runs out.
            Outcome<Error> failed;
            c.call([&](const Error& e) {
                failed.value = e;
                ++failed.calls;
            });
            // Even a refusal decided inside the client must come later, never from within the
            // call.
            EXPECT_FALSE(failed.done()) << c.what;
            Wait(failed);
            ASSERT_TRUE(failed.value) << c.what;
            EXPECT_EQ(failed.value->code, c.code) << c.what << ": " << failed.value->ToString();
            EXPECT_EQ(failed.value->httpStatus, c.status) << c.what;
        }
    };
    run(beforeSignIn);
    SignIn("refusals");
    Unit linked;  // spends the code
    backend.LinkPlayGamesAccount(spentCode, true, linked.Ok(), linked.Fail());
    Wait(linked);
    ASSERT_TRUE(linked.value);
    // The spent code is refused although the link is forced: force settles who owns an identity,
    // not whether the code is valid.
    run(afterSignIn);
    // A refused credential says nothing about the session: it stays, and works.
    EXPECT_TRUE(backend.IsSignedIn());
    Outcome<services::TextMap> data;
    backend.FetchTitleData(data.Ok(), data.Fail());
    Wait(data);
    EXPECT_TRUE(data.value);
}

TEST_F(BackendClient, AnExpiredSessionFailsAsNotSignedInAndIsForgotten) {
    SignIn("expiring");
    // One second past the lifetime. The client still holds its session and learns from the reply
    // that it has ended.
    server.context().ShiftClock(server::Sessions::kLifetimeMs + 1000);
    Outcome<services::TextMap> data;
    backend.FetchTitleData(data.Ok(), data.Fail());
    Wait(data);
    ASSERT_TRUE(data.error);
    EXPECT_EQ(data.error->code, ErrorCode::NotSignedIn);
    // A session the server no longer knows is dropped, whereas the refused credential in the
    // previous test left it in place.
    EXPECT_FALSE(backend.IsSignedIn());
}

TEST_F(BackendClient, PlatformSignInsAndForcedLinksGoThroughTheSimulator) {
    auto& simulator = server.context().simulator();
    Outcome<services::LoginResult> android;
    // A code works once, so every sign-in or link in this test asks the simulator for a new one,
    // even for the same identity.
    backend.SignInWithPlayGames(simulator.IssueServerAuthCode({"gs-1", "Ana"}), true, android.Ok(),
                                android.Fail());
    Wait(android);
    ASSERT_TRUE(android.value);
    ASSERT_TRUE(android.value->Profile);
    EXPECT_EQ(android.value->Profile->PlayerId, android.value->PlayerId);

    // A second account takes the game-services identity and an Apple identity over.
    const auto apple = simulator.IssueAppleToken("apple-1", "n", "").identityToken;
    Outcome<services::LoginResult> other;
    // From here the backend's session belongs to the second account.
    backend.SignInWithAppleToken(apple, true, other.Ok(), other.Fail());
    Wait(other);
    ASSERT_TRUE(other.value);
    Unit refused, forced;
    // Without force the link is refused, because gs-1 still belongs to the first account. The
    // forced one after it moves the identity over.
    backend.LinkPlayGamesAccount(simulator.IssueServerAuthCode({"gs-1", "Ana"}), false, refused.Ok(),
                                 refused.Fail());
    Wait(refused);
    ASSERT_TRUE(refused.error);
    EXPECT_EQ(refused.error->code, ErrorCode::LinkedToOtherAccount);
    backend.LinkPlayGamesAccount(simulator.IssueServerAuthCode({"gs-1", "Ana"}), true, forced.Ok(),
                                 forced.Fail());
    Wait(forced);
    EXPECT_TRUE(forced.value);

    Outcome<services::LoginResult> again;
    // Creation is off, so this succeeds only if gs-1 leads to an existing account, and that must
    // now be the second.
    backend.SignInWithPlayGames(simulator.IssueServerAuthCode({"gs-1", "Ana"}), false, again.Ok(),
                                again.Fail());
    Wait(again);
    ASSERT_TRUE(again.value);
    EXPECT_EQ(again.value->PlayerId, other.value->PlayerId);

    // A device that belongs to the other account cannot be linked here.
    Outcome<services::LoginResult> deviceOwner;
    // The device id is new, so this creates a third account and switches the session to it.
    backend.SignInWithIosDevice("iphone", true, deviceOwner.Ok(), deviceOwner.Fail());
    Wait(deviceOwner);
    Outcome<services::LoginResult> back;
    // Back to the second account. Unlike the game-services codes, the Apple token can be presented
    // again.
    backend.SignInWithAppleToken(apple, false, back.Ok(), back.Fail());
    Wait(back);
    ASSERT_TRUE(back.value);
    Unit device;
    backend.LinkIosDevice("iphone", device.Ok(), device.Fail());
    Wait(device);
    ASSERT_TRUE(device.error);
    EXPECT_EQ(device.error->code, ErrorCode::LinkedToOtherAccount);
}

TEST_F(BackendClient, TheQuestionPagesTheClientAsksForCoverTheBank) {
    std::vector<std::string> ids;
    int pages = 0;
    // With 25 questions and 10 a page, the pages hold 10, 10, 5 and 0. The fourth lies past the
    // end and must still be answered without an error.
    for (int page = 1; page <= 4; ++page) {
        engine::Http::Transport().Send(
            engine::HttpRequest::Get(server.baseUrl() +
                                     "/public/questions?limit=10&page=" + std::to_string(page)),
            [&](const engine::HttpResponse& r) {
                // Counted before the check, so a failed page is reported at once and does not also
                // make the wait run out.
                ++pages;
                ASSERT_TRUE(r.ok()) << r.error;
                const auto page = json::parse(r.body);
                for (const auto& q : page["questions"]) ids.push_back(q["ID"]);
            });
    }
    ASSERT_TRUE(world.RunUntilReal([&] { return pages == 4; }, 20.0));
    // The pages may arrive in any order, and std::unique finds only neighbouring duplicates, so
    // the ids are sorted first.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids.size(), 25u);
    // Getting the end back means nothing was removed: no question appears on two pages.
    EXPECT_EQ(std::unique(ids.begin(), ids.end()), ids.end());
}

// The title data is kept with its tag: a later fetch is a 304 read from disk, and a changed value
// comes through whole.
TEST_F(BackendClient, TitleDataIsRevalidatedAndAChangeStillArrives) {
    SignIn("keeper");
    const auto fetch = [&] {
        Outcome<services::TextMap> data;
        backend.FetchTitleData(data.Ok(), data.Fail());
        Wait(data);
        // A failed fetch gives an empty map.
        return data.value.value_or(services::TextMap{});
    };
    const auto first = fetch();
    // Without this check, two failed fetches would compare as equal below.
    ASSERT_FALSE(first.empty());
    const auto cacheDir = std::filesystem::path(engine::Application::persistentDataPath()) / "http-cache";
    ASSERT_TRUE(std::filesystem::exists(cacheDir));
    // The write time of the cached entry is the evidence: it changes if a fetch stores a body
    // again.
    const auto bytesBefore = std::filesystem::last_write_time(*std::filesystem::directory_iterator(cacheDir));
    EXPECT_EQ(fetch(), first);
    EXPECT_EQ(std::filesystem::last_write_time(*std::filesystem::directory_iterator(cacheDir)), bytesBefore)
        << "a 304 rewrites nothing";
    // The stored tag no longer matches, so the next fetch must bring the full data, which the one
    // after it finds in the cache.
    server.context().content().SetTitleData("Nuevo", "valor");
    const auto changed = fetch();
    EXPECT_EQ(changed.at("Nuevo"), "valor");
    EXPECT_EQ(fetch(), changed);
}

TEST_F(BackendClient, AStoppedServerFailsAsAConnectionError) {
    server.server().Stop();
    Outcome<services::LoginResult> login;
    backend.SignInWithCustomId("late", true, login.Ok(), login.Fail());
    Wait(login);
    ASSERT_TRUE(login.error);
    // A transport error means that no reply came at all, unlike a refusal with a status.
    EXPECT_TRUE(login.error->IsTransport()) << login.error->ToString();
}

TEST_F(BackendClient, NoCallbackRunsOnceTheBackendIsGone) {
    SignIn("short-lived");
    // Declared outside the block, so a callback that came too late would be counted here.
    int calls = 0;
    {
        // Destroyed at the end of the block with one request on its way and one failure waiting
        // for the next frame; neither may call back.
        services::HttpGameBackend shortLived(server.baseUrl());
        shortLived.SignInWithCustomId(
            "other", true, [&](const services::LoginResult&) { ++calls; },
            [&](const services::Error&) { ++calls; });
        // The sign-in has not been answered yet, so this backend has no session and the call is
        // refused inside the client.
        shortLived.FetchTitleData(nullptr,
                                  [&](const services::Error&) { ++calls; });  // fails on the next frame
    }
    EXPECT_FALSE(world.RunUntilReal([&] { return calls > 0; }, 0.5));  // real time for the replies to come
}

TEST(EmbeddedServer, StartsOnAFreeLoopbackPortAndKeepsItsDataAcrossStarts) {
    // mkdtemp replaces the X characters in place, so this has to be a writable array.
    char pattern[] = "/tmp/trivia-embedded-XXXXXX";
    const std::string dir = mkdtemp(pattern);
    std::string firstId;
    // Each pass destroys its server at the end, and the second starts a new one on the same
    // directory.
    for (int start = 0; start < 2; ++start) {
        server::EmbeddedServer embedded(dir);
        // rfind from position 0 tests for a prefix; the port that follows may be any.
        EXPECT_EQ(embedded.baseUrl().rfind("http://127.0.0.1:", 0), 0u) << embedded.baseUrl();
        test::World world;
        services::HttpGameBackend backend(embedded.baseUrl());
        std::optional<services::LoginResult> login;
        // There is no failure callback, so a refused sign-in shows up as a wait that runs out.
        backend.SignInWithCustomId(
            "same-device", true, [&](const services::LoginResult& r) { login = r; }, nullptr);
        ASSERT_TRUE(world.RunUntilReal([&] { return login.has_value(); }, 20.0));
        if (start == 0) firstId = login->PlayerId;
        // The second start must find the account in the kept data: the same id, and not newly
        // created.
        EXPECT_EQ(login->PlayerId, firstId);
        EXPECT_EQ(login->NewlyCreated, start == 0);
    }
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(dir) / server::EmbeddedServer::kDatabaseName));
    std::filesystem::remove_all(dir);
}

}  // namespace
