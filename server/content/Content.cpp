/*
 * Serves title data and question pages from an in-memory snapshot of the database, and writes new
 * content back to it. Reads go through Current, which reloads the snapshot when the stored
 * revision number has moved; serialised replies are cached inside the snapshot and so vanish with
 * it. Writes validate first, change rows and raise the revision in one transaction, and must be
 * followed by Changed after the commit. Seeding at start compares shipped files, stored values and
 * the digests of the last seed to decide what may be replaced.
 */
#include "server/content/Content.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>

#include "engine/crypto/Sha256.h"
#include "server/http/ApiError.h"
#include "server/http/JsonInput.h"

namespace server {

namespace fs = std::filesystem;

// The revision, title data and questions stay fixed once Load has filled them, so readers need no
// lock for them. The reply caches below change on reads and are touched only under cacheMutex.
// Callers hold the snapshot by shared_ptr, so one already in use outlives its replacement.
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

// Steady rather than wall-clock time, so that setting the system clock cannot stretch or shorten
// the interval between revision checks.
int64_t SteadyMillis() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
    // The search resumes after the inserted text, so a replacement that itself contains `from` is
    // not expanded again. `from` must not be empty, or the loop would never end.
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
                          const std::string& label) {
    auto it = record.find(name);
    const std::string where = label + ": member \"" + name + "\"";
    // Null counts as absent. An optional member then comes out as empty text, so the normalised
    // record has every field.
    if (it == record.end() || it->is_null()) {
        if (required) throw ApiError::BadRequest(where + " is missing");
        return {};
    }
    std::string text;
    if (it->is_string()) {
        text = it->get<std::string>();
    } else if (integerAllowed && it->is_number_integer()) {
        // The integer 7 becomes "7"; 7.0 is a floating-point value in JSON and is refused.
        text = it->dump();
    } else {
        throw ApiError::BadRequest(where + " must be text");
    }
    const auto length = Utf8Length(text);
    if (!length) throw ApiError::BadRequest(where + " is not valid UTF-8");
    if (*length > kMaxQuestionText) throw ApiError::BadRequest(where + " is too long");
    // Blanks alone do not satisfy a required member. The check does not trim: accepted text keeps
    // its surrounding spaces.
    if (required && text.find_first_not_of(" \t\r\n") == std::string::npos) {
        throw ApiError::BadRequest(where + " is empty");
    }
    return text;
}

// Builds a new record from the known fields alone, so other members are dropped. `index` counts
// from 0 and messages from 1. The fixed field order makes equal records serialise to equal bytes,
// which the comparison in SeedOne depends on.
nlohmann::ordered_json Normalise(const nlohmann::json& record, size_t index) {
    if (!record.is_object())
        throw ApiError::BadRequest("question " + std::to_string(index + 1) + " is not an object");
    struct Field {
        const char* name;
        bool required;
        bool integerAllowed;
    };
    // The order here is the order of members in the stored body. The names are matched exactly as
    // spelled.
    static constexpr Field kFields[] = {
        {"question", true, false}, {"right", true, false},      {"wrong", true, false},
        {"worngTwo", true, false}, {"wrongThree", true, false}, {"category", false, false},
        {"SubTipo", false, true},  {"Dificultad", false, true}, {"ID", true, true}};
    // Named by its place in the file and its ID, so that one bad record among hundreds is found.
    std::string label = "question " + std::to_string(index + 1);
    const auto id = record.find("ID");
    if (id != record.end() && (id->is_string() || id->is_number_integer()))
        label += " (ID " + (id->is_string() ? id->get<std::string>() : id->dump()).substr(0, 64) + ")";
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    for (const auto& field : kFields) {
        out[field.name] = TextOrInteger(record, field.name, field.required, field.integerAllowed, label);
    }
    // A set drops repeats, so fewer than four entries means two answers are equal. The comparison
    // is exact: "Si" and "si" count as different.
    const std::set<std::string> answers = {out["right"], out["wrong"], out["worngTwo"], out["wrongThree"]};
    if (answers.size() != 4) {
        throw ApiError::BadRequest(label + ": the four answers must differ");
    }
    return out;
}

// The result refers into `value`, which must outlive it. "questions" is tried before "Items", and
// a member that is not an array is passed over.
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
    // Binary mode keeps the bytes as they are on disk, so digests do not depend on the platform's
    // line-end translation.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

// With index 0, a message about this record calls it "question 1".
nlohmann::ordered_json NormaliseQuestion(const nlohmann::json& record) {
    return Normalise(record, 0);
}

Content::Content(Store& store, std::function<int64_t()> nowMillis)
    : store_(store), now_(std::move(nowMillis)) {}
Content::~Content() = default;

