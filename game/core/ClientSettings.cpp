/*
 * Holds the one settings object, created on first use.
 */
#include "game/core/ClientSettings.h"

#include "engine/core/ProcessState.h"

namespace game {
namespace {
ClientSettings& Instance() {
    static ClientSettings settings;
    return settings;
}
// The reset assigns into the same object, so references obtained from Get stay valid and see the
// defaults again.
const bool kReset = engine::ProcessState::OnReset([] { Instance() = ClientSettings{}; });
}  // namespace

ClientSettings& ClientSettings::Get() {
    return Instance();
}

std::string ClientSettings::QuestionServiceBase() const {
    std::string base = questionServiceUrl.empty() ? serverUrl : questionServiceUrl;
    // An empty base stays empty instead of becoming "/".
    if (!base.empty() && base.back() != '/') base += '/';
    return base;
}

}  // namespace game
