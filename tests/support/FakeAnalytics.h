/*
 * Stands in for the analytics service in tests by appending each logged event to one public list
 * in call order, which tests read directly or through the name and count helpers.
 */
#pragma once
// Records every analytics event with its parameters.
#include <string>
#include <vector>

#include "services/analytics/Analytics.h"

namespace test {

class FakeAnalytics final : public services::Analytics {
  public:
    struct Sent {
        std::string name;
        std::vector<services::AnalyticsParameter> parameters;
    };
    // An event logged without parameters is stored with an empty list, so both overloads fill the
    // same record.
    void LogEvent(const std::string& name) override { events.push_back({name, {}}); }
    void LogEvent(const std::string& name, const std::vector<services::AnalyticsParameter>& p) override {
        events.push_back({name, p});
    }
    [[nodiscard]] size_t Count(const std::string& name) const {
        size_t n = 0;
        for (auto& e : events) n += e.name == name;
        return n;
    }
    [[nodiscard]] std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (auto& e : events) out.push_back(e.name);
        return out;
    }
    std::vector<Sent> events;
};

}  // namespace test