// Reads in the same transaction that supplied `revision`, so the number belongs to the rows it
// labels.
std::shared_ptr<Content::Snapshot> Content::Load(Transaction& tx, int64_t revision) {
    auto snapshot = std::make_shared<Snapshot>();
    snapshot->revision = revision;
    for (const auto& row : tx.Query("SELECT key, value FROM title_data")) {
        snapshot->titleData.emplace(row.Text(0), row.Text(1));
    }
    // The upserts below change only the body of an existing question, so a replaced one keeps its
    // seq and its place in the pages.
    for (const auto& row : tx.Query("SELECT body FROM questions ORDER BY seq")) {
        snapshot->questions.push_back(row.Text(0));
    }
    return snapshot;
}

// The lock is held through the database read, so one thread reloads while the others wait for the
// result instead of each loading its own copy.
std::shared_ptr<Content::Snapshot> Content::Current() {
    std::lock_guard lock(mutex_);
    const int64_t now = SteadyMillis();
    // With the last check at 5000 ms, a call at 5099 reuses the snapshot unasked and one at 5100
    // reads the revision again. Without a snapshot the interval does not count.
    if (snapshot_ && now - lastCheckSteadyMs_ < kRevisionCheckMs) return snapshot_;
    lastCheckSteadyMs_ = now;
    auto tx = store_.Begin(TxMode::Read);
    const int64_t revision = tx->QueryOne("SELECT revision FROM content_revision WHERE id = 1")->Int(0);
    if (!snapshot_ || snapshot_->revision != revision) snapshot_ = Load(*tx, revision);
    return snapshot_;
}

// Belongs in the same transaction as the content change; otherwise another process could load the
// old rows under the new number and keep them.
void Content::BumpRevision(Transaction& tx) {
    tx.Execute("UPDATE content_revision SET revision = revision + 1 WHERE id = 1");
}

