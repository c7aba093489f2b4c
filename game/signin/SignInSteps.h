#pragma once
// Small steps shared by the start-up sign-in components (GlobalInitializer and the guest /
// platform chain), so each path reads the same device id, decodes Apple tokens the same way and
// records a linked device the same way.
#include <string>

namespace services {
class GameBackend;
struct AppleCredential;
}  // namespace services

namespace game::signin {

// The registered back end; the sign-in components run only once services are installed.
[[nodiscard]] services::GameBackend& Backend();
[[nodiscard]] std::string DeviceId();
// The credential's identity token as UTF-8 text; empty when the platform sent none.
[[nodiscard]] std::string AppleToken(const services::AppleCredential& credential);
// A fresh hashed nonce (a new raw nonce every call; the raw one never leaves the device).
[[nodiscard]] std::string FreshHashedNonce();
// "Logged In" = 1, saved at once: the back end now knows this device or platform identity.
void MarkLinked();

}  // namespace game::signin
