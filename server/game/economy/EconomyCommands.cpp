/*
 * Runs the economy's sub-commands from the command line and prints one line for each success.
 * RunEconomyCommand picks the handler by the first word and the number of arguments, and the
 * handlers pass the work to Seasons, PrizeGrants and Catalogs. Failures leave as exceptions, so a
 * handler that returns has succeeded and answers 0.
 */
#include "server/game/economy/EconomyCommands.h"

#include <fstream>
#include <sstream>

#include "server/core/ServerContext.h"
#include "server/game/economy/Catalogs.h"
#include "server/game/economy/Economy.h"
#include "server/game/economy/ItemInstances.h"
#include "server/game/economy/PrizeGrants.h"
#include "server/game/economy/Seasons.h"
#include "server/http/ApiError.h"

namespace server {

namespace {

// Builds an Economy of its own for this one run, because StartNext needs the settings and the
// ranking it holds.
int NewSeason(ServerContext& context, const std::string& statistic, std::ostream& out) {
    Economy economy(context);
    const auto result = Seasons::StartNext(economy, statistic);
    out << "season " << result.newVersion << " of \"" << statistic << "\" started; " << result.trophies
        << " trophies granted for season " << result.endedVersion << std::endl;
    return 0;
}

// args[1] is the player's public id, args[2] the item, and the pairs start at 3. They are all read
// before the grant, so a malformed pair grants nothing.
int GrantItem(ServerContext& context, const std::vector<std::string>& args, std::ostream& out) {
    CustomData data;
    for (size_t i = 3; i < args.size(); ++i) {
        // Splits at the first "=": "Code=a=b" gives the value "a=b", and "Code=" an empty one,
        // while "=b" is refused for its empty key.
        const auto equals = args[i].find('=');
        if (equals == std::string::npos || equals == 0)
            throw std::runtime_error("custom data is KEY=VALUE: " + args[i]);
        data[args[i].substr(0, equals)] = args[i].substr(equals + 1);
    }
    const auto granted = PrizeGrants::Grant(context, args[1], args[2], data);
    out << "granted \"" << granted.itemId << "\" to " << args[1] << " as instance " << granted.instanceId
        << std::endl;
    return 0;
}

// The file is read and parsed before the write transaction begins, so an unreadable or malformed
// one never takes it.
int SetCatalog(ServerContext& context, const std::string& name, const std::string& path, std::ostream& out) {
    std::ifstream file(path);
    if (!file) throw std::runtime_error("cannot read " + path);
    std::stringstream text;
    text << file.rdbuf();
    auto json = nlohmann::json::parse(text.str(), nullptr, false);
    if (json.is_discarded()) throw std::runtime_error(path + " is not valid JSON");
    auto tx = context.store().Begin(TxMode::Write);
    const size_t count = Catalogs::Set(*tx, Catalogs::VersionOfName(name), json);
    // Reached only when Set accepted every record; if it throws, the replacement is not committed.
    // The success line comes after, so it reports stored items.
    tx->Commit();
    out << "catalogue \"" << name << "\" holds " << count << " items" << std::endl;
    return 0;
}

}  // namespace

// A known command with the wrong number of arguments, such as "new-season" alone, also gives
// nullopt, just like an unknown word. Only grant-item takes a variable number.
std::optional<int> RunEconomyCommand(const std::vector<std::string>& args, ServerContext& context,
                                     std::ostream& out) {
    if (args.empty()) return std::nullopt;
    if (args[0] == "new-season" && args.size() == 2) return NewSeason(context, args[1], out);
    if (args[0] == "grant-item" && args.size() >= 3) return GrantItem(context, args, out);
    if (args[0] == "set-catalog" && args.size() == 3) return SetCatalog(context, args[1], args[2], out);
    return std::nullopt;
}

// A raw string, so its line breaks and indentation are printed as they stand. Keep the argument
// lists in step with the tests in RunEconomyCommand.
const char* EconomyCommandsHelp() {
    return R"(Economy (also while a server runs on the same database; it sees a new season within 1 s):
  new-season STATISTIC    ends the current season (version) of STATISTIC and starts the next; every
                          ranked player of the ended one gets a "TrofeoLeaderboard" item with
                          "Position" (1-based rank) and "LeadeboardName".
  grant-item PLAYER ITEM [KEY=VALUE...]
                          gives the player (its public player id) an instance of ITEM from the
                          default or the "TrofeoLeaderboard" catalogue, with the custom data given
                          (prizes: TituloDelPremio, ImagenPremio, Description, TipoDePremio, LinkQR,
                          Code, NombreDesafio; notifications: TermsOrNotification, Code).
  set-catalog VERSION FILE
                          replaces a catalogue version with FILE ({"Items": [...]}); "default" names
                          the default catalogue.
)";
}

}  // namespace server
