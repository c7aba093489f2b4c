/*
 * Implements the fake's operations as thin wrappers that pass a name, JSON arguments, a script and
 * a default reply to Serve. Serve records the call, picks the reply and posts its delivery to the
 * main thread, or parks that work in held_ until a Release call. Sign-ins go through SignIn first,
 * which adds the account rules. Default replies read the public state fields, and successful
 * writes change them only on delivery, so a test sees the new state after the main thread has run
 * the posted work.
 */
#include "FakeGameBackend.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "engine/core/Clock.h"
#include "engine/core/MainThread.h"

namespace test {

using services::Error;
using services::ErrorCode;
using json = nlohmann::json;

FakeGameBackend::FakeGameBackend() = default;

std::vector<std::string> FakeGameBackend::names() const {
    std::vector<std::string> out;
    for (auto& c : calls_) out.push_back(c.name);
    return out;
}

size_t FakeGameBackend::Count(const std::string& name) const {
    return static_cast<size_t>(
        std::count_if(calls_.begin(), calls_.end(), [&](const Call& c) { return c.name == name; }));
}

// Searches from the back, so the latest call wins. The pointer refers into calls_, so don't keep
// it across another backend call or ClearCalls.
const FakeGameBackend::Call* FakeGameBackend::Last(const std::string& name) const {
    for (auto it = calls_.rbegin(); it != calls_.rend(); ++it)
        if (it->name == name) return &*it;
    // ADD_FAILURE is non-fatal: the test runs on, so callers must still check for null before
    // using the result.
    ADD_FAILURE() << "no call to " << name;
    return nullptr;
}

std::vector<FakeGameBackend::Call> FakeGameBackend::CallsTo(const std::string& name) const {
    std::vector<Call> out;
    for (auto& c : calls_)
        if (c.name == name) out.push_back(c);
    return out;
}

std::vector<std::string> FakeGameBackend::heldNames() const {
    std::vector<std::string> out;
    for (auto& h : held_) out.push_back(h.name);
    return out;
}

bool FakeGameBackend::Release(const std::string& name) {
    auto it = std::find_if(held_.begin(), held_.end(), [&](const Held& h) { return h.name == name; });
    if (it == held_.end()) return false;
    return ReleaseAt(static_cast<size_t>(it - held_.begin()));
}

// Later entries move down by one: after releasing position 0 of three, the former position 1 is at
// 0.
bool FakeGameBackend::ReleaseAt(size_t index) {
    if (index >= held_.size()) return false;
    // The work is moved out and its entry erased before it runs, because choosing the reply may
    // call a test's handler, which should find held_ without this entry.
    auto post = std::move(held_[index].post);
    held_.erase(held_.begin() + static_cast<std::ptrdiff_t>(index));
    post();
    return true;
}

// Takes the whole list first, so a call held while these are being posted goes into a fresh list
// and waits for the next release. The order also decides who gets which one-shot reply: with calls
// A then B held on one script and replies 1 then 2 queued, A gets 1 by default, but with
// newestFirst B gets 1.
void FakeGameBackend::ReleaseAll(bool newestFirst) {
    auto all = std::move(held_);
    held_.clear();
    if (newestFirst) std::reverse(all.begin(), all.end());
    for (auto& h : all) h.post();
}

// Works in two stages: `post` chooses the reply, now or at release, and `deliver` later hands it
// to the callbacks on the main thread. T is the script's result type and Ok the caller's success
// callback, which takes no argument when T is Done.
template <class T, class Ok>
void FakeGameBackend::Serve(const std::string& name, json args, Script<T>& script, bool needsSession,
                            std::function<std::variant<T, Error>()> fallback, Ok ok, services::OnError fail,
                            std::function<void(const T&)> onSuccess) {
    calls_.push_back({name, args});
    auto deliver = [ok = std::move(ok), fail = std::move(fail),
                    onSuccess = std::move(onSuccess)](std::variant<T, Error> reply) {
        if (auto* error = std::get_if<Error>(&reply)) {
            // Either callback may be empty; the reply is then dropped without a sign, though a
            // success still updates the state.
            if (fail) fail(*error);
            return;
        }
        const T& value = std::get<T>(reply);
        // The state changes before the caller hears of success, so a callback that reads the fake
        // or makes a further call already sees the new values.
        if (onSuccess) onSuccess(value);
        if (!ok) return;
        if constexpr (std::is_same_v<T, Done>)
            ok();
        else
            ok(value);
    };
    // The session is checked when the call is made, not when it is released. This refusal is
    // posted even if the script is held, and uses up no one-shot reply. A call held while signed
    // in still gets its scripted reply after a SignOut.
    if (needsSession && !signedIn) {
        engine::MainThread::Post([deliver] { deliver(Error{ErrorCode::NotSignedIn, "not signed in", 0}); });
        return;
    }
    // The script is captured by reference so that changes made while the call waits count. That
    // needs scripts with stable addresses: they are members of the fake or values in a std::map,
    // whose nodes don't move on insertion.
    auto post = [&script, args = std::move(args), fallback = std::move(fallback), deliver]() mutable {
        auto reply = script.Next(args, fallback);
        // The posted task owns copies of the callbacks and the reply, since a released `post` is
        // destroyed before the main thread gets to deliver.
        engine::MainThread::Post([deliver, reply = std::move(reply)] { deliver(reply); });
    };
    // Read once per call. Turning the hold off, or resetting the script, doesn't free calls
    // already waiting, so later calls can overtake them.
    if (script.held())
        held_.push_back({name, std::move(post)});
    else
        post();
}

// Builds the login from the current state when the reply is chosen. Of the sign-ins here, only
// Play Games asks for the profile to be filled in.
services::LoginResult FakeGameBackend::DefaultLogin(bool withProfile) const {
    services::LoginResult r;
    r.PlayerId = playerId;
    if (withProfile) r.Profile = services::PlayerProfile{playerId, displayName, avatarUrl};
    return r;
}

// Shared by all five sign-ins. It passes needsSession=false, since signing in must work without a
// session.
void FakeGameBackend::SignIn(const std::string& name, const std::string& id, bool createAccount,
                             bool withProfile, Script<services::LoginResult>& script,
                             services::OnDone<const services::LoginResult&> ok, services::OnError fail) {
    // Decided at call time and captured. With allIdsKnown=false and no known ids, signing in as
    // "a" without createAccount gives AccountNotFound; with it, "a" is new and joins knownIds on
    // delivery. Two such sign-ins made before the first delivery both count as new.
    const bool known = allIdsKnown || std::find(knownIds.begin(), knownIds.end(), id) != knownIds.end();
    Serve<services::LoginResult>(
        name, json::array({id, createAccount}), script, false,
        [this, withProfile, known, createAccount]() -> std::variant<services::LoginResult, Error> {
            if (!known && !createAccount) return Error{ErrorCode::AccountNotFound, "User not found", 0};
            auto r = DefaultLogin(withProfile);
            r.NewlyCreated = !known;
            return r;
        },
        std::move(ok), std::move(fail),
        [this, id, known](const services::LoginResult& r) {
            // Runs for scripted successes too, so a scripted login opens the session and can
            // switch the player.
            signedIn = true;
            // A scripted result without an id keeps the current player instead of blanking it.
            if (!r.PlayerId.empty()) playerId = r.PlayerId;
            if (!known) knownIds.push_back(id);
        });
}

// Takes effect at once, with no script or reply. The player id is kept, so a default sign-in
// returns the same player. A sign-in still waiting for delivery sets signedIn again when it
// succeeds.
void FakeGameBackend::SignOut() {
    calls_.push_back({"SignOut", json::array()});
    signedIn = false;
}

void FakeGameBackend::SignInWithCustomId(const std::string& customId, bool createAccount,
                                         services::OnDone<const services::LoginResult&> ok,
                                         services::OnError fail) {
    SignIn("SignInWithCustomId", customId, createAccount, false, signInWithCustomId, std::move(ok),
           std::move(fail));
}
void FakeGameBackend::SignInWithAndroidDevice(const std::string& deviceId, bool createAccount,
                                              services::OnDone<const services::LoginResult&> ok,
                                              services::OnError fail) {
    SignIn("SignInWithAndroidDevice", deviceId, createAccount, false, signInWithAndroidDevice, std::move(ok),
           std::move(fail));
}
void FakeGameBackend::SignInWithIosDevice(const std::string& deviceId, bool createAccount,
                                          services::OnDone<const services::LoginResult&> ok,
                                          services::OnError fail) {
    SignIn("SignInWithIosDevice", deviceId, createAccount, false, signInWithIosDevice, std::move(ok),
           std::move(fail));
}
// Passes withProfile=true, so the default reply carries the name and avatar held in the state.
void FakeGameBackend::SignInWithPlayGames(const std::string& serverAuthCode, bool createAccount,
                                          services::OnDone<const services::LoginResult&> ok,
                                          services::OnError fail) {
    SignIn("SignInWithPlayGames", serverAuthCode, createAccount, true, signInWithPlayGames, std::move(ok),
           std::move(fail));
}
void FakeGameBackend::SignInWithAppleToken(const std::string& identityToken, bool createAccount,
                                           services::OnDone<const services::LoginResult&> ok,
                                           services::OnError fail) {
    SignIn("SignInWithAppleToken", identityToken, createAccount, false, signInWithAppleToken, std::move(ok),
           std::move(fail));
}

// Linking succeeds by default and changes no state; an "already linked" case has to be scripted.
void FakeGameBackend::LinkAndroidDevice(const std::string& deviceId, services::OnDone<> ok,
                                        services::OnError fail) {
    Serve<Done>(
        "LinkAndroidDevice", json::array({deviceId}), linkAndroidDevice, true, [] { return Done{}; },
        std::move(ok), std::move(fail));
}
void FakeGameBackend::LinkIosDevice(const std::string& deviceId, services::OnDone<> ok,
                                    services::OnError fail) {
    Serve<Done>(
        "LinkIosDevice", json::array({deviceId}), linkIosDevice, true, [] { return Done{}; }, std::move(ok),
        std::move(fail));
}
// forceLink is only recorded; it has no effect on the default reply.
void FakeGameBackend::LinkPlayGamesAccount(const std::string& serverAuthCode, bool forceLink,
                                           services::OnDone<> ok, services::OnError fail) {
    Serve<Done>(
        "LinkPlayGamesAccount", json::array({serverAuthCode, forceLink}), linkPlayGamesAccount, true,
        [] { return Done{}; }, std::move(ok), std::move(fail));
}
void FakeGameBackend::LinkAppleAccount(const std::string& identityToken, bool forceLink,
                                       services::OnDone<> ok, services::OnError fail) {
    Serve<Done>(
        "LinkAppleAccount", json::array({identityToken, forceLink}), linkAppleAccount, true,
        [] { return Done{}; }, std::move(ok), std::move(fail));
}

void FakeGameBackend::FetchAccountInfo(services::OnDone<const std::optional<services::AccountInfo>&> ok,
                                       services::OnError fail) {
    Serve<std::optional<services::AccountInfo>>(
        "FetchAccountInfo", json::array(), fetchAccountInfo, true,
        [this]() -> std::optional<services::AccountInfo> {
            // Missing account information is a success with an empty optional, so `ok` is called,
            // not `fail`.
            if (!hasAccountInfo) return std::nullopt;
            return services::AccountInfo{playerId, displayName, avatarUrl};
        },
        std::move(ok), std::move(fail));
}

// Ignores hasAccountInfo: the default profile is returned even when FetchAccountInfo would answer
// with nothing.
void FakeGameBackend::FetchPlayerProfile(services::OnDone<const services::PlayerProfile&> ok,
                                         services::OnError fail) {
    Serve<services::PlayerProfile>(
        "FetchPlayerProfile", json::array(), fetchPlayerProfile, true,
        [this] {
            return services::PlayerProfile{playerId, displayName, avatarUrl};
        },
        std::move(ok), std::move(fail));
}

void FakeGameBackend::SetDisplayName(const std::string& name, services::OnDone<> ok, services::OnError fail) {
    Serve<Done>(
        "SetDisplayName", json::array({name}), setDisplayName, true, [] { return Done{}; }, std::move(ok),
        std::move(fail),
        [this, name](const Done&) {
            displayName = name;
            // Setting a name makes account information available, so a later default
            // FetchAccountInfo returns a value.
            hasAccountInfo = true;
        });
}

// Unlike SetDisplayName, this leaves hasAccountInfo as it is.
void FakeGameBackend::SetAvatarUrl(const std::string& url, services::OnDone<> ok, services::OnError fail) {
    Serve<Done>(
        "SetAvatarUrl", json::array({url}), setAvatarUrl, true, [] { return Done{}; }, std::move(ok),
        std::move(fail), [this, url](const Done&) { avatarUrl = url; });
}

void FakeGameBackend::FetchTitleData(services::OnDone<const services::TextMap&> ok, services::OnError fail) {
    Serve<services::TextMap>(
        "FetchTitleData", json::array(), fetchTitleData, true, [this] { return titleData; }, std::move(ok),
        std::move(fail));
}

void FakeGameBackend::WritePlayerData(const services::TextMap& data, services::OnDone<> ok,
                                      services::OnError fail) {
    Serve<Done>(
        "WritePlayerData", json::array({data}), writePlayerData, true, [] { return Done{}; }, std::move(ok),
        std::move(fail),
        [this, data](const Done&) {
            // Keys not in this write are kept: {a:1, b:2} after writing {b:3} is {a:1, b:3}.
            for (auto& [k, v] : data) playerData[k] = v;
        });
}

// The first call of a function creates its empty script, so the test needn't register it
// beforehand.
void FakeGameBackend::CallServerFunction(const std::string& name, const json& argument,
                                         services::OnDone<const json&> ok, services::OnError fail) {
    // Recorded under the function's own name, so tests count and release calls of one function.
    Serve<json>(
        name, json::array({argument}), functions_[name], true, [] { return json(); }, std::move(ok),
        std::move(fail));
}

void FakeGameBackend::FetchInventory(services::OnDone<const services::Inventory&> ok,
                                     services::OnError fail) {
    Serve<services::Inventory>(
        "FetchInventory", json::array(), fetchInventory, true, [this] { return inventory; }, std::move(ok),
        std::move(fail));
}

// The version is only recorded; the default reply is the whole catalogue whichever version is
// asked for.
void FakeGameBackend::FetchCatalog(const std::string& catalogVersion,
                                   services::OnDone<const std::vector<services::CatalogItem>&> ok,
                                   services::OnError fail) {
    Serve<std::vector<services::CatalogItem>>(
        "FetchCatalog", json::array({catalogVersion}), fetchCatalog, true, [this] { return catalog; },
        std::move(ok), std::move(fail));
}

namespace {
// A missing version is recorded as null rather than left out, so the argument array keeps its
// length and positions.
json VersionArg(std::optional<int> version) {
    return version ? json(*version) : json();
}
}  // namespace

// The default is an empty result, not one built from `statistics`; rows must come from the script.
void FakeGameBackend::FetchLeaderboard(const std::string& statistic, int startPosition, int maxCount,
                                       std::optional<int> version,
                                       services::OnDone<const services::LeaderboardResult&> ok,
                                       services::OnError fail) {
    Serve<services::LeaderboardResult>(
        "FetchLeaderboard", json::array({statistic, startPosition, maxCount, VersionArg(version)}),
        fetchLeaderboard, true, [] { return services::LeaderboardResult{}; }, std::move(ok), std::move(fail));
}

// There is no start position here, so the version is at args[2], while in FetchLeaderboard it is
// at args[3].
void FakeGameBackend::FetchLeaderboardAroundPlayer(const std::string& statistic, int maxCount,
                                                   std::optional<int> version,
                                                   services::OnDone<const services::LeaderboardResult&> ok,
                                                   services::OnError fail) {
    Serve<services::LeaderboardResult>(
        "FetchLeaderboardAroundPlayer", json::array({statistic, maxCount, VersionArg(version)}),
        fetchLeaderboardAroundPlayer, true, [] { return services::LeaderboardResult{}; }, std::move(ok),
        std::move(fail));
}

void FakeGameBackend::FetchPlayerStatistics(services::OnDone<const std::vector<services::StatisticValue>&> ok,
                                            services::OnError fail) {
    Serve<std::vector<services::StatisticValue>>(
        "FetchPlayerStatistics", json::array(), fetchPlayerStatistics, true, [this] { return statistics; },
        std::move(ok), std::move(fail));
}

// The clock is read when the reply is chosen, so a held call reports the time of its release, not
// of the call or the delivery.
void FakeGameBackend::FetchServerTime(services::OnDone<const engine::DateTime&> ok, services::OnError fail) {
    Serve<engine::DateTime>(
        "FetchServerTime", json::array(), fetchServerTime, true, [] { return engine::Clock::UtcNow(); },
        std::move(ok), std::move(fail));
}

// The token isn't kept in the state; tests read it from the recorded arguments.
void FakeGameBackend::RegisterPushToken(const std::string& token, const std::string& confirmationMessage,
                                        services::OnDone<> ok, services::OnError fail) {
    Serve<Done>(
        "RegisterPushToken", json::array({token, confirmationMessage}), registerPushToken, true,
        [] { return Done{}; }, std::move(ok), std::move(fail));
}

}  // namespace test
