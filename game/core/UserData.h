#pragma once
// The player data service: the signed-in player's account information and internal data, balance
// look-ups, the two server functions of the challenge catalogue, and the question bank downloaded
// from the question service. One instance, a child of the application context.
//
// Every back-end failure is repeated with the shared back-off (the first repeat at once) and
// without limit. The question bank only grows: each page is decoded on a worker thread (no game
// state touched there) and appended on the main thread, in the order the downloads completed,
// by replacing the bank whole, so a reader holding questionsSnapshot() keeps a consistent bank.
#include <array>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/net/Backoff.h"
#include "engine/net/HttpTransport.h"
#include "game/core/Questions.h"
#include "services/Error.h"
#include "services/backend/BackendRecords.h"

namespace game {

class UserData : public engine::Component {
  public:
    static constexpr int kQuestionPages = 3;
    static constexpr int kQuestionPageLimit = 10000;

    // The last account information fetched; absent until the first one after sign-in.
    std::optional<services::AccountInfo> Data;
    // The internal data as last returned by "GetUserInternalData": key -> {"Value": text, ...}.
    std::optional<std::map<std::string, nlohmann::json>> InternalData;

    [[nodiscard]] const std::vector<Questions>& questions() const { return *questions_; }
    [[nodiscard]] std::shared_ptr<const std::vector<Questions>> questionsSnapshot() const {
        return questions_;
    }

    // Subscribes to the game events and starts the three page downloads.
    void Awake() override;
    // Unsubscribes, drops pending retries and waits for page decodes still running.
    void OnDestroy() override;

    // Refreshes Data; does nothing without a session.
    void LoadUserData();
    // Refreshes InternalData; checks no session and logs nothing (only the game events call it).
    void LoadUserInternalData();
    // "AddTicketReward" with {"Leaderboardname": leaderboardname}; OnSuccess may be empty.
    void AddTicket(const std::string& leaderboardname, std::function<void()> OnSuccess = {});
    // "UpdateInternalData" with {"idKey": key, "idValue": value}, repeated until the back end takes it;
    // OnSuccess may be empty.
    void UpdateInternalValue(const std::string& key, const std::string& value,
                             std::function<void()> OnSuccess = {});
    // Whether a write of UpdateInternalValue is still on its way: a challenge game is opened by such a
    // write, and its score must not reach the back end before the game it scores.
    [[nodiscard]] bool InternalWritePending() const { return pendingInternalWrites_ > 0; }
    // Hands the balance of the currency code to OnSuccess; a code the inventory lacks never calls back.
    void GetUserInventory(const std::string& key, std::function<void(int)> OnSuccess);
    // One inventory read without repeats (a poller's): ok gets it, fail the error.
    void FetchInventory(std::function<void(const services::Inventory&)> ok,
                        std::function<void(const services::Error&)> fail);
    // Raised with every inventory the back end answers, whoever asked: every view of a balance or
    // an item follows it, so that one fresh read brings them all up to date in the same frame.
    engine::Event<const services::Inventory&> OnInventory;
    // Writes the player's new name or icon into the cached account information once the back end
    // took it, so that screens built later (Home after a game) show it.
    void CacheDisplayName(const std::string& name);
    void CacheAvatarUrl(const std::string& url);

    // The stored text of an internal-data key: member key, then its "Value"; empty when either is
    // missing or the value is not text.
    [[nodiscard]] static std::string ReadInternalValue(const nlohmann::json& internalData,
                                                       const std::string& key);
    [[nodiscard]] std::string InternalValue(const std::string& key) const;

    // Decodes one page body (a QuestionsSerializable object) into its questions; nothing when the
    // body is not a JSON object. Pure: safe on any thread.
    [[nodiscard]] static std::optional<std::vector<Questions>> DecodeQuestionPage(const std::string& body);
    // The URL of a page of the bank, or empty when no question service is configured.
    [[nodiscard]] static std::string QuestionPageUrl(int page);

  private:
    void SendInternalValue(const std::string& key, const std::string& value, std::function<void()> OnSuccess);
    void DownloadPage(int page);
    void OnPageResponse(int page, const engine::HttpResponse& response);
    void OnPageDecoded(long sequence, std::optional<std::vector<Questions>> questions);

    std::shared_ptr<const std::vector<Questions>> questions_ =
        std::make_shared<const std::vector<Questions>>();
    std::array<engine::Backoff, kQuestionPages> pageBackoff_;
    engine::Backoff userDataBackoff_, internalDataBackoff_, inventoryBackoff_, ticketBackoff_,
        internalValueBackoff_;
    int pendingInternalWrites_ = 0;
    std::vector<engine::HttpRequestId> inFlight_;
    std::vector<std::future<void>> decoders_;
    // Downloads are numbered as they complete; decoded pages wait here until every page that
    // completed before them was appended (or dropped).
    long nextSequence_ = 0;
    long nextToAppend_ = 0;
    std::map<long, std::optional<std::vector<Questions>>> decoded_;
    std::vector<engine::ScopedConnection> subscriptions_;
};

}  // namespace game
