#pragma once
// The crash-report service. The readiness check of its platform dependencies is asynchronous and
// its answer may arrive on another thread: the answer handler must only log or set a flag.
// `kAvailable` is the status of a ready service; any other text names the reason it is not.
#include <functional>
#include <string>

namespace services {

class CrashReports {
  public:
    static constexpr const char* kAvailable = "available";
    virtual ~CrashReports() = default;
    virtual void CheckDependencies(std::function<void(const std::string& status)> answer) = 0;
    // Takes the default instance into use; only after an "available" answer.
    virtual void UseDefaultInstance() = 0;
};

}  // namespace services
