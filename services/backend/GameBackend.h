#pragma once
// The hosted game back-end service: accounts, title data, player data, inventory, catalogues,
// statistics, leaderboards and named server functions.
//
// Contract shared by every operation: it is asynchronous and ends in exactly one call of either
// its success or its failure callback, on the main thread, never from inside the call itself.
// Operations other than the sign-ins need a session (IsSignedIn) and fail with NotSignedIn
// without one. Callers bind callbacks to their component with engine::Guard.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/DateTime.h"
#include "services/Error.h"
#include "services/backend/BackendRecords.h"

namespace services {

template <class... Args>
using OnDone = std::function<void(Args...)>;
using OnError = std::function<void(const Error&)>;

class GameBackend {
  public:
    virtual ~GameBackend() = default;

    [[nodiscard]] virtual bool IsSignedIn() const = 0;
    // The signed-in player's back-end id; empty without a session.
    [[nodiscard]] virtual std::string PlayerId() const = 0;
    // Forgets the session, as a fresh start would.
    virtual void SignOut() = 0;

    // Sign-ins start a session. createAccount=false fails with AccountNotFound for an unknown id.
    virtual void SignInWithCustomId(const std::string& customId, bool createAccount,
                                    OnDone<const LoginResult&> ok, OnError fail) = 0;
    virtual void SignInWithAndroidDevice(const std::string& deviceId, bool createAccount,
                                         OnDone<const LoginResult&> ok, OnError fail) = 0;
    virtual void SignInWithIosDevice(const std::string& deviceId, bool createAccount,
                                     OnDone<const LoginResult&> ok, OnError fail) = 0;
    // The result carries the player profile.
    virtual void SignInWithPlayGames(const std::string& serverAuthCode, bool createAccount,
                                     OnDone<const LoginResult&> ok, OnError fail) = 0;
    virtual void SignInWithAppleToken(const std::string& identityToken, bool createAccount,
                                      OnDone<const LoginResult&> ok, OnError fail) = 0;

    // Links attach an identity to the signed-in account. The device links fail with
    // LinkedToOtherAccount when the id belongs to another account; the forced account links take the
    // identity over from any other account.
    virtual void LinkAndroidDevice(const std::string& deviceId, OnDone<> ok, OnError fail) = 0;
    virtual void LinkIosDevice(const std::string& deviceId, OnDone<> ok, OnError fail) = 0;
    virtual void LinkPlayGamesAccount(const std::string& serverAuthCode, bool forceLink, OnDone<> ok,
                                      OnError fail) = 0;
    virtual void LinkAppleAccount(const std::string& identityToken, bool forceLink, OnDone<> ok,
                                  OnError fail) = 0;

    // An absent result means the account has no title information yet.
    virtual void FetchAccountInfo(OnDone<const std::optional<AccountInfo>&> ok, OnError fail) = 0;
    virtual void FetchPlayerProfile(OnDone<const PlayerProfile&> ok, OnError fail) = 0;
    virtual void SetDisplayName(const std::string& displayName, OnDone<> ok, OnError fail) = 0;
    virtual void SetAvatarUrl(const std::string& avatarUrl, OnDone<> ok, OnError fail) = 0;

    virtual void FetchTitleData(OnDone<const TextMap&> ok, OnError fail) = 0;
    virtual void WritePlayerData(const TextMap& data, OnDone<> ok, OnError fail) = 0;

    // Runs a named server function with a JSON object argument (null: none sent) and records the
    // call as a back-end event. The result is the function's JSON value (null when it returns none).
    virtual void CallServerFunction(const std::string& name, const nlohmann::json& argument,
                                    OnDone<const nlohmann::json&> ok, OnError fail) = 0;

    virtual void FetchInventory(OnDone<const Inventory&> ok, OnError fail) = 0;
    // An empty version reads the default catalogue.
    virtual void FetchCatalog(const std::string& catalogVersion, OnDone<const std::vector<CatalogItem>&> ok,
                              OnError fail) = 0;

    // No version reads the current season.
    virtual void FetchLeaderboard(const std::string& statistic, int startPosition, int maxCount,
                                  std::optional<int> version, OnDone<const LeaderboardResult&> ok,
                                  OnError fail) = 0;
    // The signed-in player's entry first; an empty list when the player has no value.
    virtual void FetchLeaderboardAroundPlayer(const std::string& statistic, int maxCount,
                                              std::optional<int> version, OnDone<const LeaderboardResult&> ok,
                                              OnError fail) = 0;
    virtual void FetchPlayerStatistics(OnDone<const std::vector<StatisticValue>&> ok, OnError fail) = 0;

    virtual void FetchServerTime(OnDone<const engine::DateTime&> ok, OnError fail) = 0;
    virtual void RegisterPushToken(const std::string& token, const std::string& confirmationMessage,
                                   OnDone<> ok, OnError fail) = 0;
};

}  // namespace services
