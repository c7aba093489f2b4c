#pragma once
// A player's virtual-currency balances ("TK" tickets; "MO", "MP", "MB" medals), inside the caller's
// transaction. Balances never go below 0.
#include <cstdint>
#include <map>
#include <string>

#include "server/store/Store.h"

namespace server {

class Wallet {
  public:
    static constexpr const char* kTickets = "TK";
    static constexpr const char* kCurrencies[] = {"TK", "MO", "MP", "MB"};

    // Every currency at 0, tickets at `tickets`; leaves existing balances alone.
    static void Open(Transaction& tx, int64_t playerId, int64_t tickets);
    [[nodiscard]] static std::map<std::string, int64_t> Balances(Transaction& tx, int64_t playerId);
    [[nodiscard]] static int64_t Balance(Transaction& tx, int64_t playerId, const std::string& code);
    static void Credit(Transaction& tx, int64_t playerId, const std::string& code, int64_t amount);
    // Takes `amount` when the balance holds it; answers false and takes nothing otherwise.
    [[nodiscard]] static bool Spend(Transaction& tx, int64_t playerId, const std::string& code,
                                    int64_t amount);
    // Raises the balance to `amount` when it is lower.
    static void TopUp(Transaction& tx, int64_t playerId, const std::string& code, int64_t amount);
};

}  // namespace server
