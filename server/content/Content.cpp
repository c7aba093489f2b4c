#include "server/content/Content.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "server/http/ApiError.h"
#include "server/http/JsonInput.h"

namespace server {

namespace fs = std::filesystem;

struct Content::Snapshot {
    int64_t revision = 0;
    TitleDataMap titleData;              // as stored, placeholders unreplaced
    std::vector<std::string> questions;  // each record serialised once
    std::mutex cacheMutex;
    std::map<std::string, std::shared_ptr<const std::string>> titleReplies;  // by base URL
    std::map<std::pair<int64_t, int64_t>, std::shared_ptr<const std::string>> pages;
    size_t pageBytes = 0;
};

namespace {

constexpr size_t kMaxCachedPages = 256;
constexpr size_t kMaxCachedPageBytes = 64u << 20;
constexpr size_t kMaxTitleValueBytes = 1 << 20;
constexpr size_t kMaxQuestionText = 2000;

int64_t SteadyMillis() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

bool IsTitleKey(const std::string& key) {
    if (key.empty() || key.size() > 64) return false;
    return std::all_of(key.begin(), key.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
               c == '-';
    });
}

// Identifiers and levels may come as numbers from a spreadsheet export; the wire form is text.
std::string TextOrInteger(const nlohmann::json& record, const char* name, bool required, bool integerAllowed,
                          size_t index) {
    auto it = record.find(name);
    const std::string where = "question " + std::to_string(index + 1) + ": member \"" + name + "\"";
    if (it == record.end() || it->is_null()) {
        if (required) throw ApiError::BadRequest(where + " is missing");
        return {};
    }
    std::string text;
    if (it->is_string()) {
        text = it->get<std::string>();
    } else if (integerAllowed && it->is_number_integer()) {
        text = it->dump();
    } else {
        throw ApiError::BadRequest(where + " must be text");
    }
    const auto length = Utf8Length(text);
    if (!length) throw ApiError::BadRequest(where + " is not valid UTF-8");
    if (*length > kMaxQuestionText) throw ApiError::BadRequest(where + " is too long");
    if (required && text.find_first_not_of(" \t\r\n") == std::string::npos) {
        throw ApiError::BadRequest(where + " is empty");
    }
    return text;
}

nlohmann::ordered_json Normalise(const nlohmann::json& record, size_t index) {
    if (!record.is_object())
        throw ApiError::BadRequest("question " + std::to_string(index + 1) + " is not an object");
    struct Field {
        const char* name;
        bool required;
        bool integerAllowed;
    };
    static constexpr Field kFields[] = {
        {"question", true, false}, {"right", true, false},      {"wrong", true, false},
        {"worngTwo", true, false}, {"wrongThree", true, false}, {"category", false, false},
        {"SubTipo", false, true},  {"Dificultad", false, true}, {"ID", true, true}};
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    for (const auto& field : kFields) {
        out[field.name] = TextOrInteger(record, field.name, field.required, field.integerAllowed, index);
    }
    const std::set<std::string> answers = {out["right"], out["wrong"], out["worngTwo"], out["wrongThree"]};
    if (answers.size() != 4) {
        throw ApiError::BadRequest("question " + std::to_string(index + 1) +
                                   ": the four answers must differ");
    }
    return out;
}

const nlohmann::json& RecordsOf(const nlohmann::json& value) {
    if (value.is_array()) return value;
    if (value.is_object()) {
        for (const char* member : {"questions", "Items"}) {
            auto it = value.find(member);
            if (it != value.end() && it->is_array()) return *it;
        }
    }
    throw ApiError::BadRequest("a question file holds an array of records, or an object with \"questions\"");
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

nlohmann::ordered_json NormaliseQuestion(const nlohmann::json& record) {
    return Normalise(record, 0);
}

Content::Content(Store& store, std::function<int64_t()> nowMillis)
    : store_(store), now_(std::move(nowMillis)) {}
Content::~Content() = default;

std::shared_ptr<Content::Snapshot> Content::Load(Transaction& tx, int64_t revision) {
    auto snapshot = std::make_shared<Snapshot>();
    snapshot->revision = revision;
    for (const auto& row : tx.Query("SELECT key, value FROM title_data")) {
        snapshot->titleData.emplace(row.Text(0), row.Text(1));
    }
    for (const auto& row : tx.Query("SELECT body FROM questions ORDER BY seq")) {
        snapshot->questions.push_back(row.Text(0));
    }
    return snapshot;
}

std::shared_ptr<Content::Snapshot> Content::Current() {
    std::lock_guard lock(mutex_);
    const int64_t now = SteadyMillis();
    if (snapshot_ && now - lastCheckSteadyMs_ < kRevisionCheckMs) return snapshot_;
    lastCheckSteadyMs_ = now;
    auto tx = store_.Begin(TxMode::Read);
    const int64_t revision = tx->QueryOne("SELECT revision FROM content_revision WHERE id = 1")->Int(0);
    if (!snapshot_ || snapshot_->revision != revision) snapshot_ = Load(*tx, revision);
    return snapshot_;
}

void Content::BumpRevision(Transaction& tx) {
    tx.Execute("UPDATE content_revision SET revision = revision + 1 WHERE id = 1");
}

std::shared_ptr<const std::string> Content::TitleDataReply(const std::string& baseUrl) {
    auto snapshot = Current();
    std::lock_guard lock(snapshot->cacheMutex);
    auto& reply = snapshot->titleReplies[baseUrl];
    if (!reply) {
        nlohmann::json data = nlohmann::json::object();
        for (const auto& [key, value] : snapshot->titleData) data[key] = ExpandBaseUrl(value, baseUrl);
        reply = std::make_shared<const std::string>(
            nlohmann::json{{"data", data}}.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    }
    return reply;
}

std::string Content::ExpandBaseUrl(std::string text, const std::string& baseUrl) {
    return ReplaceAll(std::move(text), kBaseUrlPlaceholder, baseUrl);
}

TitleDataMap Content::TitleData(const std::string& baseUrl) {
    auto snapshot = Current();
    TitleDataMap data;
    for (const auto& [key, value] : snapshot->titleData) data[key] = ExpandBaseUrl(value, baseUrl);
    return data;
}

void Content::SetTitleData(const std::string& key, const std::string& value) {
    if (!IsTitleKey(key))
        throw ApiError::BadRequest("a title-data key is 1 to 64 letters, digits, '-' or '_'");
    if (value.size() > kMaxTitleValueBytes || !Utf8Length(value)) {
        throw ApiError::BadRequest("a title-data value is UTF-8 text of at most 1 MiB");
    }
    {
        auto tx = store_.Begin(TxMode::Write);
        tx->Execute(
            "INSERT INTO title_data (key, value, updated_ms) VALUES (?, ?, ?) "
            "ON CONFLICT(key) DO UPDATE SET value = excluded.value, updated_ms = excluded.updated_ms",
            {key, value, now_()});
        BumpRevision(*tx);
        tx->Commit();
    }
    std::lock_guard lock(mutex_);
    snapshot_.reset();
}

std::shared_ptr<const std::string> Content::QuestionPage(int64_t limit, int64_t page) {
    limit = std::clamp<int64_t>(limit, 1, kMaxPageLimit);
    page = std::max<int64_t>(page, 1);
    auto snapshot = Current();
    std::lock_guard lock(snapshot->cacheMutex);
    auto& cached = snapshot->pages[{limit, page}];
    if (cached) return cached;
    const auto total = static_cast<int64_t>(snapshot->questions.size());
    const int64_t totalPages = (total + limit - 1) / limit;
    const auto link = [limit](int64_t n) {
        return "public/questions?limit=" + std::to_string(limit) + "&page=" + std::to_string(n);
    };
    nlohmann::json head = {
        {"total", total},
        {"totalPages", totalPages},
        {"currentPage", page},
        {"nextPage", page < totalPages ? link(page + 1) : ""},
        {"prevPage", page > 1 && totalPages > 0 ? link(std::min(page - 1, totalPages)) : ""}};
    std::string text = head.dump();
    text.pop_back();  // reopen the object to append the pre-serialised records
    text += ",\"questions\":[";
    const int64_t first = (page - 1) * limit;
    for (int64_t i = first; i < std::min(total, first + limit); ++i) {
        if (i != first) text += ',';
        text += snapshot->questions[static_cast<size_t>(i)];
    }
    text += "]}";
    // Every limit has its own set of pages, so the cache is bounded by size as well as by count.
    if (snapshot->pages.size() > kMaxCachedPages || snapshot->pageBytes + text.size() > kMaxCachedPageBytes) {
        auto keep = std::make_pair(limit, page);
        snapshot->pages.clear();
        snapshot->pageBytes = 0;
        snapshot->pageBytes += text.size();
        auto& slot = snapshot->pages[keep];
        slot = std::make_shared<const std::string>(std::move(text));
        return slot;
    }
    snapshot->pageBytes += text.size();
    cached = std::make_shared<const std::string>(std::move(text));
    return cached;
}

size_t Content::QuestionCount() {
    return Current()->questions.size();
}

void Content::ImportInto(Transaction& tx, const std::vector<nlohmann::json>& records) {
    std::set<std::string> seen;
    std::vector<nlohmann::ordered_json> normalised;
    for (size_t i = 0; i < records.size(); ++i) {
        auto record = Normalise(records[i], i);
        if (!seen.insert(record["ID"].get<std::string>()).second) {
            throw ApiError::BadRequest("question " + std::to_string(i + 1) + ": ID \"" +
                                       record["ID"].get<std::string>() + "\" appears twice");
        }
        normalised.push_back(std::move(record));
    }
    for (const auto& record : normalised) {
        tx.Execute(
            "INSERT INTO questions (question_id, body) VALUES (?, ?) "
            "ON CONFLICT(question_id) DO UPDATE SET body = excluded.body",
            {record["ID"].get<std::string>(), record.dump()});
    }
    BumpRevision(tx);
}

size_t Content::ImportQuestions(const nlohmann::json& value) {
    const auto& records = RecordsOf(value);
    std::vector<nlohmann::json> list(records.begin(), records.end());
    {
        auto tx = store_.Begin(TxMode::Write);
        ImportInto(*tx, list);
        tx->Commit();
    }
    std::lock_guard lock(mutex_);
    snapshot_.reset();
    return list.size();
}

std::string Content::SeedFromAssets(const std::string& assetsDir) {
    std::error_code ec;
    size_t keys = 0;
    size_t questions = 0;
    auto tx = store_.Begin(TxMode::Write);
    const fs::path titleDir = fs::path(assetsDir) / "title-data";
    if (fs::is_directory(titleDir, ec)) {
        for (const auto& entry : fs::directory_iterator(titleDir)) {
            if (entry.path().extension() != ".json") continue;
            const std::string key = entry.path().stem().string();
            if (!IsTitleKey(key)) continue;
            std::string value = ReadFile(entry.path());
            while (!value.empty() && (value.back() == '\n' || value.back() == '\r')) value.pop_back();
            keys +=
                static_cast<size_t>(tx->Execute("INSERT INTO title_data (key, value, updated_ms) VALUES (?, "
                                                "?, ?) ON CONFLICT(key) DO NOTHING",
                                                {key, value, now_()}));
        }
    }
    const fs::path questionDir = fs::path(assetsDir) / "questions";
    if (tx->QueryOne("SELECT COUNT(*) FROM questions")->Int(0) == 0 && fs::is_directory(questionDir, ec)) {
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(questionDir)) {
            if (entry.path().extension() == ".json") files.push_back(entry.path());
        }
        std::sort(files.begin(), files.end());
        std::vector<nlohmann::json> records;
        for (const auto& file : files) {
            const auto value = nlohmann::json::parse(ReadFile(file), nullptr, false);
            if (value.is_discarded()) throw StoreError("question file is not valid JSON: " + file.string());
            for (const auto& record : RecordsOf(value)) records.push_back(record);
        }
        if (!records.empty()) {
            ImportInto(*tx, records);
            questions = records.size();
        }
    }
    if (keys > 0) BumpRevision(*tx);
    tx->Commit();
    {
        std::lock_guard lock(mutex_);
        snapshot_.reset();
    }
    return "seeded " + std::to_string(keys) + " title-data keys and " + std::to_string(questions) +
           " questions";
}

}  // namespace server
