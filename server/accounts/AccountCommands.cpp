/*
 * Matches the arguments of the account sub-command exactly and prints the winner reports from a
 * read transaction.
 */
#include "server/accounts/AccountCommands.h"

#include "server/accounts/WinnerReports.h"
#include "server/core/ServerContext.h"

namespace server {

std::optional<int> RunAccountCommand(const std::vector<std::string>& args, ServerContext& context,
                                     std::ostream& out) {
    if (args.empty() || args[0] != "winners") return std::nullopt;
    const bool csv = args.size() == 2 && args[1] == "--csv";
    // "winners --csv" passes, while "winners --xml" or a third argument gives nullopt, the same
    // answer as for an unknown command.
    if (args.size() > 2 || (args.size() == 2 && !csv)) return std::nullopt;
    auto tx = context.store().Begin(TxMode::Read);
    WinnerReports::List(*tx, out, csv);
    return 0;
}

const char* AccountCommandsHelp() {
    return R"(
Accounts:
  winners [--csv]         lists the winner reports (who claimed which prize) with the winners'
                          registered personal data, then the web form's entries; --csv writes the
                          reports alone as CSV with a header row.
)";
}

}  // namespace server
