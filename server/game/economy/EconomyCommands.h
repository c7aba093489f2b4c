#pragma once
// The economy's sub-commands of trivia-server, run against a database that a server may be using:
//   new-season STATISTIC                  ends the current season of STATISTIC and starts the next
//   grant-item PLAYER ITEM [KEY=VALUE...]  gives the player (its public id) an item of a catalogue
//   set-catalog VERSION FILE               replaces a catalogue version ("default" for the default)
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace server {

class ServerContext;

// nullopt when `args` is no economy command; otherwise the exit status. Throws std::runtime_error
// (ApiError included) with a message for the user.
[[nodiscard]] std::optional<int> RunEconomyCommand(const std::vector<std::string>& args,
                                                   ServerContext& context, std::ostream& out);

// Usage lines for the help text.
[[nodiscard]] const char* EconomyCommandsHelp();

}  // namespace server
