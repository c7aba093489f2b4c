/*
 * Builds the shared services around one store and gives those that need the time the same
 * shiftable clock. Events pass from RecordEvent through EventText, which bounds their size, to
 * RecordEventText, which stamps them and files them in the caller's transaction.
 */
#include "server/core/ServerContext.h"

#include <chrono>

#include "server/content/Content.h"
#include "server/core/Sessions.h"
#include "server/simulator/SignInSimulator.h"
#include "server/store/ChangeFeed.h"
#include "server/store/Counters.h"
#include "server/store/WriteBatcher.h"

namespace server {

namespace {
constexpr size_t kMaxEventBody = 4096;
}

// Members are built in the order the class declares them, so the clock shift exists before any
// service that receives the clock.
ServerContext::ServerContext(Store& store, std::string assetsDir, RedisClient* redis)
    : store_(store),
      redis_(redis),
      assetsDir_(std::move(assetsDir)),
      content_(std::make_unique<Content>(store, [this] { return NowMillis(); })),
      sessions_(std::make_unique<Sessions>(store, [this] { return NowMillis(); })),
      // PostgreSQL takes several writers at once; SQLite one.
      writes_(std::make_unique<WriteBatcher>(store, 64, store.dialect() == SqlDialect::Postgres ? 8 : 1)),
      simulator_(std::make_unique<SignInSimulator>([this] { return NowMillis(); })),
      counters_(redis ? MakeRedisCounters(*redis) : MakeMemoryCounters([this] { return NowMillis(); })),
      changes_(redis ? MakeRedisChangeFeed(*redis) : MakeMemoryChangeFeed()) {}

// Defaulted here, where the types behind the unique_ptr members are complete.
ServerContext::~ServerContext() = default;

int64_t ServerContext::NowMillis() const {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::milliseconds>(now).count() + clockShiftMs_.load();
}

void ServerContext::RecordEvent(Transaction& tx, int64_t playerId, std::string_view name,
                                const nlohmann::json& body) const {
    RecordEventText(tx, playerId, name, EventText(body));
}

std::string ServerContext::EventText(const nlohmann::json& body) {
    // Invalid UTF-8 is replaced, since dump would otherwise throw and fail the call being
    // recorded.
    std::string text = body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    // Cutting the text would break the JSON, so a 5000-byte body is stored as
    // {"bytes":5000,"truncated":true} instead.
    if (text.size() > kMaxEventBody)
        text = nlohmann::json{{"truncated", true}, {"bytes", text.size()}}.dump();
    return text;
}

void ServerContext::RecordEventText(Transaction& tx, int64_t playerId, std::string_view name,
                                    std::string text) const {
    events_.Record(tx, playerId, name, std::move(text), NowMillis());
}

}  // namespace server
