// The player data service: refreshes on the game events, internal-data reading, balance look-ups,
// retried server functions, and the question bank built from three pages decoded off the main thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "engine/core/Application.h"

#include "engine/core/GameObject.h"
#include "engine/net/Http.h"
#include "game/core/ClientSettings.h"
#include "game/core/GameEvents.h"
#include "game/core/UserData.h"
#include "services/Services.h"
#include "support/FakeGameBackend.h"
#include "support/FakeHttpTransport.h"
#include "support/World.h"

namespace {

using nlohmann::json;
using services::Error;
using services::ErrorCode;
using test::FakeHttpTransport;

// Each record carries the same answers and category, so tests can tell questions apart only by
// their text. The totals are fixed whatever the list holds: Page({"p1"}) still announces 30
// questions in 3 pages, so tests count decoded questions and not the header.
std::string Page(const std::vector<std::string>& questions) {
    json list = json::array();
    for (auto& q : questions)
        list.push_back({{"question", q},
                        {"right", "a"},
                        {"wrong", "b"},
                        {"worngTwo", "c"},
                        {"wrongThree", "d"},
                        {"category", "Historia"}});
    return json{{"total", 30}, {"totalPages", 3}, {"currentPage", 1}, {"questions", list}}.dump();
}

// Copies the texts out in bank order, so a test can check positions or sort the result without
// touching the list held by the service.
std::vector<std::string> Bank(const game::UserData& data) {
    std::vector<std::string> out;
    for (auto& q : data.questions()) out.push_back(q.question);
    return out;
}

// Members are destroyed in reverse order, so the world goes first, while the fakes that its
// objects talk to still exist. Keep world declared last. TearDown runs before that and unhooks the
// transport while http is still alive.
class UserDataTest : public ::testing::Test {
  protected:
    // The address, transport and services must be in place before Create, because the component
    // requests its question pages as soon as it is loaded.
    void SetUp() override {
        game::ClientSettings::Get().serverUrl = "http://questions.test/";
        engine::Http::SetTransport(&http);
        services::Services::Install({&backend, nullptr, nullptr, nullptr});
    }
    void TearDown() override { engine::Http::SetTransport(nullptr); }

    // Adds the component inside a scene load, so its start-up runs as in the game. Scripted
    // answers belong before this call when they concern the question pages. A second call makes a
    // second service, which is how the 304 test acts out a later start.
    game::UserData* Create() {
        game::UserData* data = nullptr;
        world.Load([&](engine::Scene&) {
            data = engine::GameObject::Create("DataUser")->AddComponent<game::UserData>();
        });
        return data;
    }

