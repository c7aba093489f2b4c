/*
 * Checks a list of challenge records before it is accepted and throws a bad request at the first
 * fault, naming the challenge and the member. ChallengeRecords::Check builds a RecordCheck for
 * each record, which walks the kMembers table and then tests the rules that tie members together.
 * Only after that does Check compare ids and names across the list. The order matters: the later
 * steps read members without looking whether they exist, relying on the table walk.
 */
#include "server/admin/ChallengeRecords.h"

#include <regex>

#include "server/accounts/ChallengeDate.h"
#include "server/admin/TextFold.h"
#include "server/content/Content.h"
#include "server/http/ApiError.h"
#include "server/http/JsonInput.h"

namespace server {

namespace {

// A Flag is the text "si" or "no", while a Bool is a true JSON boolean. A Link may be empty; a
// Picture may not, except the web button's.
enum class Kind { Text, Flag, Int, Number, Bool, Picture, Link, Categories };

// One row of the table that CheckMember works from: a new member of the record needs a row here,
// and code only if its kind does not cover its rule.
struct Member {
    const char* name;
    Kind kind;
    double min = 0, max = 0;  // Int, Number; Text: the length
    bool optional = false;    // may be absent (the server's own members)
};

// Every member of the record, in its order; ranges are what a game can hold.
constexpr Member kMembers[] = {
    {"Nombre", Kind::Text, 1, 64},
    {"Id", Kind::Text, 1, 9},
    {"CoolDownDesafioMinutos", Kind::Int, 0, static_cast<double>(ChallengeRecords::kMaxCooldownMinutes)},
    {"PuntosBasicos", Kind::Int, 0, 100000},
    {"DesafioFinaliza", Kind::Flag},
    {"HoraDeFinalizacion", Kind::Int, 0, 23},
    {"BonusRacha", Kind::Int, 0, 100000},
    {"BonusTiempo", Kind::Int, 0, 100000},
    {"Prendido", Kind::Flag},
    {"DescripcionDesafio", Kind::Text, 1, 1000},
    {"RecompensaTickets", Kind::Int, 0, 1000},
    {"Priority", Kind::Int, -1000000, 1000000},
    {"PreguntasAResponder", Kind::Int, 1, 100},
    {"TiempoParaResponder", Kind::Number, 0, 600},
    {"LinkIconoDesafio", Kind::Picture},
    {"LinkImagenMarca", Kind::Picture},
    {"LinkImagenAdentroDesafio", Kind::Picture},
    {"LinkImagenFinalDelDesafio", Kind::Picture},
    {"TieneLeaderboard", Kind::Bool},
    {"PreguntasServer", Kind::Bool},
    {"LinkVideo", Kind::Link},
    {"esLinkWeb", Kind::Flag},
    {"LinkWeb", Kind::Link},
    {"TextoBotonWeb", Kind::Text, 0, 200},
    {"ImagenBotonWeb", Kind::Picture},
    {"CallToAction", Kind::Link},
    {"RecompensaBotonWeb", Kind::Int, 0, 1000, true},
    {"Categorias", Kind::Categories, 0, 0, true},
};

// Matches "{{BASE_URL}}/pictures/icons/a-1.png" with group 1 "/pictures/icons/a-1.png" and group 2
// "pictures". At most one subfolder is allowed, and names hold no dot before the extension. The
// static is compiled once, on first use.
const std::regex& HostedLink() {
    // Group 1: the path on this server; group 2: its folder.
    static const std::regex kLink(
        R"(\{\{BASE_URL\}\}(/(pictures|videos)/(?:[A-Za-z0-9_-]{1,64}/)?[A-Za-z0-9_-]{1,64}\.(?:png|svg|mp4|webm)))");
    return kLink;
}

// Takes http or https in lower case, a host and an optional path. regex_match must cover the whole
// text, so a space anywhere refuses it.
bool OutsideLink(const std::string& text) {
    static const std::regex kOutside(R"(https?://[^\s/]+(/\S*)?)");
    return std::regex_match(text, kOutside);
}

// Checks one record. It keeps references to the record, the callback and the categories, so it
// must not outlive the call that made it.
class RecordCheck {
  public:
    RecordCheck(const nlohmann::json& record, size_t index, const ChallengeRecords::HostedExists& hosted,
                const std::set<std::string>& categories)
        : record_(record), hosted_(hosted), categories_(categories) {
        // Counts from 1 for the reader: the record at index 2 named "Gol" is reported as
        // "challenge 3 (Gol)". The name is added only if it can be read, since nothing has been
        // checked yet.
        where_ = "challenge " + std::to_string(index + 1);
        if (record.is_object()) {
            const auto name = record.find("Nombre");
            if (name != record.end() && name->is_string() && !name->get<std::string>().empty())
                where_ += " (" + name->get<std::string>() + ")";
        }
    }

