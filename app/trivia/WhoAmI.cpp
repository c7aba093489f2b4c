/*
 * Sends one sign-in request, then runs engine frames until a callback fires or the time limit
 * passes. The callbacks store their result in locals captured by reference, and whichever of
 * playerId and failure is set decides the output and the status.
 */
#include "WhoAmI.h"

#include <chrono>
#include <optional>
#include <ostream>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/core/SystemInfo.h"
#include "engine/core/Time.h"
#include "services/Error.h"
#include "services/backend/BackendRecords.h"
#include "services/backend/HttpGameBackend.h"

namespace {
// Compared with the time since start-up, not since the request, so a slow start leaves less time
// to wait.
constexpr double kGiveUpSeconds = 30.0;
}

int PrintWhoAmI(const std::string& baseUrl, engine::RuntimePlatform platform, std::ostream& out,
                std::ostream& err) {
    services::HttpGameBackend backend(baseUrl);
    std::optional<std::string> playerId;
    std::optional<services::Error> failure;
    auto ok = [&](const services::LoginResult& result) { playerId = result.PlayerId; };
    auto fail = [&](const services::Error& error) { failure = error; };
    // The same identity the start-up sign-in reads for this platform; false: look up, never create.
    const std::string deviceId = engine::SystemInfo::deviceUniqueIdentifier();
    switch (platform) {
        case engine::RuntimePlatform::Android:
            backend.SignInWithAndroidDevice(deviceId, false, ok, fail);
            break;
        case engine::RuntimePlatform::IPhonePlayer:
            backend.SignInWithIosDevice(deviceId, false, ok, fail);
            break;
        default:
            backend.SignInWithCustomId(deviceId, false, ok, fail);
            break;
    }
    // The short sleep keeps the loop from using a whole core while the answer is on its way.
    while (!playerId && !failure && engine::Time::realtimeSinceStartup() < kGiveUpSeconds) {
        engine::Engine::Get().RunFrame(1.0 / 60.0);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (playerId) {
        out << *playerId << "\n";
        return 0;
    }
    // The expected answer for a fresh data folder, so it gets advice instead of an error text. In
    // the other branch, an empty failure means the time ran out.
    if (failure && failure->code == services::ErrorCode::AccountNotFound) {
        err << "trivia: no player plays from this data folder yet; play once, then ask again\n";
    } else {
        err << "trivia: the back end did not say who plays here: "
            << (failure ? failure->ToString() : std::string("no answer in time")) << "\n";
    }
    return 1;
}