    test::FakeGameBackend backend;
    FakeHttpTransport http;
    test::World world;
};

TEST_F(UserDataTest, LoadBackendRefreshesAccountThenInternalDataAndReplacesThemWhole) {
    // The two scripted answers are used up in order: this one by FinishLoadingBackend, the next by
    // RefreshUserData.
    backend.ServerFunction("GetUserInternalData")
        .SucceedOnce(json{{"Terms", {{"Value", "1"}}}, {"CanReset", {{"Value", "5"}}}});
    backend.ServerFunction("GetUserInternalData").SucceedOnce(json{{"Terms", {{"Other", 2}}}});
    auto* data = Create();
    game::GameEvents::FinishLoadingBackend();
    // Checked before a frame has run, so both requests must leave within the event call itself,
    // the account first.
    EXPECT_EQ(backend.names(), (std::vector<std::string>{"FetchAccountInfo", "GetUserInternalData"}));
    world.Frames(1);
    ASSERT_TRUE(data->Data);
    EXPECT_EQ(data->Data->TitleDisplayName, "Jugador");
    EXPECT_EQ(data->InternalValue("Terms"), "1");
    EXPECT_EQ(data->InternalValue("CanReset"), "5");

    // The second answer has "Terms" without a "Value" and no "CanReset" at all. Merging it into
    // the old data would leave "1" and "5" behind; replacing the whole gives an empty string for
    // both.
    game::GameEvents::RefreshUserData();
    world.Frames(1);
    EXPECT_EQ(data->InternalValue("Terms"), "");     // a member without "Value"
    EXPECT_EQ(data->InternalValue("CanReset"), "");  // gone on the back end, gone here
}

TEST_F(UserDataTest, WithoutSessionOnlyTheInternalDataIsAsked) {
    Create();
    // The session is dropped after creation but before the event, so it has to be checked when the
    // event arrives.
    backend.signedIn = false;
    game::GameEvents::FinishLoadingBackend();
    EXPECT_EQ(backend.names(), (std::vector<std::string>{"GetUserInternalData"}));
    world.Frames(2);
    // The account messages contain "UserData", both for a failed request and for a missing
    // account, so this shows that skipping the request counts as neither.
    EXPECT_FALSE(world.LogContains("UserData"));
}

TEST_F(UserDataTest, FailuresRepeatUntilTheyPassAndOnlyTheAccountFailureIsLogged) {
    // Two failures and then the default success make three account requests. The internal data
    // fails once and then passes, which makes two.
    backend.fetchAccountInfo.FailOnce({ErrorCode::ServerError, "caido", 500});
    backend.fetchAccountInfo.FailOnce({ErrorCode::ServerError, "caido", 500});
    backend.ServerFunction("GetUserInternalData").FailOnce({ErrorCode::ServerError, "caido", 500});
    backend.ServerFunction("GetUserInternalData").Succeed(json::object());
    auto* data = Create();
    game::GameEvents::FinishLoadingBackend();
    world.Advance(3);
    EXPECT_EQ(backend.Count("FetchAccountInfo"), 3u);
    EXPECT_EQ(backend.Count("GetUserInternalData"), 2u);
    // Two lines for the two account failures. The internal-data failure has the same code and text
    // but adds no third line of this form.
    EXPECT_EQ(world.LogCount("Error retrieving UserData: ServerError (HTTP 500): caido"), 2u);
    EXPECT_TRUE(data->Data);
    EXPECT_TRUE(data->InternalData);
}

TEST_F(UserDataTest, AbsentAccountInfoIsLoggedAndKeepsThePreviousOne) {
    auto* data = Create();
    // This first refresh stores an account, so that the later one, which finds none, has something
    // to keep.
    game::GameEvents::RefreshUserData();
    world.Frames(1);
    backend.hasAccountInfo = false;
    game::GameEvents::RefreshUserData();
    world.Frames(1);
    EXPECT_TRUE(world.LogContains("UserData not found"));
    ASSERT_TRUE(data->Data);
    EXPECT_EQ(data->Data->TitleDisplayName, "Jugador");
}

TEST_F(UserDataTest, InventoryLookUpCallsBackOnlyForAPresentCode) {
    backend.inventory.VirtualCurrency = {{"TK", 7}};
    // The inventory holds TK but not MO, and the first request times out. The TK callback can
    // therefore be reached only if the look-up is repeated.
    backend.fetchInventory.FailOnce({ErrorCode::TimedOut, "lento", 0});
    auto* data = Create();
    std::vector<std::string> got;
    data->GetUserInventory("TK", [&](int n) { got.push_back("TK " + std::to_string(n)); });
    data->GetUserInventory("MO", [&](int n) { got.push_back("MO " + std::to_string(n)); });
    world.Advance(2);
    // For the absent MO the callback is not run at all, not even with 0, so a caller can't use it
    // as a sign that the look-up has ended.
    EXPECT_EQ(got, (std::vector<std::string>{"TK 7"}));
}

TEST_F(UserDataTest, ServerFunctionsRepeatWithTheSameArgumentsAndSuccess) {
    backend.ServerFunction("AddTicketReward").FailOnce({ErrorCode::ServerError, "x", 500});
    backend.ServerFunction("UpdateInternalData").FailOnce({ErrorCode::ServerError, "x", 500});
    auto* data = Create();
    // Both callbacks raise one counter. Each function is sent twice but succeeds once, so 2 means
    // that the failed attempts did not call back.
    int done = 0;
    data->AddTicket("Desafio Cine", [&] { ++done; });
    data->UpdateInternalValue("12CD", "1700000000000", [&] { ++done; });
    world.Advance(2);
    EXPECT_EQ(done, 2);
    // The loop goes over the failed attempt and its repeat alike, so a repeat that lost or changed
    // its arguments would show here.
    for (auto& c : backend.CallsTo("AddTicketReward"))
        EXPECT_EQ(c.args[0], (json{{"Leaderboardname", "Desafio Cine"}}));
    for (auto& c : backend.CallsTo("UpdateInternalData"))
        EXPECT_EQ(c.args[0], (json{{"idKey", "12CD"}, {"idValue", "1700000000000"}}));
    // The loop over these calls would also pass on an empty record; the count proves that an
    // attempt and a repeat were there to compare.
    EXPECT_EQ(backend.Count("AddTicketReward"), 2u);
}

TEST_F(UserDataTest, PagesAreAppendedInTheOrderTheirDownloadsCompleted) {
    // The pattern matches the address of each page request, so all three wait until they are
    // released by page and the test decides the order of completion.
    http.Hold("questions");
    http.Respond("page=1", FakeHttpTransport::Ok(Page({"p1"})));
    http.Respond("page=2",
                 FakeHttpTransport::Ok(Page(std::vector<std::string>(5000, "p2"))));  // slow to decode
    http.Respond("page=3", FakeHttpTransport::Ok(Page({"p3"})));
    auto* data = Create();
    ASSERT_EQ(http.HeldCount(), 3u);
    EXPECT_NE(http.sent()[0].request.url.find("public/questions?limit=10000&page=1"), std::string::npos);
    // Creation doesn't wait for the downloads: with the requests still held the bank is empty but
    // readable.
    EXPECT_TRUE(data->questions().empty());
    // Pages 2 and 1 complete in the same frame; page 2's larger body still lands first.
    http.Release("page=2");
    http.Release("page=1");
    world.Frames(1);
    // Decoding happens on another thread and takes real time, so a fixed number of frames would
    // not do; the wait goes on until 5000 + 1 questions have arrived.
    ASSERT_TRUE(world.RunUntilReal([&] { return data->questions().size() == 5001; }));
    http.Release("page=3");
    ASSERT_TRUE(world.RunUntilReal([&] { return data->questions().size() == 5002; }));
    auto bank = Bank(*data);
    EXPECT_EQ(bank.front(), "p2");
    // The 5000 questions of page 2 fill indexes 0 to 4999, so page 1 follows at 5000 and page 3,
    // released last, ends the bank at 5001.
    EXPECT_EQ(bank[5000], "p1");
    EXPECT_EQ(bank.back(), "p3");
    // The body is logged at debug level only.
    for (auto& line : world.log()) {
        // Checks the level of such lines if there are some; it does not demand that one was
        // written.
        if (line.text.starts_with("Response: ")) {
            EXPECT_EQ(line.level, engine::LogLevel::Debug);
        }
    }
}

TEST_F(UserDataTest, DownloadsRetryWithBackOffUntilTheNetworkReturnsAndAppendEachPageOnce) {
    bool online = false;
    // The flag is captured by reference, so setting it later changes the answers to requests not
    // yet made. The page number is the last character of the address and becomes the question's
    // text, "1" to "3".
    http.Respond("questions", [&](const engine::HttpRequest& request) {
        if (!online) return FakeHttpTransport::Refused();
        return FakeHttpTransport::Ok(Page({request.url.substr(request.url.size() - 1)}));
    });
    auto* data = Create();
    world.Advance(10);
    const size_t attemptsOffline = http.sent().size();
    // Three pages with one attempt and one repeat each make 6 requests, so more than 6 proves that
    // repeating goes on. Fewer than 60 allows each page under 20 attempts on average.
    EXPECT_GT(attemptsOffline, 6u);   // the first repeat at once, then more
    EXPECT_LT(attemptsOffline, 60u);  // but waits between them, no spinning
    EXPECT_TRUE(world.LogContains("Error: Couldn't connect to server"));
    online = true;
    world.Advance(20);
    ASSERT_TRUE(world.RunUntilReal([&] { return data->questions().size() == 3; }));
    // Time runs on after the bank is full, so that a repeat still pending would add its page a
    // second time and break the comparison below.
    world.Advance(20);
    auto bank = Bank(*data);
    // Pages land in the order their downloads finish, which the back-off leaves open, so the texts
    // are sorted before comparing.
    std::sort(bank.begin(), bank.end());
    EXPECT_EQ(bank, (std::vector<std::string>{"1", "2", "3"}));
}

TEST_F(UserDataTest, AnUndecodablePageIsDroppedAndTheOthersStillArrive) {
    http.Respond("page=1", FakeHttpTransport::Ok("<html>no</html>"));
    http.Respond("page=2", FakeHttpTransport::Ok(Page({"p2"})));
    http.Respond("page=3", FakeHttpTransport::Ok(Page({"p3"})));
    auto* data = Create();
    ASSERT_TRUE(world.RunUntilReal([&] { return data->questions().size() == 2; }));
    // One request per page: a body that arrived but can't be decoded is not asked for again,
    // unlike a refused connection.
    EXPECT_EQ(http.sent().size(), 3u);
    EXPECT_TRUE(world.LogContains("could not be decoded"));
}

TEST_F(UserDataTest, ASnapshotKeepsTheBankItWasTakenFrom) {
    // Page 2 is held although the answer below matches it too, so pages 1 and 3 supply the first
    // two questions and page 2 can be added later.
    http.Hold("page=2");
    http.Respond("questions", FakeHttpTransport::Ok(Page({"q"})));
    auto* data = Create();
    ASSERT_TRUE(world.RunUntilReal([&] { return data->questions().size() == 2; }));
    auto snapshot = data->questionsSnapshot();
    http.Release("page=2");
    ASSERT_TRUE(world.RunUntilReal([&] { return data->questions().size() == 3; }));
    // The bank has grown to 3 but the snapshot still has 2. New pages must therefore never be
    // appended to the list a snapshot already points to, or a reader would see it change in
    // mid-use.
    EXPECT_EQ(snapshot->size(), 2u);
}

}  // namespace

