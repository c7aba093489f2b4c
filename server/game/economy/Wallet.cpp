/*
 * Keeps one row per player and currency, and makes each change in a single SQL statement instead
 * of reading the balance and writing it back. A missing row reads as 0.
 */
#include "server/game/economy/Wallet.h"

#include <algorithm>

namespace server {

void Wallet::Open(Transaction& tx, int64_t playerId, int64_t tickets) {
    for (const char* code : kCurrencies) {
        tx.Execute("INSERT INTO currencies (player_id, code, amount) VALUES (?, ?, ?) ON CONFLICT DO NOTHING",
                   {playerId, std::string(code), std::string(code) == kTickets ? tickets : 0});
    }
}

std::map<std::string, int64_t> Wallet::Balances(Transaction& tx, int64_t playerId) {
    std::map<std::string, int64_t> balances;
    for (const auto& row : tx.Query("SELECT code, amount FROM currencies WHERE player_id = ?", {playerId})) {
        balances[row.Text(0)] = row.Int(1);
    }
    return balances;
}

int64_t Wallet::Balance(Transaction& tx, int64_t playerId, const std::string& code) {
    auto row =
        tx.QueryOne("SELECT amount FROM currencies WHERE player_id = ? AND code = ?", {playerId, code});
    return row ? row->Int(0) : 0;
}

void Wallet::Credit(Transaction& tx, int64_t playerId, const std::string& code, int64_t amount) {
    // A negative amount takes away, stopping at 0: balance 5 with -8 gives 0. The update uses the
    // raw amount, since `excluded.amount` holds the one already raised to 0 for a new row.
    tx.Execute(
        "INSERT INTO currencies (player_id, code, amount) VALUES (?, ?, ?) "
        "ON CONFLICT(player_id, code) DO UPDATE SET amount = CASE WHEN currencies.amount + ? > 0 "
        "THEN currencies.amount + ? ELSE 0 END",
        {playerId, code, std::max<int64_t>(amount, 0), amount, amount});
}

// Check and subtraction are one UPDATE, so two spends at once cannot both use the same balance.
// Too low a balance or a missing row changes no row and gives false.
bool Wallet::Spend(Transaction& tx, int64_t playerId, const std::string& code, int64_t amount) {
    return tx.Execute(
               "UPDATE currencies SET amount = amount - ? WHERE player_id = ? AND code = ? AND amount >= ?",
               {amount, playerId, code, amount}) == 1;
}

// Keeps the larger of the two: 3 topped up to 5 becomes 5, while 8 stays 8.
void Wallet::TopUp(Transaction& tx, int64_t playerId, const std::string& code, int64_t amount) {
    tx.Execute(
        "INSERT INTO currencies (player_id, code, amount) VALUES (?, ?, ?) "
        "ON CONFLICT(player_id, code) DO UPDATE SET amount = CASE WHEN currencies.amount > excluded.amount "
        "THEN currencies.amount ELSE excluded.amount END",
        {playerId, code, amount});
}

}  // namespace server
