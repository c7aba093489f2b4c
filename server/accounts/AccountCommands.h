#pragma once
// The account API's sub-commands of trivia-server:
//   winners [--csv]   lists the winner reports with the winners' registered personal data, then the
//                     web form's entries (CSV: the reports alone, one row each, with a header)
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace server {

class ServerContext;

// nullopt when `args` is no account command; otherwise the exit status.
[[nodiscard]] std::optional<int> RunAccountCommand(const std::vector<std::string>& args,
                                                   ServerContext& context, std::ostream& out);

[[nodiscard]] const char* AccountCommandsHelp();

}  // namespace server
