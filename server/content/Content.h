#pragma once
// The content the server serves to every player: the title data (text key to text value, URLs
// holding the "{{BASE_URL}}" placeholder) and the question bank (records in import order, pages
// cut from it). Serialised replies are cached per content revision. A write through this object
// is seen at once; a write by another process on the same database (the content sub-commands) is
// seen within kRevisionCheckMs, when the revision row is read again.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "server/store/Store.h"

namespace server {

using TitleDataMap = std::map<std::string, std::string>;

class Content {
  public:
    static constexpr int64_t kRevisionCheckMs = 100;
    static constexpr int64_t kMaxPageLimit = 10000;
    static constexpr const char* kBaseUrlPlaceholder = "{{BASE_URL}}";
    // Stored texts name the server's own address by the placeholder, so they survive a change of port
    // or host (the embedded server's port changes on every start).
    [[nodiscard]] static std::string ExpandBaseUrl(std::string text, const std::string& baseUrl);

    Content(Store& store, std::function<int64_t()> nowMillis);
    ~Content();

    // {"data": {...}} with every placeholder replaced by `baseUrl`.
    [[nodiscard]] std::shared_ptr<const std::string> TitleDataReply(const std::string& baseUrl);
    // The dictionary with the placeholder replaced, for server functions that read the configuration.
    [[nodiscard]] TitleDataMap TitleData(const std::string& baseUrl);
    // Throws ApiError 400 for a key outside [A-Za-z0-9_-]{1,64} or a value that is not UTF-8 text.
    void SetTitleData(const std::string& key, const std::string& value);
    // The same inside the caller's write transaction, so that what the caller records beside it (the
    // console's audit row) commits or fails with it; call Changed() after the commit.
    void SetTitleData(Transaction& tx, const std::string& key, const std::string& value);

    // One QuestionsSerializable page; `limit` is capped at kMaxPageLimit; a page past the end holds
    // no questions. Both must be at least 1 (the route checks).
    [[nodiscard]] std::shared_ptr<const std::string> QuestionPage(int64_t limit, int64_t page);
    [[nodiscard]] size_t QuestionCount();
    // Adds the records, replacing those whose "ID" is already in the bank; all or nothing. Accepts an
    // array of records, or an object holding one in "questions" or "Items". Throws ApiError 400 naming
    // the first bad record.
    size_t ImportQuestions(const nlohmann::json& records);
    size_t ImportQuestions(Transaction& tx, const nlohmann::json& records);
    // Drops this process's snapshot after a write in a caller's transaction; other processes see the
    // raised revision within kRevisionCheckMs.
    void Changed();

    // Brings the store up to the shipped content of `assetsDir` without undoing an operator's work:
    // title-data keys and questions (by ID) that the store lacks are added; a value or question that
    // still holds what an earlier seed put there takes the shipped one; anything else is kept.
    // Answers a line saying what changed.
    std::string SeedFromAssets(const std::string& assetsDir);
    // The shipped title data of `assetsDir` (key to the file's text), for comparison by the console.
    [[nodiscard]] static TitleDataMap ShippedTitleData(const std::string& assetsDir);

  private:
    struct Snapshot;
    [[nodiscard]] std::shared_ptr<Snapshot> Current();
    std::shared_ptr<Snapshot> Load(Transaction& tx, int64_t revision);
    void BumpRevision(Transaction& tx);
    void ImportInto(Transaction& tx, const std::vector<nlohmann::json>& records);

    Store& store_;
    std::function<int64_t()> now_;
    std::mutex mutex_;
    std::shared_ptr<Snapshot> snapshot_;
    int64_t lastCheckSteadyMs_ = 0;
};

// Checks one question record and answers it with its members in the fixed order, all as text.
// Throws ApiError 400.
[[nodiscard]] nlohmann::ordered_json NormaliseQuestion(const nlohmann::json& record);

}  // namespace server