std::shared_ptr<const std::string> Content::TitleDataReply(const std::string& baseUrl) {
    auto snapshot = Current();
    // Held while the reply is built, so simultaneous first requests for one base URL serialise it
    // once.
    std::lock_guard lock(snapshot->cacheMutex);
    // Creates an empty slot on first use; the reference then fills it in place.
    auto& reply = snapshot->titleReplies[baseUrl];
    if (!reply) {
        nlohmann::json data = nlohmann::json::object();
        for (const auto& [key, value] : snapshot->titleData) data[key] = ExpandBaseUrl(value, baseUrl);
        // The replace handler turns invalid UTF-8 into U+FFFD where dump would otherwise throw and
        // fail the whole reply.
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
    {
        auto tx = store_.Begin(TxMode::Write);
        SetTitleData(*tx, key, value);
        tx->Commit();
    }
    // Only after the commit: a snapshot dropped earlier could be reloaded from the old rows by
    // another thread and served until the next revision check.
    Changed();
}

// Both checks come before the first statement, so a refused key or value leaves the caller's
// transaction untouched.
void Content::SetTitleData(Transaction& tx, const std::string& key, const std::string& value) {
    if (!IsTitleKey(key))
        throw ApiError::BadRequest("a title-data key is 1 to 64 letters, digits, '-' or '_'");
    if (value.size() > kMaxTitleValueBytes || !Utf8Length(value)) {
        throw ApiError::BadRequest("a title-data value is UTF-8 text of at most 1 MiB");
    }
    tx.Execute(
        "INSERT INTO title_data (key, value, updated_ms) VALUES (?, ?, ?) "
        "ON CONFLICT(key) DO UPDATE SET value = excluded.value, updated_ms = excluded.updated_ms",
        {key, value, now_()});
    BumpRevision(tx);
}

// The next Current call finds no snapshot and reloads at once, whatever the time of the last
// check. Requests still holding the old snapshot finish with it.
void Content::Changed() {
    std::lock_guard lock(mutex_);
    snapshot_.reset();
}

std::shared_ptr<const std::string> Content::QuestionPage(int64_t limit, int64_t page) {
    // The lower bound also keeps the divisor of the page count from being zero.
    limit = std::clamp<int64_t>(limit, 1, kMaxPageLimit);
    page = std::max<int64_t>(page, 1);
    auto snapshot = Current();
    std::lock_guard lock(snapshot->cacheMutex);
    // This lookup already adds an empty slot for a new page, so the size test further down counts
    // the page being built.
    auto& cached = snapshot->pages[{limit, page}];
    if (cached) return cached;
    const auto total = static_cast<int64_t>(snapshot->questions.size());
    // Rounds up: 25 questions at a limit of 10 give (25 + 9) / 10 = 3 pages, and page 3 holds
    // indexes 20 to 24.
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
    // Past the end `first` is already at or above `total`, so the loop does not run and the array
    // stays empty.
    for (int64_t i = first; i < std::min(total, first + limit); ++i) {
        if (i != first) text += ',';
        text += snapshot->questions[static_cast<size_t>(i)];
    }
    text += "]}";
    // Every limit has its own set of pages, so the cache is bounded by size as well as by count.
    if (snapshot->pages.size() > kMaxCachedPages || snapshot->pageBytes + text.size() > kMaxCachedPageBytes) {
        // clear() destroys the slot that `cached` refers to, so that reference must not be used
        // afterwards; the page goes into a newly made slot. With 256 pages held, the 257th empties
        // the cache, as would 5 MiB more on top of 60 MiB. A page larger than the whole limit is
        // still stored, alone. Replies already handed out live on through their shared_ptr.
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

// Works in two passes: every record is normalised before the first is written, so a bad one stops
// the import with no rows changed.
void Content::ImportInto(Transaction& tx, const std::vector<nlohmann::json>& records) {
    std::set<std::string> seen;
    std::vector<nlohmann::ordered_json> normalised;
    for (size_t i = 0; i < records.size(); ++i) {
        auto record = Normalise(records[i], i);
        // IDs are compared after normalising, so the number 7 and the text "7" clash. Without this
        // check the later record would silently overwrite the earlier one.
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
    size_t count = 0;
    {
        auto tx = store_.Begin(TxMode::Write);
        count = ImportQuestions(*tx, value);
        tx->Commit();
    }
    // Follows the commit, as in SetTitleData, so that the reload sees the imported rows.
    Changed();
    return count;
}

size_t Content::ImportQuestions(Transaction& tx, const nlohmann::json& value) {
    const auto& records = RecordsOf(value);
    std::vector<nlohmann::json> list(records.begin(), records.end());
    ImportInto(tx, list);
    return list.size();
}

TitleDataMap Content::ShippedTitleData(const std::string& assetsDir) {
    TitleDataMap shipped;
    std::error_code ec;
    const fs::path titleDir = fs::path(assetsDir) / "title-data";
    // A missing directory is not an error; it simply ships no title data.
    if (!fs::is_directory(titleDir, ec)) return shipped;
    for (const auto& entry : fs::directory_iterator(titleDir)) {
        if (entry.path().extension() != ".json") continue;
        // The file name without its extension is the key; files whose name could not be a key are
        // skipped.
        const std::string key = entry.path().stem().string();
        if (!IsTitleKey(key)) continue;
        // Line breaks at the end of the file are not part of the value, so a final newline added
        // by an editor does not count as a change.
        std::string value = ReadFile(entry.path());
        while (!value.empty() && (value.back() == '\n' || value.back() == '\r')) value.pop_back();
        shipped.emplace(key, std::move(value));
    }
    return shipped;
}

namespace {
// What an earlier seed wrote, by digest: a stored value still equal to it was never changed by an
// operator, so a newer shipped value may replace it.
std::map<std::string, std::string> SeededDigests(Transaction& tx, const char* kind) {
    std::map<std::string, std::string> digests;
    for (const auto& row : tx.Query("SELECT item, digest FROM content_seeds WHERE kind = ?", {kind}))
        digests.emplace(row.Text(0), row.Text(1));
    return digests;
}

// Keeps one row for each kind and item, holding the latest digest only.
void RecordSeed(Transaction& tx, const char* kind, const std::string& item, const std::string& digest) {
    tx.Execute(
        "INSERT INTO content_seeds (kind, item, digest) VALUES (?, ?, ?) "
        "ON CONFLICT(kind, item) DO UPDATE SET digest = excluded.digest",
        {kind, item, digest});
}

struct SeedCount {
    size_t added = 0, updated = 0, kept = 0;
};

// One shipped value against the store: added when absent, replaced when it still holds what the
// last seed wrote, kept when an operator changed it. Answers whether the store changed.
template <typename Write>
bool SeedOne(Transaction& tx, const char* kind, const std::string& item, const std::string& shipped,
             const std::optional<std::string>& stored, const std::map<std::string, std::string>& seeded,
             SeedCount& count, Write&& write) {
    const std::string digest = engine::Sha256::Hex(shipped);
    const auto last = seeded.find(item);
    // Spares a write when the digest on record is already the right one.
    const bool recorded = last != seeded.end() && last->second == digest;
    // A stored value that equals the shipped one is taken as seeded even if no seed wrote it, so a
    // later shipped version may replace it.
    if (stored && *stored == shipped) {
        if (!recorded) RecordSeed(tx, kind, item, digest);
        return false;
    }
    // Suppose the last seed wrote A and B now ships: a stored A is replaced, while a stored C is
    // kept. A value with no digest on record is kept too. Nothing is recorded for a kept value, so
    // later runs go on treating it as the operator's.
    if (stored && (last == seeded.end() || engine::Sha256::Hex(*stored) != last->second)) {
        ++count.kept;
        return false;
    }
    // Reached also when an item seeded before is gone from the store: it is added again.
    write(stored.has_value());
    ++(stored ? count.updated : count.added);
    RecordSeed(tx, kind, item, digest);
    return true;
}
}  // namespace

std::string Content::SeedFromAssets(const std::string& assetsDir) {
    std::error_code ec;
    SeedCount keys, questions;
    bool changed = false;
    // One write transaction covers the whole seed, so content and digests commit together and no
    // other writer can slip in between comparing and replacing.
    auto tx = store_.Begin(TxMode::Write);
    const auto seededKeys = SeededDigests(*tx, "title");
    for (const auto& [key, value] : ShippedTitleData(assetsDir)) {
        std::optional<std::string> stored;
        if (auto row = tx->QueryOne("SELECT value FROM title_data WHERE key = ?", {key}))
            stored = row->Text(0);
        changed |= SeedOne(*tx, "title", key, value, stored, seededKeys, keys, [&](bool) {
            tx->Execute(
                "INSERT INTO title_data (key, value, updated_ms) VALUES (?, ?, ?) "
                "ON CONFLICT(key) DO UPDATE SET value = excluded.value, updated_ms = excluded.updated_ms",
                {key, value, now_()});
        });
    }
    const fs::path questionDir = fs::path(assetsDir) / "questions";
    if (fs::is_directory(questionDir, ec)) {
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(questionDir)) {
            if (entry.path().extension() == ".json") files.push_back(entry.path());
        }
        // Directory order is unspecified. Sorting keeps the bank digest stable between starts and
        // fixes the order in which new questions are added.
        std::sort(files.begin(), files.end());
        std::vector<std::pair<fs::path, std::string>> texts;
        std::string bankText;
        for (const auto& file : files) {
            texts.emplace_back(file, ReadFile(file));
            // The file name is part of the digest, so renaming a file also causes a new
            // comparison.
            bankText += file.filename().string() + '\n' + texts.back().second;
        }
        // The bank as shipped, as a whole: unchanged since the last start, there is nothing to compare.
        const std::string bankDigest = engine::Sha256::Hex(bankText);
        const auto bank = tx->QueryOne("SELECT digest FROM content_seeds WHERE kind = 'bank' AND item = ''");
        std::vector<nlohmann::json> records;
        // With an unchanged bank `records` stays empty and the question step is skipped: the
        // counts are all zero, and a question removed from the store is not restored until the
        // bank changes.
        if (!bank || bank->Text(0) != bankDigest) {
            for (const auto& [file, text] : texts) {
                // The final false turns parse exceptions off; bad JSON comes back as a discarded
                // value, which lets the error name the file.
                const auto value = nlohmann::json::parse(text, nullptr, false);
                if (value.is_discarded())
                    throw StoreError("question file is not valid JSON: " + file.string());
                for (const auto& record : RecordsOf(value)) records.push_back(record);
            }
        }
        if (!records.empty()) {
            std::map<std::string, std::string> stored;
            for (const auto& row : tx->Query("SELECT question_id, body FROM questions"))
                stored.emplace(row.Text(0), row.Text(1));
            const auto seeded = SeededDigests(*tx, "question");
            std::set<std::string> seen;
            for (size_t i = 0; i < records.size(); ++i) {
                // The position runs across all files together: after a first file of 10 records,
                // the second record of the next file is "question 12".
                const auto record = Normalise(records[i], i);
                const std::string id = record["ID"].get<std::string>();
                if (!seen.insert(id).second)
                    throw StoreError("the shipped question bank holds the ID " + id + " twice");
                const std::string body = record.dump();
                const auto it = stored.find(id);
                const auto current = it == stored.end() ? std::nullopt : std::optional(it->second);
                changed |= SeedOne(*tx, "question", id, body, current, seeded, questions, [&](bool) {
                    tx->Execute(
                        "INSERT INTO questions (question_id, body) VALUES (?, ?) "
                        "ON CONFLICT(question_id) DO UPDATE SET body = excluded.body",
                        {id, body});
                });
            }
            // Recorded only after every record has been compared, since this digest lets later
            // starts skip them all.
            RecordSeed(*tx, "bank", "", bankDigest);
        }
    }
    // Newly recorded digests alone do not raise the revision, because nothing the players receive
    // has changed.
    if (changed) BumpRevision(*tx);
    tx->Commit();
    Changed();
    const auto line = [](const SeedCount& c, const char* what) {
        return std::to_string(c.added) + " " + what + " added, " + std::to_string(c.updated) + " updated, " +
               std::to_string(c.kept) + " kept as changed here";
    };
    return "seeded title data (" + line(keys, "keys") + ") and questions (" + line(questions, "questions") +
           ")";
}

}  // namespace server
