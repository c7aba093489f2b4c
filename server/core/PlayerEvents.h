#pragma once
// The events table and which player each event names. Every server function call records an event,
// and an index of events by player gave each of those inserts a page of its own to write (the
// leaf of that player's entries): on SQLite's one writer, a fifth of a call's time. On SQLite the
// events are therefore only appended, and their owners are filed in bulk into `event_owners`, a
// few thousand events at a time, one row per player and filing that lists the player's event ids;
// the events past the filing mark, a short range of the newest rows, are read directly. PostgreSQL, which
// writes beside its other transactions, keeps its index on the events table. Safe from every thread.
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

#include "server/store/Store.h"

namespace server {

class PlayerEvents {
  public:
    // Events recorded between two filings.
    static constexpr int64_t kFileEvery = 4096;

    // Appends an event naming the player; at this object's first event and when enough have come
    // since, files the owners of the events since the last filing, in the same transaction.
    void Record(Transaction& tx, int64_t playerId, std::string_view name, std::string body, int64_t nowMs);
    // Files the owners of every event recorded since the last filing (SQLite; nothing elsewhere).
    static void FileOwners(Transaction& tx);
    // Deletes every event that names the player.
    static void ErasePlayer(Transaction& tx, int64_t playerId);
    // The number of events of that name that name the player.
    [[nodiscard]] static int64_t Count(Transaction& tx, int64_t playerId, const std::string& name);

  private:
    std::atomic<int64_t> recorded_{0};
};

}  // namespace server
