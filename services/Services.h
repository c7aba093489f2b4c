#pragma once
// The registry of hosted services: installed by the application (or a test) before the first
// scene, read by components at the moment of use. The registry does not own what it points to.
namespace services {

class GameBackend;
class Analytics;
class GameServicesSignIn;
class AppleSignIn;
class CrashReports;
class PushMessaging;
class AccountApi;

struct Services {
    GameBackend* gameBackend = nullptr;
    Analytics* analytics = nullptr;
    GameServicesSignIn* gameServices = nullptr;
    AppleSignIn* appleSignIn = nullptr;
    CrashReports* crashReports = nullptr;
    PushMessaging* pushMessaging = nullptr;
    AccountApi* accountApi = nullptr;

    [[nodiscard]] static Services& Get();
    static void Install(const Services& services);
};

}  // namespace services
