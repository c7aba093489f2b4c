/*
 * Lets an operator search the question bank, edit one question and import a file of them. Question
 * bodies are stored as JSON text, so both the search and the check on categories parse the rows
 * one by one and skip what is no object. The two writing routes follow one order: the session from
 * access.Change, a write transaction, ImportQuestions, the audit row, Commit, then Changed. A
 * throw on the way leaves before Commit, so neither the questions nor the audit row are committed.
 */
#include <algorithm>
#include <map>
#include <set>

#include "server/admin/AdminAccess.h"
#include "server/admin/AdminRoutes.h"
#include "server/admin/TextFold.h"
#include "server/content/Content.h"
#include "server/core/ServerContext.h"
#include "server/http/ApiError.h"
#include "server/http/HttpServer.h"

namespace server {

namespace {
// Caps the questions a search sends back, not the count of matches: 250 matches answer with 100
// questions and "matches" 250.
constexpr size_t kMaxResults = 100;
// The keys are spelled as the records spell them. CheckedEdit looks up exactly these, so changing
// a spelling here alone would find no value and refuse the edit as empty.
constexpr const char* kFields[] = {"question", "right",   "wrong",      "worngTwo", "wrongThree",
                                   "category", "SubTipo", "Dificultad", "ID"};

std::string Fold(const std::string& text) {
    return TextFold::Fold(text);
}

// Reads a field as text whatever its JSON type: a missing one gives empty text, a string its
// content, and the number 107 gives "107".
std::string Text(const nlohmann::json& record, const char* name) {
    const auto it = record.find(name);
    if (it == record.end()) return {};
    return it->is_string() ? it->get<std::string>() : it->dump();
}

// The bank's checker asks more of an edited record than an import does: every field filled.
nlohmann::json CheckedEdit(const nlohmann::json& record) {
    if (!record.is_object()) throw ApiError::BadRequest("\"question\" must be an object");
    // Built anew rather than copied, so a member outside kFields does not reach the bank.
    nlohmann::json out = nlohmann::json::object();
    for (const char* field : kFields) {
        std::string value = Text(record, field);
        const auto first = value.find_first_not_of(" \t\r\n");
        if (first == std::string::npos) throw ApiError::BadRequest(std::string("\"") + field + "\" is empty");
        // Trims both ends: in " Lima " the first kept position is 1 and the last 4, so 4 - 1 + 1 =
        // 4 characters stay.
        value = value.substr(first, value.find_last_not_of(" \t\r\n") - first + 1);
        out[field] = value;
    }
    std::vector<std::string> answers = {Fold(out["right"]), Fold(out["wrong"]), Fold(out["worngTwo"]),
                                        Fold(out["wrongThree"])};
    // adjacent_find compares neighbours only, so equal answers must first be brought together: b,
    // a, c, a becomes a, a, b, c and is refused.
    std::sort(answers.begin(), answers.end());
    if (std::adjacent_find(answers.begin(), answers.end()) != answers.end())
        throw ApiError::BadRequest("the four answers must differ");
    (void)NormaliseQuestion(out);
    return out;
}

// An edit keeps to the categories and difficulties the bank uses: a typo would open a
// category of one question, shown to players under a name nobody chose.
void RequireKnownKinds(Transaction& tx, const nlohmann::json& record) {
    std::set<std::string> categories, difficulties;
    // The edited question's stored kinds count too: an edit may keep what it had.
    for (const auto& row : tx.Query("SELECT body FROM questions")) {
        // With exceptions off, a body that does not parse comes back as a discarded value, which
        // is no object: one unreadable row does not block the edit.
        const auto body = nlohmann::json::parse(row.Text(0), nullptr, false);
        if (!body.is_object()) continue;
        categories.insert(Text(body, "category"));
        difficulties.insert(Text(body, "Dificultad"));
    }
    const auto require = [](const std::set<std::string>& known, const nlohmann::json& value,
                            const char* field) {
        // An empty set means that no stored body was an object, and then any value passes.
        // Otherwise the match is exact, without folding.
        if (known.empty() || known.count(value.get<std::string>())) return;
        std::string list;
        for (const auto& k : known) list += (list.empty() ? "" : ", ") + k;
        throw ApiError::BadRequest(std::string("\"") + field + "\" must be one the bank uses: " + list);
    };
    require(categories, record["category"], "category");
    require(difficulties, record["Dificultad"], "Dificultad");
}
}  // namespace

// The handlers hold context and access by reference, so both must live as long as http can call
// them.
void RegisterAdminQuestionRoutes(ServerContext& context, const AdminAccess& access, HttpServer& http) {
    http.Get("/admin/api/questions", [&context, &access](JsonRequest& req) -> JsonReply {
        (void)access.Read(req);
        const std::string text = Fold(req.Param("text"));
        const std::string category = req.Param("category");
        const std::string difficulty = req.Param("difficulty");
        auto tx = context.store().Begin(TxMode::Read);
        nlohmann::json found = nlohmann::json::array();
        size_t matches = 0;
        std::map<std::string, std::map<std::string, int>> spread;
        for (const auto& row : tx->Query("SELECT body FROM questions ORDER BY seq")) {
            const auto record = nlohmann::json::parse(row.Text(0), nullptr, false);
            if (!record.is_object()) continue;
            const std::string recordCategory = Text(record, "category");
            const std::string recordDifficulty = Text(record, "Dificultad");
            // Counted before the filters, so the spread describes the whole bank whatever the
            // search asks for.
            ++spread[recordCategory][recordDifficulty];
            if (!category.empty() && recordCategory != category) continue;
            if (!difficulty.empty() && recordDifficulty != difficulty) continue;
            // The text may stand anywhere in the question but must be the whole ID: "10" finds the
            // ID 10, not 107.
            if (!text.empty() && Fold(Text(record, "question")).find(text) == std::string::npos &&
                Fold(Text(record, "ID")) != text)
                continue;
            // Counting goes on past the cap: the 101st match raises the count but is not added.
            if (++matches <= kMaxResults) found.push_back(record);
        }
        return nlohmann::json{{"matches", matches}, {"questions", found}, {"spread", spread}};
    });
    http.Post("/admin/api/questions/save", [&context, &access](JsonRequest& req) -> JsonReply {
        const auto session = access.Change(req);
        const auto it = req.body.find("question");
        if (it == req.body.end()) throw ApiError::BadRequest("missing \"question\"");
        const nlohmann::json record = CheckedEdit(*it);
        // Through the content's own import (the revision raised, so every server drops its pages),
        // in one transaction with its audit row.
        auto tx = context.store().Begin(TxMode::Write);
        // This route edits and does not add: an ID the bank lacks is refused here, before the
        // import could store it as a new question.
        if (!tx->QueryOne("SELECT 1 FROM questions WHERE question_id = ?", {record["ID"].get<std::string>()}))
            throw ApiError::NotFound("UnknownQuestion",
                                     "no question has the ID " + record["ID"].get<std::string>());
        RequireKnownKinds(*tx, record);
        (void)context.content().ImportQuestions(*tx, nlohmann::json::array({record}));
        Operators::Audit(*tx, session.operatorId, "question.edit", record.dump(), context.NowMillis());
        tx->Commit();
        // Comes after Commit, so that a change which failed to commit is not announced.
        context.content().Changed();
        return nlohmann::json{{"question", record}};
    });
    // A question file, as `trivia-server import-questions` takes it: all its records or none.
    http.Post("/admin/api/questions/import", [&context, &access](JsonRequest& req) -> JsonReply {
        const auto session = access.Change(req);
        const auto it = req.body.find("file");
        if (it == req.body.end()) throw ApiError::BadRequest("missing \"file\"");
        const std::string name = req.body.value("name", std::string()).substr(0, 200);
        auto tx = context.store().Begin(TxMode::Write);
        size_t known = 0;
        const size_t before = static_cast<size_t>(tx->QueryOne("SELECT COUNT(*) FROM questions")->Int(0));
        const size_t count = context.content().ImportQuestions(*tx, *it);
        // A record that added no row replaced one: 500 questions before, 20 records and 512
        // questions after give 500 + 20 - 512 = 8.
        known = before + count - static_cast<size_t>(tx->QueryOne("SELECT COUNT(*) FROM questions")->Int(0));
        Operators::Audit(*tx, session.operatorId, "questions.import",
                         (name.empty() ? std::string("a file") : name) + ": " + std::to_string(count) +
                             " records, " + std::to_string(known) + " of them replacing a question",
                         context.NowMillis());
        tx->Commit();
        context.content().Changed();
        return nlohmann::json{{"imported", count}, {"replaced", known}};
    });
}

}  // namespace server