    // CheckMember goes first over the whole table. CheckName and the LinkWeb rule use operator[]
    // on a const record, which requires that the key exists, and expect strings there.
    void Run() const {
        if (!record_.is_object()) Fail("", "is not an object");
        for (const auto& member : kMembers) CheckMember(member);
        CheckName();
        const std::string web = record_["LinkWeb"];
        // The detail screen's second button shows only with a link; then it needs its caption and picture.
        if (!web.empty()) {
            if (record_["TextoBotonWeb"].get<std::string>().empty())
                Fail("TextoBotonWeb", "is empty, but LinkWeb shows the second button");
            if (record_["ImagenBotonWeb"].get<std::string>().empty())
                Fail("ImagenBotonWeb", "is missing: LinkWeb shows the second button with this picture");
        }
    }

    // Does not return, so callers can use a value right after the test that would have failed. An
    // empty member leaves out the colon: "challenge 3 is not an object".
    [[noreturn]] void Fail(const std::string& member, const std::string& fault) const {
        throw ApiError::BadRequest(where_ + (member.empty() ? "" : ": " + member) + " " + fault);
    }

  private:
    void CheckMember(const Member& member) const {
        const auto it = record_.find(member.name);
        // null counts as absent: fine for an optional member, a fault for the others.
        if (it == record_.end() || it->is_null()) {
            if (member.optional) return;
            Fail(member.name, "is missing");
        }
        const auto& value = *it;
        switch (member.kind) {
            case Kind::Text: {
                if (!value.is_string()) Fail(member.name, "must be text");
                const auto length = Utf8Length(value.get<std::string>());
                if (!length) Fail(member.name, "is not UTF-8 text");
                // The table's smallest text lengths are 0 and 1, so falling below the minimum can
                // only mean empty text.
                if (*length < member.min) Fail(member.name, "is empty");
                if (*length > member.max)
                    Fail(member.name, "is longer than " + std::to_string(static_cast<int>(member.max)));
                // With the table's limit of 9, an Id is at most 999999999. The digit test also
                // refuses signs, spaces and decimal points.
                if (std::string(member.name) == "Id" &&
                    value.get<std::string>().find_first_not_of("0123456789") != std::string::npos)
                    Fail(member.name, "must be a whole number written as text (\"107\")");
                return;
            }
            case Kind::Flag:
                if (!value.is_string() || (value != "si" && value != "no"))
                    Fail(member.name, "must be \"si\" or \"no\"");
                return;
            case Kind::Bool:
                if (!value.is_boolean()) Fail(member.name, "must be true or false");
                return;
            case Kind::Int:
            case Kind::Number: {
                // A float without a fraction passes as whole: 30.0 is taken for an Int, 30.5 is
                // not.
                const bool whole = value.is_number_integer() ||
                                   (value.is_number_float() &&
                                    value.get<double>() == static_cast<int64_t>(value.get<double>()));
                if (!value.is_number() || (member.kind == Kind::Int && !whole))
                    Fail(member.name,
                         member.kind == Kind::Int ? "must be a whole number" : "must be a number");
                const double number = value.get<double>();
                // Both ends belong to the range: HoraDeFinalizacion may be 0 or 23, but not 24.
                if (number < member.min || number > member.max) {
                    std::string range = "from " + Figure(member.min) + " to " + Figure(member.max);
                    if (std::string(member.name) == "CoolDownDesafioMinutos")
                        range +=
                            " minutes (a cooldown can last no more than 366 days, and never less than none)";
                    Fail(member.name, "is " + value.dump() + ": it must be " + range);
                }
                return;
            }
            case Kind::Picture:
            case Kind::Link:
                CheckLink(member, value);
                return;
            case Kind::Categories:
                if (!value.is_array()) Fail(member.name, "must be a list of category names");
                // The set must hold folded names, since each name is folded before the lookup. An
                // empty list passes.
                for (const auto& category : value) {
                    if (!category.is_string() ||
                        !categories_.count(TextFold::Fold(category.get<std::string>())))
                        Fail(member.name,
                             "names " + category.dump() + ", which is no category of the question bank");
                }
                return;
        }
    }

