#pragma once
// Files under a folder served at a path prefix: GET, one byte range, types by extension. Paths that
// climb out of the folder, or reach anything but a regular file, answer 404.
#include <string>

#include "server/http/HttpMessage.h"

namespace server {

class StaticFiles {
  public:
    StaticFiles(std::string prefix, std::string dir);

    // Whether the path lies under the prefix; Serve is then the answer.
    [[nodiscard]] bool Covers(const std::string& path) const;
    void Serve(const HttpRequest& req, HttpResponse& res) const;

  private:
    std::string prefix_;
    std::string dir_;
};

}  // namespace server
