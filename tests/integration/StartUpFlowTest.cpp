// The start-up flow of the real client (scenes, HTTP back end, identity provider and database,
// desktop platform sign-ins) against the real server in process: on every platform path a new
// player names themselves, accepts the terms and lands on Home with the identity of its platform
// and a cloud save, and the next start of the same device lands on Home straight away as the same
// identity; an unreachable server ends in MainMenu while the question downloads back off.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Application.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SystemInfo.h"
#include "engine/net/Http.h"
#include "game/core/ClientSettings.h"
#include "game/core/PrefsKeys.h"
#include "game/save/PlayerBehaviour.h"
#include "game/save/SaveInDatabase.h"
#include "scenes/SceneRegistry.h"
#include "server/EmbeddedServer.h"
#include "services/Services.h"
#include "services/backend/HttpGameBackend.h"
#include "services/database/HttpRealtimeDatabase.h"
#include "services/identity/HttpIdentityProvider.h"
#include "services/platform/DesktopAppleSignIn.h"
#include "services/platform/DesktopGameServicesSignIn.h"
#include "support/FakeAnalytics.h"
#include "support/UiInput.h"
#include "support/World.h"

namespace {

using engine::RuntimePlatform;

std::string TempDir(const char* prefix) {
    std::string pattern = std::string("/tmp/") + prefix + "-XXXXXX";
    return ::mkdtemp(pattern.data());
}

// One start of the client on a device: its own process state, the device's data folder kept.
class ClientRun {
  public:
    ClientRun(const std::string& deviceDir, const std::string& baseUrl, RuntimePlatform platform)
        : backend_(baseUrl),
          gameServices_(engine::Http::Transport(), baseUrl, "desktop-" + DeviceId(deviceDir)),
          apple_(engine::Http::Transport(), baseUrl, deviceDir + "/apple-sign-in.json"),
          identity_(baseUrl),
          database_(baseUrl, identity_) {
        engine::Application::SetPlatform(platform);
        game::ClientSettings::Get().serverUrl = baseUrl + "/";
        services::Services s;
        s.gameBackend = &backend_;
        s.analytics = &analytics_;
        s.gameServices = &gameServices_;
        s.appleSignIn = &apple_;
        s.identityProvider = &identity_;
        s.realtimeDatabase = &database_;
        services::Services::Install(s);
        identity_.Restore();
        scenes::SceneRegistry::RegisterAll();
        engine::SceneManager::LoadScene("Start");
    }
    ~ClientRun() {
        engine::PlayerPrefs::Save();
        // The kept objects (identity holder, save) go with the world, after these services.
        services::Services::Install({});
    }

    static std::string DeviceId(const std::string& deviceDir) {
        engine::Application::SetPersistentDataPath(deviceDir);
        return engine::SystemInfo::deviceUniqueIdentifier();
    }
    test::FakeAnalytics& analytics() { return analytics_; }
    services::HttpIdentityProvider& identity() { return identity_; }

