/*
 * Lets operators view and edit the title data the game client reads, with the challenge list
 * editable record by record. Both save routes turn links to this server into the placeholder,
 * check the value, then store it with an audit row in one write transaction and announce the
 * change after the commit. The challenge route rereads the list inside its write transaction and
 * changes one record in it, while the general route replaces a key's whole value. Both pass
 * through CheckedValue, so a challenge list sent by either way meets the same checks.
 */
#include <filesystem>
#include <set>
#include <vector>

#include "server/admin/AdminAccess.h"
#include "server/admin/AdminRoutes.h"
#include "server/admin/ChallengeRecords.h"
#include "server/admin/TextFold.h"
#include "server/content/Content.h"
#include "server/core/ServerContext.h"
#include "server/http/ApiError.h"
#include "server/http/HttpServer.h"
#include "server/http/JsonInput.h"

namespace server {

namespace {
// The one key whose records get the deeper check of ChallengeRecords::Check and their own save
// route.
constexpr const char* kChallengesKey = "DesafiosDisponibles";

enum class Type { Text, Int, Bool };

// One rule of the table below: in the records of title-data key `key`, `member` must have this
// type if it is present.
struct KeyMember {
    const char* key;
    const char* member;
    Type type;
};

// The members the client decodes from the other keys, by type: a member of the wrong type would
// decode as empty on the phone.
constexpr KeyMember kKeyMembers[] = {
    {"ServerStatus", "Status", Type::Text},
    {"ServerStatus", "Message", Type::Text},
    {"GameVersion", "iOSVersion", Type::Text},
    {"GameVersion", "AndroidVersion", Type::Text},
    {"GameVersion", "PopupTitle", Type::Text},
    {"GameVersion", "PopupDesc", Type::Text},
    {"Terms", "Terminos", Type::Text},
    {"AcercaDe", "Acerca", Type::Text},
    {"ResetTime", "Desafio", Type::Text},
    {"ResetTime", "Dia", Type::Int},
    {"ResetTime", "Hora", Type::Int},
    {"ResetTime", "Min", Type::Int},
    {"ResetTime", "Seg", Type::Int},
    {"ResetTime", "TotalDiasHastaElReset", Type::Int},
    {"Banner", "LinkBanner", Type::Text},
    {"Banner", "URLBanner", Type::Text},
    {"InfoTrivolta", "Descripcion", Type::Text},
    {"InfoTrivolta", "Info", Type::Text},
};

// The categories of the question bank, folded with TextFold, for the check of the challenges.
// Parsing runs without exceptions, so a body that is not JSON comes back as a discarded value,
// fails is_object() and is skipped instead of failing the whole check.
std::set<std::string> BankCategories(Transaction& tx) {
    std::set<std::string> categories;
    for (const auto& row : tx.Query("SELECT body FROM questions")) {
        const auto record = nlohmann::json::parse(row.Text(0), nullptr, false);
        if (record.is_object() && record.contains("category") && record["category"].is_string())
            categories.insert(TextFold::Fold(record["category"].get<std::string>()));
    }
    return categories;
}

// Returns a test of whether a path such as /pictures/cup.png has a file behind it. The folders are
// copied into the lambda, so it does not refer to the context later. A folder that is not
// configured stays an empty string and counts as holding nothing.
ChallengeRecords::HostedExists HostedFiles(const ServerContext& context) {
    namespace fs = std::filesystem;
    const std::string pictures = context.picturesDir();
    const std::string sources =
        context.assetsDir().empty() ? "" : (fs::path(context.assetsDir()) / "pictures").string();
    const std::string videos = context.videosDir();
    return [pictures, sources, videos](const std::string& path) {
        std::error_code ec;
        // The error_code overload makes a file system error read as "no such file" instead of
        // throwing.
        const auto in = [&](const std::string& dir, const std::string& rest) {
            return !dir.empty() && fs::is_regular_file(fs::path(dir) / rest, ec);
        };
        if (path.rfind("/videos/", 0) == 0) return in(videos, path.substr(8));
        if (path.rfind("/pictures/", 0) != 0) return false;
        // For /pictures/cup.png the rest is "cup.png": the test looks for cup.png among the
        // rendered pictures, then for cup.svg among the sources.
        std::string rest = path.substr(10);
        if (rest.ends_with(".svg")) return in(sources, rest);
        if (!rest.ends_with(".png")) return false;  // the picture route serves nothing else
        // A PNG is served from the rendered folder; its SVG source is what the build renders it from.
        return in(pictures, rest) || in(sources, rest.substr(0, rest.size() - 4) + ".svg");
    };
}

// A title-data value as the client decodes it: an object whose "Items" holds the records.
nlohmann::json CheckedValue(Transaction& tx, const ServerContext& context, const std::string& key,
                            const std::string& text) {
    // With exceptions off, a syntax error gives a discarded value, which the next line turns into
    // a 400 that names the key.
    const auto value = nlohmann::json::parse(text, nullptr, false);
    if (value.is_discarded()) throw ApiError::BadRequest(key + ": the value is not valid JSON");
    if (!value.is_object() || !value.contains("Items") || !value["Items"].is_array())
        throw ApiError::BadRequest(key +
                                   ": the value must be an object whose \"Items\" is a list of records");
    // Records are counted from 1 in the messages, so index 0 is reported as "record 1".
    for (size_t i = 0; i < value["Items"].size(); ++i) {
        const auto& record = value["Items"][i];
        const std::string where = key + ": record " + std::to_string(i + 1);
        if (!record.is_object()) throw ApiError::BadRequest(where + " is not an object");
        for (const auto& member : kKeyMembers) {
            // An absent member passes, and a key without rows in kKeyMembers has just its outer
            // shape checked.
            if (key != member.key || !record.contains(member.member)) continue;
            const auto& field = record[member.member];
            // A whole number must be written as one: 3 passes for Int, while 3.0 and "3" do not.
            const bool ok = member.type == Type::Text  ? field.is_string()
                            : member.type == Type::Int ? field.is_number_integer()
                                                       : field.is_boolean();
            if (!ok)
                throw ApiError::BadRequest(where + ": " + member.member + " must be " +
                                           (member.type == Type::Text  ? "text"
                                            : member.type == Type::Int ? "a whole number"
                                                                       : "true or false"));
        }
    }
    // Comes last because it relies on "Items" being a list of objects, which the steps above have
    // established.
    if (key == kChallengesKey)
        ChallengeRecords::Check(value["Items"], HostedFiles(context), BankCategories(tx));
    return value;
}

// A missing key, text that does not parse and a value without an "Items" list all give an empty
// array, so callers can loop over or append to the result without further tests.
nlohmann::json StoredChallenges(const TitleDataMap& data) {
    const auto it = data.find(kChallengesKey);
    if (it == data.end()) return nlohmann::json::array();
    const auto value = nlohmann::json::parse(it->second, nullptr, false);
    if (!value.is_object() || !value.contains("Items") || !value["Items"].is_array())
        return nlohmann::json::array();
    return value["Items"];
}

// Wraps the records in the "Items" object that StoredChallenges unwraps, indented by two spaces.
// The strict handler throws on invalid UTF-8 instead of putting altered text into the database.
std::string ChallengesValue(const nlohmann::json& records) {
    return nlohmann::json{{"Items", records}}.dump(2, ' ', false, nlohmann::json::error_handler_t::strict);
}

// The addresses this server is reached at: its own, and the one the console's page came from (the
// balancer's, say).
std::vector<std::string> OwnOrigins(const ServerContext& context, const JsonRequest& req) {
    std::vector<std::string> origins;
    if (!context.baseUrl().empty()) origins.push_back(context.baseUrl());
    const std::string host = req.Header("Host");
    // The Host header carries no scheme, so it is taken from the forwarded protocol.
    if (!host.empty()) origins.push_back((AdminAccess::OverTls(req) ? "https://" : "http://") + host);
    return origins;
}

// A link to this server typed (or pasted from the game) with its full address would break once the
// server moves (the embedded one takes a new port on every start): it is kept as the placeholder.
std::string PortableText(std::string text, const std::vector<std::string>& origins) {
    for (const auto& origin : origins) {
        const std::string from = origin + "/";
        const std::string to = std::string(Content::kBaseUrlPlaceholder) + "/";
        // The search resumes behind the inserted placeholder, so replaced text is not scanned
        // again.
        for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
            text.replace(at, from.size(), to);
    }
    return text;
}

// Changes the record in place, and just its direct string members; nested objects and lists stay
// as they are.
void PortableLinks(nlohmann::json& record, const std::vector<std::string>& origins) {
    for (auto& [member, value] : record.items()) {
        if (value.is_string()) value = PortableText(value.get<std::string>(), origins);
    }
}

// Stores one value and its audit row together; other servers on the database see it through the
// raised content revision, as they see the set-title-data sub-command's writes.
void StoreValue(ServerContext& context, const OperatorSession& session, const std::string& key,
                const std::string& value, const std::string& action, const std::string& detail) {
    auto tx = context.store().Begin(TxMode::Write);
    context.content().SetTitleData(*tx, key, value);
    Operators::Audit(*tx, session.operatorId, action, detail, context.NowMillis());
    tx->Commit();
    // Runs after the commit, so an exception in any step before it leaves the change unannounced.
    context.content().Changed();
}
}  // namespace

// The handlers keep references to context and access, so both must outlive the server's routes.
void RegisterAdminContentRoutes(ServerContext& context, const AdminAccess& access, HttpServer& http) {
    http.Get("/admin/api/titledata", [&context, &access](JsonRequest& req) -> JsonReply {
        (void)access.Read(req);
        // As stored: the placeholder kept, so that the forms show and save it as it is.
        const auto data = context.content().TitleData(Content::kBaseUrlPlaceholder);
        // The shipped values come along so that the page can tell an edited key from an untouched
        // one.
        const auto shipped = Content::ShippedTitleData(context.assetsDir());
        nlohmann::json keys = nlohmann::json::array();
        for (const auto& [key, value] : data) {
            const auto file = shipped.find(key);
            // A key without a shipped file gets an empty "shipped" and a false "asShipped";
            // otherwise the texts must be equal to the byte, so a difference in white space alone
            // counts as an edit.
            keys.push_back({{"key", key},
                            {"value", value},
                            {"shipped", file == shipped.end() ? "" : file->second},
                            {"asShipped", file != shipped.end() && file->second == value}});
        }
        // Kept as written in the questions, unlike the folded names of BankCategories; the set
        // removes duplicates and sorts them.
        std::set<std::string> categories;
        {
            auto tx = context.store().Begin(TxMode::Read);
            for (const auto& row : tx->Query("SELECT body FROM questions")) {
                const auto record = nlohmann::json::parse(row.Text(0), nullptr, false);
                if (record.is_object() && record.value("category", std::string()) != "")
                    categories.insert(record["category"].get<std::string>());
            }
        }
        return nlohmann::json{
            {"challenges", StoredChallenges(data)}, {"keys", keys}, {"categories", categories}};
    });
    // One challenge record, replacing the one whose id was `replaces` (empty: a new one, last).
    http.Post("/admin/api/challenges/save", [&context, &access](JsonRequest& req) -> JsonReply {
        const auto session = access.Change(req);
        JsonInput in(req.body);
        const std::string replaces = in.OptionalString("replaces", 16).value_or("");
        const auto found = req.body.find("challenge");
        if (found == req.body.end() || !found->is_object())
            throw ApiError::BadRequest("missing \"challenge\"");
        nlohmann::json challenge = *found;
        // Done before the record joins the list, so the check, the stored value and the audit row
        // all see the placeholder form.
        PortableLinks(challenge, OwnOrigins(context, req));
        // Covers the read, the check and the write, so the list that is checked is the one that
        // gets stored.
        auto tx = context.store().Begin(TxMode::Write);
        // Read in this transaction: an edit made meanwhile by another operator or server is kept.
        TitleDataMap stored;
        if (auto row =
                tx->QueryOne("SELECT value FROM title_data WHERE key = ?", {std::string(kChallengesKey)}))
            stored.emplace(kChallengesKey, row->Text(0));
        // With no stored row this is an empty list, to which a first challenge can be added.
        nlohmann::json records = StoredChallenges(stored);
        bool replaced = false;
        if (!replaces.empty()) {
            for (auto& record : records) {
                // The first record with the old id is overwritten where it stands, so the order of
                // the list is kept. The new record may carry another id: with `replaces` "7" and a
                // challenge whose Id is "8", 8 takes the place of 7.
                if (record.is_object() && record.value("Id", std::string()) == replaces) {
                    record = challenge;
                    replaced = true;
                    break;
                }
            }
            // Reached when the record was removed or given another id since the page loaded.
            // Appending it instead would bring back a challenge that someone else took out.
            if (!replaced)
                throw ApiError::Conflict(
                    "ChallengeChanged", "no challenge has the id " + replaces + " any more: reload the list");
        } else {
            records.push_back(challenge);
        }
        // The list is serialized first, so that the very text that passes the check is the text
        // stored. The check covers the whole list, not just the record that was sent.
        const std::string value = ChallengesValue(records);
        (void)CheckedValue(*tx, context, kChallengesKey, value);
        context.content().SetTitleData(*tx, kChallengesKey, value);
        // The audit row holds the one record that was sent, while title_data receives the full
        // list.
        Operators::Audit(*tx, session.operatorId, replaced ? "challenge.edit" : "challenge.add",
                         challenge.dump(), context.NowMillis());
        tx->Commit();
        context.content().Changed();
        return nlohmann::json{{"challenges", records}};
    });
    http.Post("/admin/api/titledata/save", [&context, &access](JsonRequest& req) -> JsonReply {
        const auto session = access.Change(req);
        JsonInput in(req.body);
        const std::string key = in.String("key", 64, 1);
        // Works on the raw text before it is parsed, so links inside nested records are reached
        // too, which PortableLinks would leave alone.
        const std::string value = PortableText(in.String("value", 1 << 20, 1), OwnOrigins(context, req));
        {
            // The block ends this read transaction before StoreValue begins its write transaction.
            auto tx = context.store().Begin(TxMode::Read);
            (void)CheckedValue(*tx, context, key, value);
        }
        StoreValue(context, session, key, value, "titledata.set", key + ": " + value);
        return nlohmann::json{{"key", key}};
    });
}

}  // namespace server
