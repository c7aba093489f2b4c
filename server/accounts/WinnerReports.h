#pragma once
// The winner reports (who won which prize, with the registered personal data for the operator) and
// the web form's entries, inside the caller's transaction.
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "server/core/ServerContext.h"
#include "server/store/Store.h"

namespace server {

enum class WinnerOutcome {
    Recorded,         // a new report for the first matching unclaimed prize without one
    AlreadyReported,  // a repeat: this account already reported every matching unclaimed prize
};

class WinnerReports {
  public:
    // Reports the player's prize of the challenge that `date` names (as ChallengeDate writes it)
    // for the account. Throws ApiError 409 "NoUnclaimedPrize" when the player has no such prize
    // left to claim, and 409 "ReportedByAnotherAccount" when only other accounts' reports match.
    [[nodiscard]] static WinnerOutcome Report(Transaction& tx, const std::vector<OwnedPrize>& prizes,
                                              int64_t accountId, const std::string& playerId,
                                              const std::string& date, int64_t nowMs);
    // A player erases its account: its reports go, and so does every account API account whose
    // reports were all of this player (the personal data of the one who claimed its prizes). An
    // account that also reported for a player still there stays. Answers the accounts erased.
    static int64_t ErasePlayer(Transaction& tx, const std::string& playerId);
    static void AddFormEntry(Transaction& tx, const std::string& form, const std::string& key,
                             const std::string& text, int64_t nowMs);

    // The operator's listing: every report with the account's personal data, oldest first, then
    // (not in CSV) the form entries. CSV is RFC 4180 with a header row; a cell that a spreadsheet
    // would take for a formula starts with an apostrophe.
    static void List(Transaction& tx, std::ostream& out, bool csv);
    // The same reports as rows of text under Columns() (the console's table).
    [[nodiscard]] static std::vector<std::string> Columns();
    [[nodiscard]] static std::vector<std::vector<std::string>> Reports(Transaction& tx);
};

}  // namespace server
