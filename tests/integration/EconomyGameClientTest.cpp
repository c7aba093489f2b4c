// The economy through the real client (HttpGameBackend over libcurl) against the real server in
// process, with the project's own content.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>

#include "server/game/economy/EconomyCommands.h"
#include "services/backend/HttpGameBackend.h"
#include "support/EconomyServer.h"
#include "support/World.h"

namespace {

using nlohmann::json;
using services::Error;

// Plays whole player stories against an economy server running in the same process: a paid main
// game and its season change, a challenge with its ticket rewards, and a prize claimed before the
// account is deleted. The helpers turn the client's callbacks into plain return values by running
// the world until an answer arrives, so the test bodies read in sequence. Client calls travel over
// HTTP, while operator commands act directly on the server's context. Every test signs in first,
// because the calls after it act on the signed-in player.
class EconomyGame : public ::testing::Test {
  protected:
    test::EconomyServer server;
    test::World world;
    // Takes its address from the server, so it must stay declared after it: members are built in
    // declaration order.
    services::HttpGameBackend backend{server.baseUrl()};

    // Runs one operation to its single answer; fails the test on an error.
    template <class T, class Start>
    T Get(Start start) {
        // The callbacks capture these locals by reference, so the wait has to come before the
        // return.
        std::optional<T> value;
        std::optional<Error> error;
        int calls = 0;
        start(
            [&](const T& v) {
                value = v;
                ++calls;
            },
            [&](const Error& e) {
                error = e;
                ++calls;
            });
        EXPECT_TRUE(world.RunUntilReal([&] { return calls > 0; }, 20.0));
        // Success and failure share one counter, so an operation that has reported both by the end
        // of the wait counts 2 and fails here.
        EXPECT_EQ(calls, 1);
        EXPECT_FALSE(error) << (error ? error->ToString() : "");
        // After an error or a timeout the caller still gets an empty value and runs on; the checks
        // above have already recorded the failure.
        return value.value_or(T{});
    }
    json Call(const std::string& name, const json& argument = json()) {
        return Get<json>([&](auto ok, auto fail) { backend.CallServerFunction(name, argument, ok, fail); });
    }
    // For calls that should be refused. Success and timeout both return an empty optional, so the
    // caller must assert that there is an error before reading it.
    std::optional<Error> CallFails(const std::string& name, const json& argument) {
        std::optional<Error> error;
        bool done = false;
        backend.CallServerFunction(
            name, argument, [&](const json&) { done = true; },
            [&](const Error& e) {
                error = e;
                done = true;
            });
        EXPECT_TRUE(world.RunUntilReal([&] { return done; }, 20.0));
        return error;
    }
    services::Inventory Inventory() {
        return Get<services::Inventory>([&](auto ok, auto fail) { backend.FetchInventory(ok, fail); });
    }
    // Without a version this reads the running season; a number selects that season, even a
    // finished one.
    services::LeaderboardResult Board(const std::string& statistic, int start,
                                      std::optional<int> version = {}) {
        return Get<services::LeaderboardResult>(
            [&](auto ok, auto fail) { backend.FetchLeaderboard(statistic, start, 7, version, ok, fail); });
    }
    services::LeaderboardResult Around(const std::string& statistic, std::optional<int> version = {}) {
        return Get<services::LeaderboardResult>([&](auto ok, auto fail) {
            backend.FetchLeaderboardAroundPlayer(statistic, 1, version, ok, fail);
        });
    }
    // Both name callbacks end the wait, so a refused name passes here and shows only where a test
    // compares DisplayName.
    void SignIn(const std::string& id, const std::string& name) {
        (void)Get<services::LoginResult>(
            [&](auto ok, auto fail) { backend.SignInWithCustomId(id, true, ok, fail); });
        bool named = false;
        backend.SetDisplayName(
            name, [&] { named = true; }, [&](const Error&) { named = true; });
        ASSERT_TRUE(world.RunUntilReal([&] { return named; }, 20.0));
    }
    void RunCommand(const std::vector<std::string>& args) {
        std::ostringstream out;
        ASSERT_EQ(server::RunEconomyCommand(args, server.context(), out), 0) << out.str();
    }
};

// With the tickets the game paid: a challenge's reward, 0 for the main game.
json Points(int base, int streak, int time, int tickets = 0) {
    // Tests compare the whole object, so a missing or additional key fails just as a wrong number
    // does.
    return {{"Puntos Base", base}, {"Puntos Racha", streak}, {"Puntos Tiempo", time}, {"Tickets", tickets}};
}

TEST_F(EconomyGame, AMainGameFromEntryToTheLeaderboard) {
    SignIn("main-game", "Ana");
    auto start = Inventory();
    EXPECT_EQ(start.VirtualCurrency,
              (std::map<std::string, int>{{"MB", 0}, {"MO", 0}, {"MP", 0}, {"TK", 15}}));
    EXPECT_TRUE(start.Inventory.empty());
    EXPECT_TRUE(Around("Trivolta").Leaderboard.empty());

    EXPECT_EQ(Call("SetScoreWithoutTickets", {{"Leaderboardname", "Trivolta"}, {"Playerscore", 0}}), nullptr);
    EXPECT_EQ(Call("JugarTrivolta"), true);
    const json game = {{"Leaderboardname", "Trivolta"}, {"Racha", {1, 2, 1}}, {"Tiempo", {10.5, 3.0, 0.25}}};
    // The expected values fit 100 for each of 3 answers, 10 x (1 + 2 + 1) = 40 for the streak, and
    // 5 x 13.75 = 68.75, rounded to 69, for the time.
    EXPECT_EQ(Call("NewScoreSystem", game), Points(300, 40, 69));
    // The same game sent again gets the same answer but must not count twice: the balance shows
    // one entry of 5 tickets (15 - 5 = 10) and the statistic stays at 300 + 40 + 69 = 409.
    EXPECT_EQ(Call("NewScoreSystem", game), Points(300, 40, 69));
    EXPECT_EQ(Inventory().VirtualCurrency["TK"], 10);

    const auto stats = Get<std::vector<services::StatisticValue>>(
        [&](auto ok, auto fail) { backend.FetchPlayerStatistics(ok, fail); });
    ASSERT_EQ(stats.size(), 1u);
    EXPECT_EQ(stats[0].StatisticName, "Trivolta");
    EXPECT_EQ(stats[0].Value, 409);
    EXPECT_EQ(stats[0].Version, 0);

    const auto page = Board("Trivolta", 0);
    ASSERT_EQ(page.Leaderboard.size(), 1u);
    EXPECT_EQ(page.Version, 0);
    EXPECT_EQ(page.Leaderboard[0].Position, 0);
    EXPECT_EQ(page.Leaderboard[0].StatValue, 409);
    EXPECT_EQ(page.Leaderboard[0].DisplayName, "Ana");
    EXPECT_EQ(page.Leaderboard[0].PlayerId, backend.PlayerId());
    EXPECT_EQ(Around("Trivolta").Leaderboard.size(), 1u);

    // The season ends: a trophy for rank 1, a new empty season, the old one readable by number.
    RunCommand({"new-season", "Trivolta"});
    // The server does not switch seasons at once, so the test polls; each poll is a complete
    // request that itself runs the world.
    ASSERT_TRUE(world.RunUntilReal([&] { return Board("Trivolta", 0).Version == 1; }, 20.0));
    EXPECT_TRUE(Board("Trivolta", 0).Leaderboard.empty());
    EXPECT_TRUE(Around("Trivolta").Leaderboard.empty());
    EXPECT_EQ(Board("Trivolta", 0, 0).Leaderboard.at(0).StatValue, 409);
    EXPECT_EQ(Around("Trivolta", 0).Leaderboard.at(0).Position, 0);

    const auto trophies = Get<std::vector<services::CatalogItem>>(
        [&](auto ok, auto fail) { backend.FetchCatalog("TrofeoLeaderboard", ok, fail); });
    const auto items = Inventory().Inventory;
    ASSERT_EQ(items.size(), 1u);
    ASSERT_EQ(trophies.size(), 1u);
    EXPECT_EQ(items[0].ItemId, trophies[0].ItemId);
    // The trophy counts ranks from 1, as text, whereas leaderboard positions start at 0. The key's
    // spelling is part of the compared data.
    EXPECT_EQ(items[0].CustomData, (services::TextMap{{"LeadeboardName", "Trivolta"}, {"Position", "1"}}));

    // Accepting the notification consumes it for a gold medal.
    EXPECT_EQ(Call("ConsumeItem", {{"ItemId", items[0].ItemInstanceId}, {"Amount", 1}}), nullptr);
    const auto after = Inventory();
    EXPECT_TRUE(after.Inventory.empty());
    EXPECT_EQ(after.VirtualCurrency.at("MO"), 1);
}

TEST_F(EconomyGame, AChallengeItsRewardAndTheTicketReset) {
    SignIn("challenger", "Beto");
    EXPECT_EQ(Call("UpdateInternalData", {{"idKey", "101"}, {"idValue", "1"}}), nullptr);
    // The streak fits 15 per unit here instead of 10: 15 x (1 + 2) = 45, with 200 for two answers
    // and 5 x (1 + 1) = 10 for time, 255 in all. The 5 tickets raise the starting 15 to 20.
    EXPECT_EQ(
        Call("NewScoreSystem", {{"Leaderboardname", "Café Aurora"}, {"Racha", {1, 2}}, {"Tiempo", {1, 1}}}),
        Points(200, 45, 10, 5));
    EXPECT_EQ(Board("Café Aurora", 0).Leaderboard.at(0).StatValue, 255);
    EXPECT_EQ(Inventory().VirtualCurrency["TK"], 20) << "the game's reward, paid with its score";
    // The call to action pays its one ticket once.
    EXPECT_EQ(Call("AddTicketReward", {{"Leaderboardname", "Café Aurora"}}), nullptr);
    // The repeat is answered without an error but pays nothing, so 20 becomes 21 and not 22.
    EXPECT_EQ(Call("AddTicketReward", {{"Leaderboardname", "Café Aurora"}}), nullptr);
    EXPECT_EQ(Inventory().VirtualCurrency["TK"], 21);

    const json internal = Call("GetUserInternalData");
    // Has to stop the test when the key is absent, since [] on a const json object requires the
    // key to exist.
    ASSERT_TRUE(internal.contains("CanReset"));
    EXPECT_FALSE(internal["CanReset"]["Value"].get<std::string>().empty());
    EXPECT_EQ(Call("ResetTickets"), nullptr);

    auto unknown = CallFails("AddTicketReward", {{"Leaderboardname", "Nadie"}});
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->httpStatus, 404);
}

