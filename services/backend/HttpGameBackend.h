#pragma once
// The game back-end service over HTTP (docs/protocol.md): every operation is one POST to
// <base>/game/<Operation> through an engine::HttpTransport, answered on the main thread by exactly
// one callback. The session token of the last sign-in goes in the "X-Session-Token" header; a reply
// saying the session is not valid (401) forgets it, so IsSignedIn tells the truth afterwards.
// Destroying the backend cancels what is in flight: no callback runs after that.
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "engine/net/HttpTransport.h"
#include "services/backend/GameBackend.h"

namespace services {

class HttpGameBackend final : public GameBackend {
  public:
    // `baseUrl` without a trailing slash. `transport` is not owned; nullptr uses engine::Http's
    // transport at the moment of each call.
    explicit HttpGameBackend(std::string baseUrl, engine::HttpTransport* transport = nullptr);
    ~HttpGameBackend() override;
    HttpGameBackend(const HttpGameBackend&) = delete;
    HttpGameBackend& operator=(const HttpGameBackend&) = delete;

    [[nodiscard]] bool IsSignedIn() const override { return !token_.empty(); }
    [[nodiscard]] std::string PlayerId() const override { return playerId_; }
    void SignOut() override;

    void SignInWithCustomId(const std::string& customId, bool createAccount, OnDone<const LoginResult&> ok,
                            OnError fail) override;
    void SignInWithAndroidDevice(const std::string& deviceId, bool createAccount,
                                 OnDone<const LoginResult&> ok, OnError fail) override;
    void SignInWithIosDevice(const std::string& deviceId, bool createAccount, OnDone<const LoginResult&> ok,
                             OnError fail) override;
    void SignInWithPlayGames(const std::string& serverAuthCode, bool createAccount,
                             OnDone<const LoginResult&> ok, OnError fail) override;
    void SignInWithAppleToken(const std::string& identityToken, bool createAccount,
                              OnDone<const LoginResult&> ok, OnError fail) override;

    void LinkAndroidDevice(const std::string& deviceId, OnDone<> ok, OnError fail) override;
    void LinkIosDevice(const std::string& deviceId, OnDone<> ok, OnError fail) override;
    void LinkPlayGamesAccount(const std::string& serverAuthCode, bool forceLink, OnDone<> ok,
                              OnError fail) override;
    void LinkAppleAccount(const std::string& identityToken, bool forceLink, OnDone<> ok,
                          OnError fail) override;

    void FetchAccountInfo(OnDone<const std::optional<AccountInfo>&> ok, OnError fail) override;
    void FetchPlayerProfile(OnDone<const PlayerProfile&> ok, OnError fail) override;
    void SetDisplayName(const std::string& displayName, OnDone<> ok, OnError fail) override;
    void SetAvatarUrl(const std::string& avatarUrl, OnDone<> ok, OnError fail) override;

    void FetchTitleData(OnDone<const TextMap&> ok, OnError fail) override;
    void WritePlayerData(const TextMap& data, OnDone<> ok, OnError fail) override;
    void CallServerFunction(const std::string& name, const nlohmann::json& argument,
                            OnDone<const nlohmann::json&> ok, OnError fail) override;

    void FetchInventory(OnDone<const Inventory&> ok, OnError fail) override;
    void FetchCatalog(const std::string& catalogVersion, OnDone<const std::vector<CatalogItem>&> ok,
                      OnError fail) override;
    void FetchLeaderboard(const std::string& statistic, int startPosition, int maxCount,
                          std::optional<int> version, OnDone<const LeaderboardResult&> ok,
                          OnError fail) override;
    void FetchLeaderboardAroundPlayer(const std::string& statistic, int maxCount, std::optional<int> version,
                                      OnDone<const LeaderboardResult&> ok, OnError fail) override;
    void FetchPlayerStatistics(OnDone<const std::vector<StatisticValue>&> ok, OnError fail) override;

    void FetchServerTime(OnDone<const engine::DateTime&> ok, OnError fail) override;
    void RegisterPushToken(const std::string& token, const std::string& confirmationMessage, OnDone<> ok,
                           OnError fail) override;

    [[nodiscard]] const std::string& baseUrl() const { return baseUrl_; }
    [[nodiscard]] size_t inFlight() const { return inFlight_.size(); }

  private:
    // Sends `body` to the operation. `decode` reads the reply object and answers the success call to
    // make; a std::runtime_error from it fails the call with BadResponse. The success call runs
    // outside that guard, so a caller's own exception is never turned into a failure. A `cacheKey`
    // keeps the reply on disk and sends its ETag next time (see engine::ResponseCache).
    using Decoder = std::function<std::function<void()>(const nlohmann::json&)>;
    void Call(const std::string& operation, nlohmann::json body, bool needsSession, Decoder decode,
              OnError fail, const std::string& cacheKey = "");
    void SignIn(const std::string& operation, nlohmann::json body, OnDone<const LoginResult&> ok,
                OnError fail);
    void Empty(const std::string& operation, nlohmann::json body, OnDone<> ok, OnError fail);
    void FailLater(OnError fail, Error error);
    [[nodiscard]] engine::HttpTransport& transport() const;

    std::string baseUrl_;
    engine::HttpTransport* transport_;
    std::string token_;
    std::string playerId_;
    std::set<engine::HttpRequestId> inFlight_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace services
