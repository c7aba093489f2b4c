/*
 * Collects reset callbacks in one list and runs them in the order they were registered.
 */
#include "engine/core/ProcessState.h"

#include <vector>

namespace engine {
namespace {
// Function-local because other files register from their static initialisers, possibly before a
// namespace-level vector here would exist.
std::vector<std::function<void()>>& Resets() {
    static std::vector<std::function<void()>> resets;
    return resets;
}
}  // namespace

bool ProcessState::OnReset(std::function<void()> reset) {
    Resets().push_back(std::move(reset));
    return true;
}

void ProcessState::ResetAll() {
    for (auto& reset : Resets()) reset();
}

}  // namespace engine
