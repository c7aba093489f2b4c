#pragma once
// Runs a whole write transaction again when it collided with another process's (StoreConflict):
// a unique key that a concurrent transaction inserted first, a deadlock, a serialization failure.
// The next attempt sees what the other one committed. `work` opens and commits its own transaction
// and must leave nothing behind when it throws.
#include <utility>

#include "server/store/Store.h"

namespace server {

template <typename Work>
decltype(auto) RetryOnConflict(Work&& work, int attempts = 3) {
    for (int attempt = 1;; ++attempt) {
        try {
            return work();
        } catch (const StoreConflict&) {
            if (attempt >= attempts) throw;
        }
    }
}

}  // namespace server