namespace {

// A start after the first only asks whether each page changed; a 304 reads the kept page, and a kept
// page that went missing is fetched whole.
TEST_F(UserDataTest, ALaterStartRevalidatesTheKeptPagesAndReadsThemOn304) {
    // A full answer that also carries an ETag, the mark a client sends back in If-None-Match to
    // ask whether its copy is still current.
    const auto tagged = [](const std::string& body, const std::string& tag) {
        auto r = FakeHttpTransport::Ok(body);
        r.headers.emplace_back("ETag", tag);
        return r;
    };
    for (int page = 1; page <= 3; ++page) {
        const std::string part = "page=" + std::to_string(page);
        const std::string tag = "\"t" + std::to_string(page) + "\"";
        const std::string body = Page({"p" + std::to_string(page)});
        // Captures by value, because the handler is called long after this turn of the loop has
        // ended. A matching tag gets a 304 with an empty body; a request without it gets the whole
        // page.
        http.Respond(part, [=](const engine::HttpRequest& request) {
            for (const auto& [name, value] : request.headers)
                if (name == "If-None-Match" && value == tag) return FakeHttpTransport::Ok("", 304);
            return tagged(body, tag);
        });
    }
    auto* first = Create();
    ASSERT_TRUE(world.RunUntilReal([&] { return first->questions().size() == 3; }));
    // Nothing is kept on the first start, so its requests carry no header, and so no validator
    // either.
    for (const auto& sent : http.sent()) EXPECT_TRUE(sent.request.headers.empty()) << sent.request.url;

    // The kept copy of page 2 is lost: its 304 is followed by a full download of that page.
    std::filesystem::remove(std::filesystem::path(engine::Application::persistentDataPath()) / "http-cache" /
                            "questions-page-2.body");
    // Requests of the first start are left out of the counts below by starting at this index.
    const size_t before = http.sent().size();
    auto* second = Create();
    ASSERT_TRUE(world.RunUntilReal([&] { return second->questions().size() == 3; }));
    auto bank = Bank(*second);
    std::sort(bank.begin(), bank.end());
    EXPECT_EQ(bank, (std::vector<std::string>{"p1", "p2", "p3"}));
    size_t validated = 0;
    // A request with headers is a revalidation and adds 1; a plain download adds 0.
    for (size_t i = before; i < http.sent().size(); ++i) validated += !http.sent()[i].request.headers.empty();
    EXPECT_EQ(validated, 3u);
    // Three revalidations plus one plain download of page 2, whose 304 had no kept body to read,
    // make 4.
    EXPECT_EQ(http.sent().size() - before, 4u);
}

}  // namespace