  private:
    services::HttpGameBackend backend_;
    test::FakeAnalytics analytics_;
    services::DesktopGameServicesSignIn gameServices_;
    services::DesktopAppleSignIn apple_;
    services::HttpIdentityProvider identity_;
    services::HttpRealtimeDatabase database_;
};

std::string SceneName() {
    return engine::SceneManager::GetActiveScene()->name();
}
bool Shown(const char* name) {
    auto* o = test::UiQuery::FindAny(name);
    return o && o->activeInHierarchy();
}

class StartUpFlow : public ::testing::TestWithParam<RuntimePlatform> {
  protected:
    void SetUp() override {
        serverDir_ = TempDir("trivia-flow-server");
        deviceDir_ = TempDir("trivia-flow-device");
        server_ = std::make_unique<server::EmbeddedServer>(serverDir_);
    }
    void TearDown() override {
        server_.reset();
        std::filesystem::remove_all(serverDir_);
        std::filesystem::remove_all(deviceDir_);
    }
    std::string serverDir_, deviceDir_;
    std::unique_ptr<server::EmbeddedServer> server_;
};

TEST_P(StartUpFlow, ANewPlayerIsAskedOnceAndTheNextStartLandsOnHome) {
    std::string uid;
    {
        test::World world;
        ClientRun run(deviceDir_, server_->baseUrl(), GetParam());
        ASSERT_TRUE(world.RunUntilReal([] { return Shown("InsertName"); }, 20)) << SceneName();
        test::UiInput input(world);
        ASSERT_TRUE(input.Type("Nombre (InputField)", "Jugadora Uno"));
        ASSERT_TRUE(input.Click("Aceptar (Button)"));
        ASSERT_TRUE(world.RunUntilReal([] { return Shown("Terminos"); }, 20)) << SceneName();
        ASSERT_TRUE(input.Click("Acepto (Button)"));
        ASSERT_TRUE(world.RunUntilReal([] { return SceneName() == "Home"; }, 20));
        const bool linked = GetParam() != RuntimePlatform::LinuxPlayer;
        EXPECT_EQ(game::prefs::Get(game::prefs::kLoggedIn), linked ? 1 : 0);
        EXPECT_EQ(run.analytics().Count("CloudLinked"), linked ? 1u : 0u);
        // The sign-in gate: a guest on the desktop, Sign in with Apple on iOS, nobody on Android
        // (the account screens sign in there); whoever it is has a save.
        const auto& user = run.identity().SignedInUser();
        switch (GetParam()) {
            case RuntimePlatform::Android:
                EXPECT_FALSE(user);
                break;
            case RuntimePlatform::IPhonePlayer:
                ASSERT_TRUE(user);
                EXPECT_TRUE(user->HasProvider("apple.com"));
                break;
            default:
                ASSERT_TRUE(user);
                EXPECT_TRUE(user->anonymous);
                break;
        }
        if (user) {
            uid = user->userId;
            ASSERT_TRUE(world.RunUntilReal(
                [] {
                    auto* save =
                        game::SaveInDatabase::HasInstance() ? game::SaveInDatabase::Instance() : nullptr;
                    return save && save->player && save->player->PlayerData();
                },
                10));
            EXPECT_EQ(game::SaveInDatabase::Instance()->path(), "/users/" + uid);
        }
    }
    {
        test::World world;
        ClientRun run(deviceDir_, server_->baseUrl(), GetParam());
        ASSERT_TRUE(world.RunUntilReal([] { return SceneName() == "Home"; }, 20));
        EXPECT_FALSE(world.LogContains("Login failed"));
        EXPECT_EQ(run.analytics().Count("CloudLinked"), 0u);  // the silent path
        // The same identity again, not a new guest.
        EXPECT_EQ(run.identity().SignedInUser() ? run.identity().SignedInUser()->userId : "", uid);
    }
}

INSTANTIATE_TEST_SUITE_P(Platforms, StartUpFlow,
                         ::testing::Values(RuntimePlatform::LinuxPlayer, RuntimePlatform::Android,
                                           RuntimePlatform::IPhonePlayer),
                         [](const ::testing::TestParamInfo<RuntimePlatform>& info) {
                             switch (info.param) {
                                 case RuntimePlatform::Android:
                                     return std::string("Android");
                                 case RuntimePlatform::IPhonePlayer:
                                     return std::string("Ios");
                                 default:
                                     return std::string("Desktop");
                             }
                         });

// Counts what goes through the real transport.
class CountingTransport final : public engine::HttpTransport {
  public:
    engine::HttpRequestId Send(engine::HttpRequest request, Completion done) override {
        if (request.url.find("public/questions") != std::string::npos) ++questionRequests;
        return engine::Http::Client().Send(std::move(request), std::move(done));
    }
    void Cancel(engine::HttpRequestId id) override { engine::Http::Client().Cancel(id); }
    int questionRequests = 0;
};

TEST(StartUpWithoutServer, EndsInMainMenuAndTheDownloadsBackOff) {
    CountingTransport counting;
    test::World world;
    engine::Http::SetTransport(&counting);
    {
        // Nothing listens on port 9 of the loopback.
        ClientRun run(world.dataDir(), "http://127.0.0.1:9", RuntimePlatform::LinuxPlayer);
        ASSERT_TRUE(world.RunUntilReal([] { return SceneName() == "MainMenu"; }, 20));
        EXPECT_TRUE(world.LogContains("Login failed"));
        const int before = counting.questionRequests;
        world.Advance(20);
        world.RunUntilReal([] { return false; }, 0.5);
        // Three pages for 20 s: a spinning retry would make thousands of requests.
        EXPECT_GT(counting.questionRequests, before);
        EXPECT_LT(counting.questionRequests - before, 3 * 12);
    }
    engine::Http::SetTransport(nullptr);
}

}  // namespace
