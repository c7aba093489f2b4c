/*
 * Holds the last copied text and an optional writer in one shared state; a process reset replaces
 * it, dropping both.
 */
#include "engine/ui/Clipboard.h"

#include "engine/core/ProcessState.h"

namespace engine {

namespace {

struct State {
    std::string text;
    std::function<void(const std::string&)> writer;
};

State& TheState() {
    static State state;
    static bool registered = ProcessState::OnReset([] { TheState() = State{}; });
    static_cast<void>(registered);
    return state;
}

}  // namespace

void Clipboard::SetText(const std::string& text) {
    auto& state = TheState();
    state.text = text;
    // The text is stored first, so a writer that calls text() already reads the new copy.
    if (state.writer) state.writer(text);
}

const std::string& Clipboard::text() {
    return TheState().text;
}

void Clipboard::SetSystemWriter(std::function<void(const std::string&)> writer) {
    TheState().writer = std::move(writer);
}

}  // namespace engine
