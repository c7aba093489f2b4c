/*
 * Keeps the link between a won prize and the account that reports it in winner_reports, and reads
 * it back for the operator. Report inserts the rows, Reports joins them with the accounts'
 * personal data into text cells, List prints those cells as CSV or as a text block, and
 * ErasePlayer removes them. The column order in kColumns is shared by the query, the CSV header
 * and the cell indices of the printed layout. Nothing here commits, so the writes last only if the
 * caller commits its transaction.
 */
#include "server/accounts/WinnerReports.h"

#include <ctime>

#include "server/accounts/ChallengeDate.h"
#include "server/http/ApiError.h"

namespace server {

namespace {

// Drops the milliseconds and formats in UTC whatever the machine's time zone: 1500 gives
// "1970-01-01 00:00:01 UTC".
std::string UtcDateTime(int64_t millis) {
    const time_t seconds = static_cast<time_t>(millis / 1000);
    std::tm tm{};
    gmtime_r(&seconds, &tm);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d UTC", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
    return text;
}

// The apostrophe goes in before the quoting, so that it ends up inside the quotes: =a,"b" becomes
// "'=a,""b""". A phone number such as +34 600 gets one as well.
std::string CsvCell(std::string text) {
    if (!text.empty() && (text[0] == '=' || text[0] == '+' || text[0] == '-' || text[0] == '@'))
        text.insert(text.begin(), '\'');
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

}  // namespace

WinnerOutcome WinnerReports::Report(Transaction& tx, const std::vector<OwnedPrize>& prizes, int64_t accountId,
                                    const std::string& playerId, const std::string& date, int64_t nowMs) {
    bool reportedByUs = false;
    bool reportedByOther = false;
    for (const auto& prize : prizes) {
        // A prize without a challenge name is passed over before its date is computed.
        if (prize.challengeName.empty() || ChallengeDate::FromName(prize.challengeName) != date) continue;
        auto report = tx.QueryOne("SELECT account_id FROM winner_reports WHERE item_instance_id = ?",
                                  {prize.instanceId});
        // This test comes before the claimed one, so a prize that was reported and has since been
        // claimed still answers as a repeat instead of as no prize.
        if (report) {
            (report->Int(0) == accountId ? reportedByUs : reportedByOther) = true;
            continue;
        }
        if (prize.claimed) continue;
        tx.Execute(
            "INSERT INTO winner_reports (account_id, player_public_id, item_instance_id, challenge_date, "
            "reported_ms) VALUES (?, ?, ?, ?, ?)",
            {accountId, playerId, prize.instanceId, date, nowMs});
        // One call records at most one prize. With two matching unclaimed prizes, the first call
        // reports one, the second call the other, and a third gets AlreadyReported.
        return WinnerOutcome::Recorded;
    }
    // The account's own report wins over another's when both were seen.
    if (reportedByUs) return WinnerOutcome::AlreadyReported;
    if (reportedByOther)
        throw ApiError::Conflict("ReportedByAnotherAccount", "that prize was reported by another account");
    throw ApiError::Conflict("NoUnclaimedPrize", "the player has no unclaimed prize of that challenge");
}

void WinnerReports::AddFormEntry(Transaction& tx, const std::string& form, const std::string& key,
                                 const std::string& text, int64_t nowMs) {
    tx.Execute("INSERT INTO form_entries (form, entry_key, text, received_ms) VALUES (?, ?, ?, ?)",
               {form, key, text, nowMs});
}

namespace {
// Reordering these means reordering the SELECT in Reports and the indices in List too.
constexpr const char* kColumns[] = {"reported", "playerId", "challengeDate", "itemInstance",
                                    "email",    "fullName", "DNI",           "phoneNumber",
                                    "birthday", "genre",    "province"};
}  // namespace

std::vector<std::string> WinnerReports::Columns() {
    return {std::begin(kColumns), std::end(kColumns)};
}

std::vector<std::vector<std::string>> WinnerReports::Reports(Transaction& tx) {
    std::vector<std::vector<std::string>> reports;
    for (const auto& row :
         tx.Query("SELECT w.reported_ms, w.player_public_id, w.challenge_date, w.item_instance_id, a.email, "
                  "a.full_name, a.dni, a.phone_number, a.birthday, a.genre, a.province FROM winner_reports w "
                  "JOIN accounts a ON a.id = w.account_id ORDER BY w.id")) {
        // Cell 0 is the one number turned into a date; the others are copied as text from the same
        // position in the row.
        std::vector<std::string> cells = {UtcDateTime(row.Int(0))};
        for (size_t i = 1; i < std::size(kColumns); ++i) cells.push_back(row.Text(i));
        reports.push_back(std::move(cells));
    }
    return reports;
}

void WinnerReports::List(Transaction& tx, std::ostream& out, bool csv) {
    const auto rows = Reports(tx);
    if (csv) {
        for (size_t i = 0; i < std::size(kColumns); ++i) out << (i ? "," : "") << kColumns[i];
        out << "\r\n";
    }
    for (const auto& cells : rows) {
        if (csv) {
            for (size_t i = 0; i < cells.size(); ++i) out << (i ? "," : "") << CsvCell(cells[i]);
            out << "\r\n";
            continue;
        }
        // Indices follow kColumns: 5 is the full name, printed before 4, the email.
        out << cells[0] << "  player " << cells[1] << "  challenge " << cells[2] << "  prize " << cells[3]
            << "\n    " << cells[5] << " <" << cells[4] << ">  DNI " << cells[6] << "  phone " << cells[7]
            << "  born " << cells[8] << "  " << cells[9] << ", " << cells[10] << "\n";
    }
    if (csv) return;
    if (rows.empty()) out << "no winner reports\n";
    const auto entries = tx.Query("SELECT received_ms, form, entry_key, text FROM form_entries ORDER BY id");
    if (entries.empty()) return;
    out << "\nform entries:\n";
    for (const auto& row : entries) {
        out << UtcDateTime(row.Int(0)) << "  form " << row.Text(1) << " (" << row.Text(2) << ")\n";
        std::string text = row.Text(3);
        size_t start = 0;
        // The test is <= so that empty text still prints one indented line; "a\n" prints "a" and
        // then a blank line.
        while (start <= text.size()) {
            const size_t end = text.find('\n', start);
            out << "    " << text.substr(start, end == std::string::npos ? std::string::npos : end - start)
                << "\n";
            if (end == std::string::npos) break;
            start = end + 1;
        }
    }
}

int64_t WinnerReports::ErasePlayer(Transaction& tx, const std::string& playerId) {
    // Read before the delete below, which removes the rows that name these accounts.
    const auto accounts =
        tx.Query("SELECT DISTINCT account_id FROM winner_reports WHERE player_public_id = ?", {playerId});
    tx.Execute("DELETE FROM winner_reports WHERE player_public_id = ?", {playerId});
    int64_t erased = 0;
    // If accounts 4 and 9 reported for this player and 9 also for another, 4 is deleted, 9 stays
    // and the result is 1.
    for (const auto& row : accounts) {
        // Sessions and tokens follow the account by cascade.
        erased += tx.Execute(
            "DELETE FROM accounts WHERE id = ? AND NOT EXISTS (SELECT 1 FROM winner_reports WHERE account_id "
            "= ?)",
            {row.Int(0), row.Int(0)});
    }
    return erased;
}

}  // namespace server
