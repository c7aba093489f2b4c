#pragma once
// What every module and route reaches: the store, the content, sessions, the server functions,
// the sign-in simulator, the server's base URL and its clock. Owned by TriviaServer; shared by
// the worker threads, so every member is safe to use from several threads at once.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "server/core/FunctionRegistry.h"
#include "server/core/PlayerEvents.h"
#include "server/store/Store.h"

namespace server {

class ChangeFeed;
class Content;
class Counters;
class RedisClient;
class Sessions;
class WriteBatcher;
class SignInSimulator;

// A prize a player owns, as the account module's winner report sees it.
struct OwnedPrize {
    std::string instanceId;
    std::string challengeName;  // the item's "NombreDesafio"; empty when it has none
    bool claimed = false;       // "AlreadyClaimed" is "True"
};

// Calls from the core into other modules, filled by the modules' Register before serving starts.
struct ServerHooks {
    // A player was created, inside the creating transaction.
    std::vector<std::function<void(Transaction&, int64_t playerId, int64_t nowMs)>> playerCreated;
    // A player erases its account ("BorrarCuenta"), inside the erasing transaction, before its row
    // goes: each module erases the personal data it keeps of that player.
    std::vector<std::function<void(Transaction&, int64_t playerId, const std::string& publicPlayerId)>>
        playerErasing;
    // The client wrote an internal-data value ("UpdateInternalData"), inside its transaction.
    std::vector<std::function<void(Transaction&, int64_t playerId, const std::string& key,
                                   const std::string& value, int64_t nowMs)>>
        internalDataWritten;
    // A player's name or icon changed, or the player was deleted; after the change has committed.
    std::vector<std::function<void(int64_t playerId)>> profileChanged;
    // The prizes of the player with that public id, in the order they were granted; empty for an
    // unknown player. Unset while no module owns prizes.
    std::function<std::vector<OwnedPrize>(Transaction&, const std::string& publicPlayerId)> prizesOf;
};

class ServerContext {
  public:
    // `redis`: what several server processes share (rankings, counters, change notifications);
    // nullptr keeps them in this process's memory.
    ServerContext(Store& store, std::string assetsDir, RedisClient* redis = nullptr);
    ~ServerContext();
    ServerContext(const ServerContext&) = delete;
    ServerContext& operator=(const ServerContext&) = delete;

    [[nodiscard]] Store& store() { return store_; }
    [[nodiscard]] RedisClient* redis() { return redis_; }
    // Windowed counters (sign-in failures, request rates), shared by the processes on one Redis.
    [[nodiscard]] Counters& counters() { return *counters_; }
    // Change notifications between processes (publish/subscribe).
    [[nodiscard]] ChangeFeed& changes() { return *changes_; }
    [[nodiscard]] Content& content() { return *content_; }
    [[nodiscard]] Sessions& sessions() { return *sessions_; }
    // The group commit that server functions write through.
    [[nodiscard]] WriteBatcher& writes() { return *writes_; }
    [[nodiscard]] FunctionRegistry& functions() { return functions_; }
    [[nodiscard]] ServerHooks& hooks() { return hooks_; }
    [[nodiscard]] SignInSimulator& simulator() { return *simulator_; }
    [[nodiscard]] const std::string& assetsDir() const { return assetsDir_; }
    // Where the rendered PNG pictures are; empty serves none.
    [[nodiscard]] const std::string& picturesDir() const { return picturesDir_; }
    void SetPicturesDir(std::string dir) { picturesDir_ = std::move(dir); }
    // The folder that holds the database; the mail outbox sits in it.
    [[nodiscard]] const std::string& dataDir() const { return dataDir_; }
    void SetDataDir(std::string dir) { dataDir_ = std::move(dir); }
    // Where the sponsors' videos are (served with byte ranges at /videos); empty serves none.
    [[nodiscard]] const std::string& videosDir() const { return videosDir_; }
    void SetVideosDir(std::string dir) { videosDir_ = std::move(dir); }
    // The SMTP relay of outgoing mail (smtp:// or smtps://, credentials allowed); empty: the
    // outbox folder. The sender's address, and the relay's password when it is not in the URL.
    [[nodiscard]] const std::string& smtpUrl() const { return smtpUrl_; }
    void SetSmtpUrl(std::string url) { smtpUrl_ = std::move(url); }
    [[nodiscard]] const std::string& smtpPassword() const { return smtpPassword_; }
    void SetSmtpPassword(std::string password) { smtpPassword_ = std::move(password); }
    [[nodiscard]] const std::string& mailFrom() const { return mailFrom_; }
    void SetMailFrom(std::string address) { mailFrom_ = std::move(address); }
    [[nodiscard]] bool simulatorEnabled() const { return simulatorEnabled_; }
    void SetSimulatorEnabled(bool enabled) { simulatorEnabled_ = enabled; }

    // "http://127.0.0.1:PORT", no trailing slash; set once the port is bound, before serving.
    [[nodiscard]] const std::string& baseUrl() const { return baseUrl_; }
    void SetBaseUrl(std::string url) { baseUrl_ = std::move(url); }

    // The server's UTC time in Unix milliseconds. Tests move it with ShiftClock.
    [[nodiscard]] int64_t NowMillis() const;
    void ShiftClock(int64_t millis) { clockShiftMs_ += millis; }

    // Records a back-end event (a server function call, a sign-in) in the caller's transaction.
    // `body` is stored as JSON text, cut to a bounded size.
    void RecordEvent(Transaction& tx, int64_t playerId, std::string_view name,
                     const nlohmann::json& body) const;
    // The same in two steps, so that the serialising can run before a shared write transaction.
    [[nodiscard]] static std::string EventText(const nlohmann::json& body);
    void RecordEventText(Transaction& tx, int64_t playerId, std::string_view name, std::string text) const;

  private:
    Store& store_;
    RedisClient* redis_ = nullptr;
    std::string assetsDir_;
    std::string baseUrl_;
    std::string picturesDir_;
    std::string dataDir_ = ".";
    std::string videosDir_;
    std::string smtpUrl_;
    std::string smtpPassword_;
    std::string mailFrom_ = "no-reply@trivia.invalid";
    bool simulatorEnabled_ = true;
    std::atomic<int64_t> clockShiftMs_{0};
    FunctionRegistry functions_;
    ServerHooks hooks_;
    std::unique_ptr<Content> content_;
    std::unique_ptr<Sessions> sessions_;
    std::unique_ptr<WriteBatcher> writes_;
    std::unique_ptr<SignInSimulator> simulator_;
    std::unique_ptr<Counters> counters_;
    std::unique_ptr<ChangeFeed> changes_;
    mutable PlayerEvents events_;
};

}  // namespace server