TEST_F(EconomyGame, APrizeIsClaimedAndADeletedAccountIsGone) {
    SignIn("winner", "Caro");
    RunCommand({"grant-item", backend.PlayerId(), "Premio Trivolta", "TituloDelPremio=Desayuno para dos",
                "NombreDesafio=Café Aurora 5/3/2024", "TipoDePremio=Cupon", "Code=AB12"});
    const auto catalog = Get<std::vector<services::CatalogItem>>(
        [&](auto ok, auto fail) { backend.FetchCatalog("", ok, fail); });
    ASSERT_FALSE(catalog.empty());
    EXPECT_EQ(catalog[0].ItemId, "Premio Trivolta");
    auto prize = Inventory().Inventory.at(0);
    EXPECT_EQ(prize.ItemId, "Premio Trivolta");
    EXPECT_EQ(prize.CustomData->at("TituloDelPremio"), "Desayuno para dos");
    EXPECT_FALSE(prize.CustomData->contains("AlreadyClaimed"));
    EXPECT_EQ(Call("ClaimReward", {{"ItemInstance", prize.ItemInstanceId}}), nullptr);
    // Claiming marks the item and leaves it in the inventory; the mark is the text "True", not a
    // boolean.
    EXPECT_EQ(Inventory().Inventory.at(0).CustomData->at("AlreadyClaimed"), "True");

    EXPECT_EQ(Call("BorrarCuenta"), nullptr);
    // Written out by hand because Get would record the expected error as a failure and CallFails
    // only runs server functions.
    std::optional<Error> error;
    bool done = false;
    backend.FetchInventory([&](const services::Inventory&) { done = true; },
                           [&](const Error& e) {
                               error = e;
                               done = true;
                           });
    ASSERT_TRUE(world.RunUntilReal([&] { return done; }, 20.0));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, services::ErrorCode::NotSignedIn);
}

}  // namespace
