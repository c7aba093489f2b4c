/*
 * Appends each event as a line of JSON to a file opened once, and flushes it at once.
 */
#include "services/analytics/JsonLinesAnalytics.h"

#include <nlohmann/json.hpp>

#include "engine/log/Log.h"

namespace services {

JsonLinesAnalytics::JsonLinesAnalytics(std::string path)
    : path_(std::move(path)), out_(path_, std::ios::app) {}

void JsonLinesAnalytics::LogEvent(const std::string& name,
                                  const std::vector<AnalyticsParameter>& parameters) {
    // Starts as an array, so an event without parameters writes [] and not null.
    nlohmann::json params = nlohmann::json::array();
    for (const auto& p : parameters)
        std::visit([&](const auto& v) { params.push_back({p.name, v}); }, p.value);
    nlohmann::json line = {{"event", name}, {"params", params}};
    out_ << line.dump() << '\n';
    out_.flush();
    // The stream stays failed after an error, so the flag keeps later events from repeating the
    // warning.
    if (!out_ && !warned_) {
        warned_ = true;
        engine::Log::Warning("Analytics events could not be written to " + path_);
    }
}

}  // namespace services