    // Tries the cases in order: empty, a file on this server, a broken link to this server, then
    // an outside link.
    void CheckLink(const Member& member, const nlohmann::json& value) const {
        if (!value.is_string()) Fail(member.name, "must be text");
        const std::string link = value;
        if (link.empty()) {
            // The web button's picture is checked with LinkWeb; the other pictures are always shown.
            if (member.kind == Kind::Picture && std::string(member.name) != "ImagenBotonWeb")
                Fail(member.name, "is missing: the game shows this picture");
            return;
        }
        std::smatch match;
        if (std::regex_match(link, match, HostedLink())) {
            // The folder decides between picture and video. Only a Picture member insists on it; a
            // Link may point to either.
            const bool picture = match[2] == "pictures";
            if (member.kind == Kind::Picture && !picture)
                Fail(member.name, "must link a picture, not a video");
            // The callback gets the path without the placeholder, such as "/videos/intro.mp4".
            if (!hosted_(match[1].str()))
                Fail(member.name, std::string("links ") + (picture ? "a picture" : "a video") +
                                      " this server does not have: " + match[1].str());
            return;
        }
        // A link with the placeholder that missed the pattern gets its own message. The test must
        // precede OutsideLink, which would accept the placeholder inside an outside link's path.
        if (link.find(Content::kBaseUrlPlaceholder) != std::string::npos)
            Fail(member.name, "links a file of this server that does not exist: " + link);
        if (!OutsideLink(link)) Fail(member.name, "is no link: " + link);
    }

    // front and back need a name that is not empty, which the table's minimum of 1 has ensured by
    // now.
    void CheckName() const {
        const std::string name = record_["Nombre"];
        if (name.front() == ' ' || name.back() == ' ') Fail("Nombre", "starts or ends with a space");
        // A winner's report names the challenge by the date in its name; a date that is no day
        // would leave the reports named by the whole name instead.
        static const std::regex kDate(R"(\b\d{1,2}[/-]\d{1,2}[/-]\d{4}\b)");
        std::smatch match;
        // FromName giving the whole name back means it found no day. "Reto 31/2/2025" fits the
        // pattern but is no day, so it is refused; a name without such a pattern is not tested.
        if (std::regex_search(name, match, kDate) && ChallengeDate::FromName(name) == name)
            Fail("Nombre", "holds " + match[0].str() + ", which is no day (day first: 5/3/2025)");
    }

    // Prints a limit without needless decimals: 23 gives "23", where to_string on the double would
    // give "23.000000".
    static std::string Figure(double value) {
        const auto whole = static_cast<int64_t>(value);
        return whole == value ? std::to_string(whole) : std::to_string(value);
    }

    const nlohmann::json& record_;
    const ChallengeRecords::HostedExists& hosted_;
    const std::set<std::string>& categories_;
    std::string where_;
};

}  // namespace

// Returns quietly if all is well, an empty list included. The categories must come already folded,
// and hostedExists is called only for links that have the form of a hosted file.
void ChallengeRecords::Check(const nlohmann::json& records, const HostedExists& hostedExists,
                             const std::set<std::string>& categories) {
    if (!records.is_array()) throw ApiError::BadRequest("the challenges must be a list of records");
    std::set<std::string> ids, names;
    for (size_t i = 0; i < records.size(); ++i) {
        const RecordCheck check(records[i], i, hostedExists, categories);
        // Must come before the two inserts below, which read Id and Nombre as strings that exist.
        check.Run();
        // The id keys the players' cooldowns and the name their leaderboard: two alike would share them.
        if (!ids.insert(records[i]["Id"].get<std::string>()).second)
            check.Fail("Id", "\"" + records[i]["Id"].get<std::string>() + "\" is another challenge's id too");
        // Names are compared folded, ids as written. The later of two equal records is the one
        // reported.
        if (!names.insert(TextFold::Fold(records[i]["Nombre"].get<std::string>())).second)
            check.Fail("Nombre", "is another challenge's name too");
    }
}

}  // namespace server
