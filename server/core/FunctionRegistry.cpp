/*
 * Keeps the server functions in a map by name, which Register fills and Find searches.
 */
#include "server/core/FunctionRegistry.h"

#include <stdexcept>

namespace server {

void FunctionRegistry::Register(ServerFunction function) {
    if (!function.handler) throw std::logic_error("server function without handler: " + function.name);
    // Copied because the error text needs the name after the move below.
    auto name = function.name;
    if (!functions_.emplace(name, std::move(function)).second) {
        throw std::logic_error("server function registered twice: " + name);
    }
}

const ServerFunction* FunctionRegistry::Find(const std::string& name) const {
    auto it = functions_.find(name);
    // The pointer stays valid as further functions are registered, since a std::map never moves
    // its entries.
    return it == functions_.end() ? nullptr : &it->second;
}

std::vector<std::string> FunctionRegistry::Names() const {
    std::vector<std::string> names;
    for (const auto& [name, f] : functions_) names.push_back(name);
    return names;
}

}  // namespace server
