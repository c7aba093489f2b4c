#pragma once
// The analytics service: events by name, optionally with an ordered list of parameters whose values
// are text, integer or floating. Sending never fails from the caller's point of view.
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace services {

struct AnalyticsParameter {
    std::string name;
    std::variant<std::string, int64_t, double> value;

    AnalyticsParameter(std::string n, std::string v) : name(std::move(n)), value(std::move(v)) {}
    AnalyticsParameter(std::string n, const char* v) : name(std::move(n)), value(std::string(v)) {}
    AnalyticsParameter(std::string n, int64_t v) : name(std::move(n)), value(v) {}
    AnalyticsParameter(std::string n, int v) : name(std::move(n)), value(static_cast<int64_t>(v)) {}
    AnalyticsParameter(std::string n, double v) : name(std::move(n)), value(v) {}
    AnalyticsParameter(std::string n, float v) : name(std::move(n)), value(static_cast<double>(v)) {}
    bool operator==(const AnalyticsParameter&) const = default;
};

class Analytics {
  public:
    virtual ~Analytics() = default;
    virtual void LogEvent(const std::string& name) = 0;
    virtual void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) = 0;
};

}  // namespace services
