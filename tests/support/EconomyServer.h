/*
 * Starts a trivia server inside the test process, on its own temporary directory, and wraps its
 * HTTP routes for tests. SignIn gives the session token that the other helpers take; those go
 * through Post, which sends the token as a header and turns the answer into a Reply. SetBalance,
 * RowsOfPlayer and RowId also open transactions on the server's store directly, past the HTTP
 * layer. The helpers share one client, while Client makes further ones for tests that need their
 * own connection.
 */
#pragma once
// A real trivia-server on a free loopback port over a fresh database and the project's own content
// (assets/: title data, catalogues, the main game's and the economy's settings), with a raw JSON
// client and helpers for the economy's calls.
#include <httplib.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "StoreEngines.h"
#include "server/TriviaServer.h"
#include "server/content/Content.h"
#include "server/core/ServerContext.h"

namespace test {

class EconomyServer {
  public:
    // picturesDir: the rendered pictures to serve at /pictures (empty: none).
    explicit EconomyServer(int threads = 8, const std::string& picturesDir = "") {
        char pattern[] = "/tmp/trivia-economy-test-XXXXXX";
        // mkdtemp fills in the X's in place, so the pattern has to be a writable array; each
        // instance gets a directory of its own.
        dir_ = mkdtemp(pattern);
        server::TriviaServerOptions options;
        options.dbPath = TestServerStore(dir_);
        // May be null, in which case the server runs without a Redis URL.
        redis_ = TestServerRedis();
        if (redis_) options.redisUrl = redis_->url();
        options.picturesDir = picturesDir;
        options.threads = threads;
        options.quiet = true;
        options.simulator = true;  // the tests' desktop sign-ins ask it for credentials
        server_ = std::make_unique<server::TriviaServer>(options);
        server_->StartThread();
        // Comes last because Client reads the port from the started server.
        client_ = Client();
    }
    ~EconomyServer() {
        // The client goes first, then the server, and only then the directory that the server was
        // working in. The error_code overload keeps a failed removal from throwing out of the
        // destructor.
        client_.reset();
        server_.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    EconomyServer(const EconomyServer&) = delete;
    EconomyServer& operator=(const EconomyServer&) = delete;

    [[nodiscard]] server::ServerContext& context() { return server_->context(); }
    [[nodiscard]] const std::string& baseUrl() const { return server_->baseUrl(); }
    [[nodiscard]] std::unique_ptr<httplib::Client> Client() const {
        return std::make_unique<httplib::Client>("127.0.0.1", server_->port());
    }

    // Status 0 with a null body means that no HTTP response came at all.
    struct Reply {
        int status = 0;
        nlohmann::json body;
        [[nodiscard]] std::string code() const {
            // Looking up a key in a body that is not an object finds nothing, so such a reply has
            // an empty code.
            return body.contains("error") ? body["error"].value("code", "") : "";
        }
    };

    Reply Post(const std::string& path, const nlohmann::json& body, const std::string& token = "") {
        return Post(*client_, path, body, token);
    }
    // Takes the client as an argument, so a test can post through one of its own instead of the
    // shared one.
    static Reply Post(httplib::Client& client, const std::string& path, const nlohmann::json& body,
                      const std::string& token) {
        httplib::Headers headers;
        if (!token.empty()) headers.emplace("X-Session-Token", token);
        auto result = client.Post(path.c_str(), headers, body.dump(), "application/json");
        Reply reply;
        if (!result) return reply;
        reply.status = result->status;
        // With exceptions off, a body that is not JSON becomes a discarded value and the status is
        // still reported.
        reply.body = nlohmann::json::parse(result->body, nullptr, false);
        return reply;
    }

    // A new custom-id account with a display name; answers its session token.
    std::string SignIn(const std::string& customId, const std::string& name = "") {
        auto r = Post("/game/SignInWithCustomId", {{"customId", customId}, {"createAccount", true}});
        // A refusal without a session token gives an empty string, which Post then treats as
        // sending no token.
        const std::string token = r.body.value("sessionToken", "");
        if (!name.empty()) Post("/game/SetDisplayName", {{"displayName", name}}, token);
        return token;
    }
    [[nodiscard]] std::string PlayerId(const std::string& token) {
        return Post("/game/FetchAccountInfo", nlohmann::json::object(), token)
            .body["accountInfo"]["PlayerId"];
    }

    // The function's result; a refusal answers its whole error body under "error".
    nlohmann::json Call(const std::string& token, const std::string& name,
                        const nlohmann::json& argument = nlohmann::json()) {
        nlohmann::json body = {{"functionName", name}};
        // A null argument leaves the field out instead of sending null.
        if (!argument.is_null()) body["functionParameter"] = argument;
        auto r = Post("/game/CallServerFunction", body, token);
        // Callers tell a refusal from a result by the "error" key; the HTTP status is added beside
        // it.
        if (r.status != 200)
            return {{"error", r.body.value("error", nlohmann::json())}, {"status", r.status}};
        return r.body["functionResult"];
    }
    [[nodiscard]] nlohmann::json Inventory(const std::string& token) {
        return Post("/game/FetchInventory", nlohmann::json::object(), token).body;
    }
    [[nodiscard]] int64_t Balance(const std::string& token, const std::string& code) {
        // -1 marks a currency the inventory does not list, as distinct from a balance of 0.
        return Inventory(token)["VirtualCurrency"].value(code, int64_t{-1});
    }
    // Racha and Tiempo are raw JSON, so a test can send values of any type.
    nlohmann::json Score(const std::string& token, const std::string& statistic, const nlohmann::json& racha,
                         const nlohmann::json& tiempo) {
        return Call(token, "NewScoreSystem",
                    {{"Leaderboardname", statistic}, {"Racha", racha}, {"Tiempo", tiempo}});
    }
    nlohmann::json Board(const std::string& token, const std::string& statistic, int start, int count,
                         std::optional<int> version = std::nullopt) {
        nlohmann::json body = {
            {"statisticName", statistic}, {"startPosition", start}, {"maxResultsCount", count}};
        // Without a version the field is left out and the choice is the server's.
        if (version) body["version"] = *version;
        return Post("/game/FetchLeaderboard", body, token).body;
    }
    nlohmann::json Around(const std::string& token, const std::string& statistic,
                          std::optional<int> version = std::nullopt) {
        nlohmann::json body = {{"statisticName", statistic}, {"maxResultsCount", 1}};
        if (version) body["version"] = *version;
        return Post("/game/FetchLeaderboardAroundPlayer", body, token).body;
    }

    // Sets a balance directly in the store, as no call of the game does.
    void SetBalance(const std::string& token, const std::string& code, int64_t amount) {
        // Asked over HTTP before the transaction opens, so that request does not have to run
        // against a write held open here.
        const std::string playerId = PlayerId(token);
        auto tx = context().store().Begin(server::TxMode::Write);
        // This only updates: when the player has no row for the currency, nothing changes.
        tx->Execute(
            "UPDATE currencies SET amount = ? WHERE code = ? AND player_id = "
            "(SELECT id FROM players WHERE public_id = ?)",
            {amount, code, playerId});
        tx->Commit();
    }
    // Rows that still name the player, over every table that has a player_id column.
    [[nodiscard]] int64_t RowsOfPlayer(int64_t rowId) {
        auto tx = context().store().Begin(server::TxMode::Read);
        // The players table is counted by its own id and the others by player_id. One player row
        // and two currency rows give 3, and 0 means that no trace is left.
        int64_t rows = tx->QueryOne("SELECT COUNT(*) FROM players WHERE id = ?", {rowId})->Int(0);
        // The tables are read from the schema, so a new table with a player_id column is counted
        // without a change here. Each dialect keeps that list in a different place.
        const char* tables = tx->dialect() == server::SqlDialect::Postgres
                                 ? "SELECT table_name FROM information_schema.columns WHERE column_name = "
                                   "'player_id' AND table_schema = current_schema()"
                                 : "SELECT m.name FROM sqlite_master m, pragma_table_info(m.name) c WHERE "
                                   "m.type = 'table' AND c.name = 'player_id'";
        // A table name cannot be a bound parameter, so it is put into the statement in quotes; the
        // names come from the schema query above.
        for (const auto& table : tx->Query(tables)) {
            rows +=
                tx->QueryOne("SELECT COUNT(*) FROM \"" + table.Text(0) + "\" WHERE player_id = ?", {rowId})
                    ->Int(0);
        }
        return rows;
    }
    // Turns a session into the internal row number that RowsOfPlayer takes. Get it before deleting
    // the account, as afterwards there is no players row to find it in.
    [[nodiscard]] int64_t RowId(const std::string& token) {
        const std::string playerId = PlayerId(token);
        auto tx = context().store().Begin(server::TxMode::Read);
        return tx->QueryOne("SELECT id FROM players WHERE public_id = ?", {playerId})->Int(0);
    }

  private:
    std::filesystem::path dir_;
    // Declared before server_, so it is destroyed after it and outlives the server that uses it.
    std::unique_ptr<RedisProcess> redis_;
    std::unique_ptr<server::TriviaServer> server_;
    std::unique_ptr<httplib::Client> client_;
};

}  // namespace test
