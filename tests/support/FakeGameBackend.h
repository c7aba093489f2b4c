#pragma once
// A scripted game back end for tests. Every call is recorded (name and arguments as JSON); each
// operation answers from its script: a queue of one-shot replies first, then a standing reply, then
// a default read from the fake's own state (signed in as "player-1", empty inventory and
// catalogue, no title data). Replies are always posted to engine::MainThread, so they arrive at the
// start of the next frame, never from inside the call. A held operation keeps its replies until the
// test releases them, in any order; the reply is chosen when released, so a test may change the
// script while a call waits.
//
//   backend.fetchInventory.Succeed(inventory);            // every following call
//   backend.setDisplayName.FailOnce({ErrorCode::ServerError, "down"});
//   backend.fetchAccountInfo.Hold();  ...  backend.Release("FetchAccountInfo");
//   backend.ServerFunction("GetTime").Succeed(json{...});
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "services/backend/GameBackend.h"

namespace test {

// The result of a void operation.
struct Done {};

template <class T>
class Script {
  public:
    using Reply = std::variant<T, services::Error>;
    using Handler = std::function<Reply(const nlohmann::json& args)>;

    // A standing reply for every following call (after the one-shot ones).
    void Succeed(T value) {
        standing_ = [v = std::move(value)](const nlohmann::json&) { return Reply(v); };
    }
    void Succeed() requires std::is_same_v<T, Done> { Succeed(Done{}); }
    void Fail(services::Error error) {
        standing_ = [e = std::move(error)](const nlohmann::json&) { return Reply(e); };
    }
    // Computes the standing reply from the call's arguments.
    void Answer(Handler handler) { standing_ = std::move(handler); }
    // One-shot replies, used in order before the standing one.
    void SucceedOnce(T value) { once_.push_back(Reply(std::move(value))); }
    void SucceedOnce() requires std::is_same_v<T, Done> { SucceedOnce(Done{}); }
    void FailOnce(services::Error error) { once_.push_back(Reply(std::move(error))); }
    // Held replies wait for FakeGameBackend::Release*.
    void Hold(bool on = true) { hold_ = on; }
    // Back to the default reply, not held.
    void Reset() {
        standing_ = nullptr;
        once_.clear();
        hold_ = false;
    }

    [[nodiscard]] bool held() const { return hold_; }
    // The next reply: a one-shot, the standing one, or the fallback (the fake's state).
    Reply Next(const nlohmann::json& args, const std::function<Reply()>& fallback) {
        if (!once_.empty()) {
            Reply r = std::move(once_.front());
            once_.pop_front();
            return r;
        }
        if (standing_) return standing_(args);
        return fallback();
    }

  private:
    Handler standing_;
    std::deque<Reply> once_;
    bool hold_ = false;
};

class FakeGameBackend final : public services::GameBackend {
  public:
    struct Call {
        std::string name;
        nlohmann::json args;  // an array, in the operation's parameter order (callbacks left out)
    };

    FakeGameBackend();

    // The fake's state: what the default replies read, and what successful writes change.
    bool signedIn = true;
    std::string playerId = "player-1";
    std::string displayName = "Jugador";  // empty: a new player without a name
    std::string avatarUrl;
    bool hasAccountInfo = true;  // false: FetchAccountInfo answers "no title information yet"
    services::TextMap titleData;
    services::TextMap playerData;  // WritePlayerData merges into it
    services::Inventory inventory;
    std::vector<services::CatalogItem> catalog;
    std::vector<services::StatisticValue> statistics;
    // With allIdsKnown=false, a sign-in with createAccount=false fails with AccountNotFound for an id
    // outside knownIds, and one that creates an account adds its id (NewlyCreated=true).
    bool allIdsKnown = true;
    std::vector<std::string> knownIds;

    // Scripts, one per operation.
    Script<services::LoginResult> signInWithCustomId, signInWithAndroidDevice, signInWithIosDevice,
        signInWithPlayGames, signInWithAppleToken;
    Script<Done> linkAndroidDevice, linkIosDevice, linkPlayGamesAccount, linkAppleAccount;
    Script<std::optional<services::AccountInfo>> fetchAccountInfo;
    Script<services::PlayerProfile> fetchPlayerProfile;
    Script<Done> setDisplayName, setAvatarUrl, writePlayerData, registerPushToken;
    Script<services::TextMap> fetchTitleData;
    Script<services::Inventory> fetchInventory;
    Script<std::vector<services::CatalogItem>> fetchCatalog;
    Script<services::LeaderboardResult> fetchLeaderboard, fetchLeaderboardAroundPlayer;
    Script<std::vector<services::StatisticValue>> fetchPlayerStatistics;
    Script<engine::DateTime> fetchServerTime;
    // Server functions are scripted by function name; unscripted ones answer null.
    [[nodiscard]] Script<nlohmann::json>& ServerFunction(const std::string& name) { return functions_[name]; }

    // Recorded calls.
    [[nodiscard]] const std::vector<Call>& calls() const { return calls_; }
    [[nodiscard]] std::vector<std::string> names() const;
    [[nodiscard]] size_t Count(const std::string& name) const;
    // The latest call of that name; a failed expectation (and a null value) when there is none.
    [[nodiscard]] const Call* Last(const std::string& name) const;
    [[nodiscard]] std::vector<Call> CallsTo(const std::string& name) const;
    void ClearCalls() { calls_.clear(); }

