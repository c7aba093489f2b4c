// The account API client (HttpAccountApi over the libcurl transport) and the claim sender against
// the real server in process.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/SecureStore.h"
#include "game/accounts/AccountSession.h"
#include "game/accounts/ClaimPriceEndPoint.h"
#include "game/accounts/RegistrationOptions.h"
#include "game/tickets/ContextScene.h"
#include "server/accounts/Registration.h"
#include "server/game/economy/ItemInstances.h"
#include "services/Services.h"
#include "services/accounts/HttpAccountApi.h"
#include "services/backend/HttpGameBackend.h"
#include "support/TestServer.h"
#include "support/World.h"

namespace {

using nlohmann::json;

// GoogleTest builds a new fixture for each test, so every test has its own server and registers
// the same person without meeting an earlier account. The server is declared first because the
// client takes its address from it.
class AccountClient : public ::testing::Test {
  protected:
    test::TestServer server{1};
    test::World world;
    services::HttpAccountApi api{server.baseUrl() + "/"};

    // Turns a callback call into a plain return value: it keeps the reply and runs the world in
    // real time until one arrives. After 20 s without an answer it records a failure and returns a
    // default reply, so the caller does not read an empty optional.
    services::AccountReply Call(const std::function<void(services::AccountApi::Done)>& send) {
        std::optional<services::AccountReply> reply;
        send([&](const services::AccountReply& r) { reply = r; });
        EXPECT_TRUE(world.RunUntilReal([&] { return reply.has_value(); }, 20.0));
        return reply.value_or(services::AccountReply{});
    }
    // A registration the server accepts. Tests change single fields of it to get a particular
    // refusal.
    services::UserRegistration Person() {
        services::UserRegistration r;
        r.email = "ana@example.com";
        r.password = "secreto123";
        r.fullName = "Ana Gómez";
        r.phoneNumber = 5491155550000;
        r.genre = "Femenino";
        r.DNI = 30123456;
        r.birthday = "1990-06-15";
        r.province = "Córdoba";
        return r;
    }
};

TEST_F(AccountClient, RegistersLogsInAndReadsTakenAndInvalidFromTheErrorText) {
    EXPECT_TRUE(Call([&](auto done) { api.RegisterNewUser(Person(), done); }).ok);
    const auto taken = Call([&](auto done) { api.RegisterNewUser(Person(), done); });
    EXPECT_FALSE(taken.ok);
    // The code is looked for in the text because that is where a caller can tell a taken account
    // from other errors.
    EXPECT_NE(taken.text.find("400"), std::string::npos) << taken.text;
    auto minor = Person();
    // A new address, so the refusal comes from the negative DNI and not from the account already
    // registered.
    minor.email = "otra@example.com";
    minor.DNI = -1234567;
    const auto invalid = Call([&](auto done) { api.RegisterNewUser(minor, done); });
    EXPECT_EQ(invalid.status, 422);
    // Without 400 in the text, invalid data cannot be mistaken for a taken account.
    EXPECT_EQ(invalid.text.find("400"), std::string::npos);

    const auto login = Call([&](auto done) {
        api.UserLogin({"user", "ana@example.com", "secreto123"}, done);
    });
    ASSERT_TRUE(login.ok) << login.text;
    // The login reply is stored just as it came; StoreTokens picks the tokens out of it.
    EXPECT_TRUE(game::AccountSession::StoreTokens(login.text));
    EXPECT_EQ(game::AccountSession::AccessToken().size(), 64u);
    const auto wrong = Call([&](auto done) {
        api.UserLogin({"user", "ana@example.com", "otra-clave"}, done);
    });
    EXPECT_NE(wrong.text.find("401"), std::string::npos);
}

TEST_F(AccountClient, AClaimReportsTheWinnerAndMarksThePrizeClaimedEvenWithAnExpiredToken) {
    services::HttpGameBackend backend{server.baseUrl()};
    services::Services registry;
    // The registry holds plain pointers to objects of this test, so the last line installs an
    // empty one before they are destroyed.
    registry.gameBackend = &backend;
    registry.accountApi = &api;
    services::Services::Install(registry);
    // Empty means no answer yet, which lets the wait end on success and on failure alike.
    std::optional<bool> signedIn;
    backend.SignInWithCustomId(
        "ganadora", true, [&](const services::LoginResult&) { signedIn = true; },
        [&](const services::Error&) { signedIn = false; });
    ASSERT_TRUE(world.RunUntilReal([&] { return signedIn.has_value(); }, 20.0));
    std::string instance;
    {
        // Puts the prize straight into the store. The inner scope ends the write transaction
        // before the next requests reach the server.
        auto tx = server.context().store().Begin(server::TxMode::Write);
        // The client knows only the public id; the grant needs the row id behind it.
        const int64_t playerId =
            tx->QueryOne("SELECT id FROM players WHERE public_id = ?", {backend.PlayerId()})->Int(0);
        instance = server::ItemInstances::Grant(*tx, playerId, "Premio Trivolta", "Premio",
                                                server::CustomData{{"NombreDesafio", "Copa 05-03-2026"}}, 0);
        tx->Commit();
    }
    ASSERT_TRUE(Call([&](auto done) { api.RegisterNewUser(Person(), done); }).ok);
    ASSERT_TRUE(
        game::AccountSession::StoreTokens(Call([&](auto done) {
                                              api.UserLogin({"user", "ana@example.com", "secreto123"}, done);
                                          }).text));
    // 16 * 60,000 ms is 16 minutes. The tokens were stored before the shift, so the claim starts
    // with an access token the server no longer accepts and must still get through.
    server.context().ShiftClock(16 * 60'000);  // the access token has expired

    game::ClaimPriceEndPoint* sender = nullptr;
    int claimed = 0;
    world.Load([&](engine::Scene&) {
        test::BuildContext();
        sender = engine::GameObject::Create("Reclamo")->AddComponent<game::ClaimPriceEndPoint>();
        sender->sendInfoSuccess.AddPersistent([&] { ++claimed; });
    });
    services::ItemInstance item;
    item.ItemInstanceId = instance;
    item.CustomData = services::TextMap{{"NombreDesafio", "Copa 05-03-2026"}};
    // This one call starts the whole claim, both the winner report and the mark on the item, so
    // the wait is longer than for a single request.
    sender->LoadEmail(item, instance);
    ASSERT_TRUE(world.RunUntilReal([&] { return claimed == 1; }, 30.0));
    auto tx = server.context().store().Begin(server::TxMode::Read);
    // The date is taken from the end of the challenge name, day first: 05-03-2026 becomes
    // 2026-03-05.
    EXPECT_EQ(tx->QueryOne("SELECT challenge_date FROM winner_reports WHERE item_instance_id = ?", {instance})
                  ->Text(0),
              "2026-03-05");
    // Searched as raw JSON, so the mark must be the string "True" and not a boolean.
    EXPECT_NE(tx->QueryOne("SELECT custom_data FROM item_instances WHERE instance_id = ?", {instance})
                  ->Text(0)
                  .find("\"AlreadyClaimed\":\"True\""),
              std::string::npos);
    services::Services::Install({});
}

TEST(RegistrationOptions, TheFormOffersWhatTheServerAccepts) {
    // Both ends are passed for both lists, so a different length fails as well as a different
    // entry or order. The entries are compared as text, since comparing the pointers would compare
    // addresses.
    const auto same = [](auto client, auto server) {
        return std::equal(client.begin(), client.end(), server.begin(), server.end(),
                          [](const char* a, const char* b) { return std::string_view(a) == b; });
    };
    EXPECT_TRUE(same(game::RegistrationOptions::kGenres, server::Registration::Genres()));
    EXPECT_TRUE(same(game::RegistrationOptions::kProvinces, server::Registration::Provinces()));
}

}  // namespace
