#pragma once
// The list of modules a server is built from.
#include <memory>
#include <vector>

#include "server/core/ServerModule.h"

namespace server {

[[nodiscard]] std::vector<std::unique_ptr<ServerModule>> ServerModules();

}  // namespace server