    // Held replies, in call order.
    [[nodiscard]] std::vector<std::string> heldNames() const;
    [[nodiscard]] size_t HeldCount() const { return held_.size(); }
    // Posts the oldest held reply of that operation (for server functions: the function's name);
    // false when none waits.
    bool Release(const std::string& name);
    // Posts the held reply at that position of heldNames().
    bool ReleaseAt(size_t index);
    // Posts every held reply, oldest first (or newest first).
    void ReleaseAll(bool newestFirst = false);

    // services::GameBackend
    [[nodiscard]] bool IsSignedIn() const override { return signedIn; }
    [[nodiscard]] std::string PlayerId() const override { return signedIn ? playerId : std::string(); }
    void SignOut() override;
    void SignInWithCustomId(const std::string& customId, bool createAccount,
                            services::OnDone<const services::LoginResult&> ok,
                            services::OnError fail) override;
    void SignInWithAndroidDevice(const std::string& deviceId, bool createAccount,
                                 services::OnDone<const services::LoginResult&> ok,
                                 services::OnError fail) override;
    void SignInWithIosDevice(const std::string& deviceId, bool createAccount,
                             services::OnDone<const services::LoginResult&> ok,
                             services::OnError fail) override;
    void SignInWithPlayGames(const std::string& serverAuthCode, bool createAccount,
                             services::OnDone<const services::LoginResult&> ok,
                             services::OnError fail) override;
    void SignInWithAppleToken(const std::string& identityToken, bool createAccount,
                              services::OnDone<const services::LoginResult&> ok,
                              services::OnError fail) override;
    void LinkAndroidDevice(const std::string& deviceId, services::OnDone<> ok,
                           services::OnError fail) override;
    void LinkIosDevice(const std::string& deviceId, services::OnDone<> ok, services::OnError fail) override;
    void LinkPlayGamesAccount(const std::string& serverAuthCode, bool forceLink, services::OnDone<> ok,
                              services::OnError fail) override;
    void LinkAppleAccount(const std::string& identityToken, bool forceLink, services::OnDone<> ok,
                          services::OnError fail) override;
    void FetchAccountInfo(services::OnDone<const std::optional<services::AccountInfo>&> ok,
                          services::OnError fail) override;
    void FetchPlayerProfile(services::OnDone<const services::PlayerProfile&> ok,
                            services::OnError fail) override;
    void SetDisplayName(const std::string& name, services::OnDone<> ok, services::OnError fail) override;
    void SetAvatarUrl(const std::string& url, services::OnDone<> ok, services::OnError fail) override;
    void FetchTitleData(services::OnDone<const services::TextMap&> ok, services::OnError fail) override;
    void WritePlayerData(const services::TextMap& data, services::OnDone<> ok,
                         services::OnError fail) override;
    void CallServerFunction(const std::string& name, const nlohmann::json& argument,
                            services::OnDone<const nlohmann::json&> ok, services::OnError fail) override;
    void FetchInventory(services::OnDone<const services::Inventory&> ok, services::OnError fail) override;
    void FetchCatalog(const std::string& catalogVersion,
                      services::OnDone<const std::vector<services::CatalogItem>&> ok,
                      services::OnError fail) override;
    void FetchLeaderboard(const std::string& statistic, int startPosition, int maxCount,
                          std::optional<int> version, services::OnDone<const services::LeaderboardResult&> ok,
                          services::OnError fail) override;
    void FetchLeaderboardAroundPlayer(const std::string& statistic, int maxCount, std::optional<int> version,
                                      services::OnDone<const services::LeaderboardResult&> ok,
                                      services::OnError fail) override;
    void FetchPlayerStatistics(services::OnDone<const std::vector<services::StatisticValue>&> ok,
                               services::OnError fail) override;
    void FetchServerTime(services::OnDone<const engine::DateTime&> ok, services::OnError fail) override;
    void RegisterPushToken(const std::string& token, const std::string& confirmationMessage,
                           services::OnDone<> ok, services::OnError fail) override;

  private:
    struct Held {
        std::string name;
        std::function<void()> post;
    };

    // Records the call, then posts (or holds) the script's reply. `needsSession` fails the call with
    // NotSignedIn without a session, before the script is asked; `onSuccess` updates the fake's state
    // when a success is delivered.
    template <class T, class Ok>
    void Serve(const std::string& name, nlohmann::json args, Script<T>& script, bool needsSession,
               std::function<std::variant<T, services::Error>()> fallback, Ok ok, services::OnError fail,
               std::function<void(const T&)> onSuccess = nullptr);
    void SignIn(const std::string& name, const std::string& id, bool createAccount, bool withProfile,
                Script<services::LoginResult>& script, services::OnDone<const services::LoginResult&> ok,
                services::OnError fail);
    [[nodiscard]] services::LoginResult DefaultLogin(bool withProfile) const;

    std::vector<Call> calls_;
    std::vector<Held> held_;
    std::map<std::string, Script<nlohmann::json>> functions_;
};

}  // namespace test
