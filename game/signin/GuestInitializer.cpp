/*
 * Runs a sign-in loop: Attempt sends one request, and its failure callback, Failed, counts the
 * failure and schedules the next Attempt through the back-off. The loop ends when a request
 * succeeds or when the count handed to Attempt exceeds the limit.
 */
#include "game/signin/GuestInitializer.h"

#include "engine/core/Application.h"
#include "engine/core/Guard.h"
#include "game/signin/SignInSteps.h"
#include "services/backend/GameBackend.h"

namespace game {

using engine::Application;
using engine::RuntimePlatform;
using signin::Backend;

namespace {
[[nodiscard]] bool IsMobile(RuntimePlatform platform) {
    return platform == RuntimePlatform::IPhonePlayer || platform == RuntimePlatform::Android;
}
}  // namespace

void GuestInitializer::Start() {
    Attempt(failed);
}

void GuestInitializer::ContinueAsGuest() {
    if (!IsMobile(Application::platform())) continueAsGuest.Invoke();
}

void GuestInitializer::Attempt(int seenFailed) {
    if (seenFailed > kMaxFailed) {
        FailedLogIn.Invoke();
        return;
    }
    auto ok = engine::Guard(this, [this](const services::LoginResult&) { SuccessLogIn.Invoke(); });
    auto fail = engine::Guard(this, [this](const services::Error&) { Failed(); });
    switch (Application::platform()) {
        case RuntimePlatform::IPhonePlayer:
            Backend().SignInWithIosDevice(signin::DeviceId(), true, ok, fail);
            break;
        case RuntimePlatform::Android:
            Backend().SignInWithAndroidDevice(signin::DeviceId(), true, ok, fail);
            break;
        default:
            Backend().SignInWithCustomId(signin::DeviceId(), true, ok, fail);
            break;
    }
}

// With a custom id the 11th failure passes 11, which exceeds 10, so no 12th request is sent. On a
// device the 11th failure passes 10 and is repeated, and the 12th passes 11.
void GuestInitializer::Failed() {
    // A device repeat is checked against the count before this failure, a custom-id one after it.
    const int seen = IsMobile(Application::platform()) ? failed : failed + 1;
    // The retry captures `seen` by value, so this increment does not change the count it is
    // checked against.
    ++failed;
    backoff_.Retry(engine::Guard(this, [this, seen] { Attempt(seen); }));
}

}  // namespace game
