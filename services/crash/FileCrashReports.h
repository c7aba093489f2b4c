#pragma once
// Desktop crash reports: a file in the data folder. Ready when that file can be opened for
// appending; once in use, an exception that ends the process (std::terminate) appends one line
// with the time and the exception's message before the default handler aborts.
#include <string>

#include "services/crash/CrashReports.h"

namespace services {

class FileCrashReports final : public CrashReports {
  public:
    explicit FileCrashReports(std::string path);
    ~FileCrashReports() override;
    FileCrashReports(const FileCrashReports&) = delete;
    FileCrashReports& operator=(const FileCrashReports&) = delete;

    void CheckDependencies(std::function<void(const std::string& status)> answer) override;
    void UseDefaultInstance() override;
    // Appends one report line; what the terminate handler writes.
    void Record(const std::string& what) const;

    [[nodiscard]] const std::string& path() const { return path_; }

  private:
    std::string path_;
    bool installed_ = false;
};

}  // namespace services
