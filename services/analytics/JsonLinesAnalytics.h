#pragma once
// Analytics sink of the desktop build: appends one JSON object per event to a file, e.g.
//   {"event":"spent_tickets","params":[["date_and_time","22/12/2026 10:00:00"],["amount",5]]}
// Write failures are logged once and otherwise ignored.
#include <fstream>
#include <string>

#include "services/analytics/Analytics.h"

namespace services {

class JsonLinesAnalytics final : public Analytics {
  public:
    explicit JsonLinesAnalytics(std::string path);
    void LogEvent(const std::string& name) override { LogEvent(name, {}); }
    void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) override;

  private:
    std::string path_;
    std::ofstream out_;
    bool warned_ = false;
};

}  // namespace services
