// The economy's operations of the real client against the real server with the project's content.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "server/TriviaServer.h"
#include "services/backend/HttpGameBackend.h"
#include "support/World.h"

namespace {

using nlohmann::json;

// A folder removed when the test ends, after everything declared after it.
struct TempDir {
    // Set once by the constructor and deleted with all its contents by the destructor, so an
    // instance must not be copied: the first copy to go would remove the folder under the other.
    std::filesystem::path path;
    TempDir() {
        char pattern[] = "/tmp/trivia-economy-client-XXXXXX";
        path = mkdtemp(pattern);
    }
    ~TempDir() { std::filesystem::remove_all(path); }
};

// Returns a server that is already running, which the fixture needs because it asks for the base
// URL straight away. The folder must outlive the server, since the database file is in it.
std::unique_ptr<server::TriviaServer> StartServer(const std::filesystem::path& dir) {
    server::TriviaServerOptions options;
    options.dbPath = (dir / "economy.db").string();
    options.assetsDir = TRIVIA_ASSETS_DIR;
    options.threads = 8;
    options.quiet = true;
    auto trivia = std::make_unique<server::TriviaServer>(options);
    trivia->StartThread();
    return trivia;
}

// Members in this order, so that the client's connections close (the world's reset) before the
// server stops, which otherwise waits for idle keep-alive connections to time out.
class EconomyClient : public ::testing::Test {
  protected:
    // Runs one operation to its end and answers what its success callback got.
    template <class T, class Start>
    std::optional<T> Run(Start start) {
        // The flag is separate from the value so that either callback ends the wait; a failed
        // operation is reported at once instead of after 20 seconds.
        std::optional<T> value;
        std::optional<services::Error> error;
        bool done = false;
        start([&](const T& v) { value = v, done = true; },
              [&](const services::Error& e) { error = e, done = true; });
        // EXPECT and not ASSERT, because gtest's ASSERT macros cannot be used in a function that
        // returns a value. After a failure the result is empty, so callers check it before reading
        // it.
        EXPECT_TRUE(world_.RunUntilReal([&] { return done; }, 20.0));
        // The text after << is evaluated only when the check fails, which is when error holds a
        // value.
        EXPECT_FALSE(error) << error->ToString();
        return value;
    }

    // Each initializer uses an earlier member: the server needs the folder's path, and the backend
    // needs the server's URL. Moving one of them breaks construction as well as the shutdown
    // order.
    TempDir dir_;
    std::unique_ptr<server::TriviaServer> server_ = StartServer(dir_.path);
    test::World world_;
    std::unique_ptr<services::HttpGameBackend> backend_ =
        std::make_unique<services::HttpGameBackend>(server_->baseUrl());
};

TEST_F(EconomyClient, AGamesRoadFromEntryToLeaderboardReadsBackThroughTheClient) {
    auto& b = *backend_;
    // Run hands its two callbacks to the lambda, which passes them on as the last arguments of the
    // operation. The others below follow the same pattern.
    auto login = Run<services::LoginResult>(
        [&](auto ok, auto fail) { b.SignInWithCustomId("economy", true, ok, fail); });
    ASSERT_TRUE(login);
    const auto before = Run<services::Inventory>([&](auto ok, auto fail) { b.FetchInventory(ok, fail); });
    ASSERT_TRUE(before);
    // Checked here because at("TK") further down throws when the currency is missing.
    ASSERT_TRUE(before->VirtualCurrency.count("TK"));

    // The entry has to come before the score: it pays the tickets and opens the game that
    // NewScoreSystem then scores.
    const auto entry =
        Run<json>([&](auto ok, auto fail) { b.CallServerFunction("JugarTrivolta", nullptr, ok, fail); });
    ASSERT_TRUE(entry);
    EXPECT_EQ(*entry, true);
    const auto points = Run<json>([&](auto ok, auto fail) {
        b.CallServerFunction(
            "NewScoreSystem",
            {{"Leaderboardname", "Trivolta"}, {"Racha", {1, 2, 3}}, {"Tiempo", {9.5, 7.0, 3.25}}}, ok, fail);
    });
    ASSERT_TRUE(points);
    EXPECT_TRUE(points->contains("Puntos Base")) << points->dump();

    const auto after = Run<services::Inventory>([&](auto ok, auto fail) { b.FetchInventory(ok, fail); });
    // Only asks for a lower balance, so the test does not depend on the entry price.
    EXPECT_LT(after->VirtualCurrency.at("TK"), before->VirtualCurrency.at("TK"));

    const auto stats = Run<std::vector<services::StatisticValue>>(
        [&](auto ok, auto fail) { b.FetchPlayerStatistics(ok, fail); });
    ASSERT_TRUE(stats);
    // The database is new and one game was played, so exactly one statistic can exist.
    ASSERT_EQ(stats->size(), 1u);
    EXPECT_EQ(stats->front().StatisticName, "Trivolta");
    EXPECT_GT(stats->front().Value, 0);

    const auto board = Run<services::LeaderboardResult>(
        [&](auto ok, auto fail) { b.FetchLeaderboard("Trivolta", 0, 10, std::nullopt, ok, fail); });
    ASSERT_TRUE(board);
    ASSERT_EQ(board->Leaderboard.size(), 1u);
    EXPECT_EQ(board->Leaderboard[0].PlayerId, login->PlayerId);
    // Positions start at zero, so the only player is at 0.
    EXPECT_EQ(board->Leaderboard[0].Position, 0);
    // The statistic and the board come from separate requests and must agree on the same total.
    EXPECT_EQ(board->Leaderboard[0].StatValue, stats->front().Value);
    // Passes on the version the page above came with, so both requests are about the same board.
    const auto around = Run<services::LeaderboardResult>(
        [&](auto ok, auto fail) { b.FetchLeaderboardAroundPlayer("Trivolta", 1, board->Version, ok, fail); });
    ASSERT_TRUE(around);
    ASSERT_EQ(around->Leaderboard.size(), 1u);
    EXPECT_EQ(around->Leaderboard[0].PlayerId, login->PlayerId);

    const auto catalog =
        Run<std::vector<services::CatalogItem>>([&](auto ok, auto fail) { b.FetchCatalog("", ok, fail); });
    ASSERT_TRUE(catalog);
    EXPECT_FALSE(catalog->empty());
    // Asks for one named catalog; the server's assets must define at least one item in it.
    const auto trophies = Run<std::vector<services::CatalogItem>>(
        [&](auto ok, auto fail) { b.FetchCatalog("TrofeoLeaderboard", ok, fail); });
    ASSERT_TRUE(trophies);
    EXPECT_FALSE(trophies->empty());
}

}  // namespace
