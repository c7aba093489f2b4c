#include <algorithm>
#include <cctype>
#include <map>

#include "server/admin/AdminAccess.h"
#include "server/admin/AdminRoutes.h"
#include "server/content/Content.h"
#include "server/core/ServerContext.h"
#include "server/http/ApiError.h"
#include "server/http/HttpServer.h"

namespace server {

namespace {
constexpr size_t kMaxResults = 100;
constexpr const char* kFields[] = {"question", "right",   "wrong",      "worngTwo", "wrongThree",
                                   "category", "SubTipo", "Dificultad", "ID"};

// Lower case, with the accents of Spanish letters taken off, so that "musica" finds "Música".
std::string Fold(const std::string& text) {
    static const std::map<std::string, char> kAccents = {
        {"á", 'a'}, {"é", 'e'}, {"í", 'i'}, {"ó", 'o'}, {"ú", 'u'}, {"ü", 'u'}, {"ñ", 'n'},
        {"Á", 'a'}, {"É", 'e'}, {"Í", 'i'}, {"Ó", 'o'}, {"Ú", 'u'}, {"Ü", 'u'}, {"Ñ", 'n'}};
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (static_cast<unsigned char>(text[i]) >= 0x80 && i + 1 < text.size()) {
            const auto it = kAccents.find(text.substr(i, 2));
            if (it != kAccents.end()) {
                out += it->second;
                ++i;
                continue;
            }
        }
        out += static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
    }
    return out;
}

std::string Text(const nlohmann::json& record, const char* name) {
    const auto it = record.find(name);
    if (it == record.end()) return {};
    return it->is_string() ? it->get<std::string>() : it->dump();
}

// The bank's checker asks more of an edited record than an import does: every field filled.
nlohmann::json CheckedEdit(const nlohmann::json& record) {
    if (!record.is_object()) throw ApiError::BadRequest("\"question\" must be an object");
    nlohmann::json out = nlohmann::json::object();
    for (const char* field : kFields) {
        std::string value = Text(record, field);
        const auto first = value.find_first_not_of(" \t\r\n");
        if (first == std::string::npos) throw ApiError::BadRequest(std::string("\"") + field + "\" is empty");
        value = value.substr(first, value.find_last_not_of(" \t\r\n") - first + 1);
        out[field] = value;
    }
    std::vector<std::string> answers = {Fold(out["right"]), Fold(out["wrong"]), Fold(out["worngTwo"]),
                                        Fold(out["wrongThree"])};
    std::sort(answers.begin(), answers.end());
    if (std::adjacent_find(answers.begin(), answers.end()) != answers.end())
        throw ApiError::BadRequest("the four answers must differ");
    (void)NormaliseQuestion(out);
    return out;
}
}  // namespace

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
            ++spread[recordCategory][recordDifficulty];
            if (!category.empty() && recordCategory != category) continue;
            if (!difficulty.empty() && recordDifficulty != difficulty) continue;
            if (!text.empty() && Fold(Text(record, "question")).find(text) == std::string::npos &&
                Fold(Text(record, "ID")) != text)
                continue;
            if (++matches <= kMaxResults) found.push_back(record);
        }
        return nlohmann::json{{"matches", matches}, {"questions", found}, {"spread", spread}};
    });
    http.Post("/admin/api/questions/save", [&context, &access](JsonRequest& req) -> JsonReply {
        const auto session = access.Change(req);
        const auto it = req.body.find("question");
        if (it == req.body.end()) throw ApiError::BadRequest("missing \"question\"");
        const nlohmann::json record = CheckedEdit(*it);
        {
            auto tx = context.store().Begin(TxMode::Read);
            if (!tx->QueryOne("SELECT 1 FROM questions WHERE question_id = ?",
                              {record["ID"].get<std::string>()}))
                throw ApiError::NotFound("UnknownQuestion",
                                         "no question has the ID " + record["ID"].get<std::string>());
        }
        // Through the content's own import: one transaction, the revision raised, caches dropped.
        context.content().ImportQuestions(nlohmann::json::array({record}));
        auto tx = context.store().Begin(TxMode::Write);
        Operators::Audit(*tx, session.operatorId, "question.edit", record.dump(), context.NowMillis());
        tx->Commit();
        return nlohmann::json{{"question", record}};
    });
}

}  // namespace server
