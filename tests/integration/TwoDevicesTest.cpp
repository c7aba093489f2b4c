// Two devices, each a real client process of its own (this test binary run as DeviceProcess.Run,
// with the whole game: scenes, the HTTP services, its own data folder), against one real
// trivia-server process. The guest of device A links an e-mail, device B signs in with it and
// takes A's user id and save, and a save written on either one shows on the other while both run.
//
// A device takes commands on its standard input ("link E P", "signin E P", "write" a new value at
// its save's path, "quit") and
// reports on descriptor 3: "home <uid> <anonymous>" once Home shows with the save open,
// "user <uid> <anonymous>" when the signed-in user changes, and "record <n>|<status line>" at the
// end of each frame in which its save's record changed, with what the profile's save line shows.
#include <gtest/gtest.h>

#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SystemInfo.h"
#include "engine/net/Http.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/accounts/AuthManager.h"
#include "game/accounts/IdentityManager.h"
#include "game/core/ClientSettings.h"
#include "game/save/CloudSaveStatus.h"
#include "game/save/PlayerBehaviour.h"
#include "game/save/SaveInDatabase.h"
#include "scenes/SceneRegistry.h"
#include "services/Services.h"
#include "services/backend/HttpGameBackend.h"
#include "services/database/HttpRealtimeDatabase.h"
#include "services/identity/HttpIdentityProvider.h"
#include "services/platform/DesktopAppleSignIn.h"
#include "services/platform/DesktopGameServicesSignIn.h"
#include "support/ChildProcess.h"
#include "support/FakeAnalytics.h"
#include "support/UiInput.h"
#include "support/World.h"

namespace {

using Clock = std::chrono::steady_clock;

std::string TempDir(const char* prefix) {
    std::string pattern = std::string("/tmp/") + prefix + "-XXXXXX";
    return ::mkdtemp(pattern.data());
}

// ---- The device side ---------------------------------------------------------------------

void Report(const std::string& line) {
    const std::string text = line + "\n";
    (void)!write(3, text.data(), text.size());
}

std::optional<std::string> ReadCommand(std::string& partial) {
    pollfd p{STDIN_FILENO, POLLIN, 0};
    if (poll(&p, 1, 0) > 0) {
        char buffer[512];
        const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) return std::string("quit");
        partial.append(buffer, static_cast<size_t>(n));
    }
    const auto end = partial.find('\n');
    if (end == std::string::npos) return std::nullopt;
    std::string line = partial.substr(0, end);
    partial.erase(0, end + 1);
    return line;
}

bool Shown(const char* name) {
    auto* o = test::UiQuery::FindAny(name);
    return o && o->activeInHierarchy();
}

TEST(DeviceProcess, Run) {
    const char* dir = std::getenv("TRIVIA_DEVICE_DIR");
    const char* url = std::getenv("TRIVIA_DEVICE_SERVER");
    if (!dir || !url) GTEST_SKIP() << "run by TwoDevices as a device process";
    test::World world;
    engine::Application::SetPersistentDataPath(dir);
    engine::Application::SetPlatform(engine::RuntimePlatform::LinuxPlayer);
    game::ClientSettings::Get().serverUrl = std::string(url) + "/";

    services::HttpGameBackend backend(url);
    test::FakeAnalytics analytics;
    services::DesktopGameServicesSignIn gameServices(
        engine::Http::Transport(), url, "desktop-" + engine::SystemInfo::deviceUniqueIdentifier());
    services::DesktopAppleSignIn apple(engine::Http::Transport(), url,
                                       std::string(dir) + "/apple-sign-in.json");
    services::HttpIdentityProvider identity(url);
    services::HttpRealtimeDatabase database(url, identity);
    services::Services s;
    s.gameBackend = &backend;
    s.analytics = &analytics;
    s.gameServices = &gameServices;
    s.appleSignIn = &apple;
    s.identityProvider = &identity;
    s.realtimeDatabase = &database;
    services::Services::Install(s);
    identity.Restore();
    scenes::SceneRegistry::RegisterAll();
    engine::SceneManager::LoadScene("Start");

    // The two fields the account actions read, kept across scenes as a screen's would be while open.
    auto* fields = engine::GameObject::Create("Campos Cuenta");
    engine::DontDestroyOnLoad(fields);
    auto* email =
        engine::GameObject::Create("Correo", fields->transform())->AddComponent<engine::InputField>();
    auto* password =
        engine::GameObject::Create("Clave", fields->transform())->AddComponent<engine::InputField>();

    test::UiInput input(world);
    bool named = false, home = false;
    int homeFrames = 0;
    std::string lastUser;
    game::PlayerRecord lastRecord;
    int records = 0, writes = 0;
    std::string partial;
    for (;;) {
        world.Frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        if (!named && Shown("InsertName")) {
            named =
                input.Type("Nombre (InputField)", "Jugador Dos Equipos") && input.Click("Aceptar (Button)");
        }
        if (Shown("Terminos")) (void)input.Click("Acepto (Button)");

        const auto& user = identity.SignedInUser();
        const std::string userLine = user ? user->userId + " " + (user->anonymous ? "1" : "0") : "";
        if (userLine != lastUser) {
            lastUser = userLine;
            if (!userLine.empty()) Report("user " + userLine);
        }
        const bool saveOpen = user && game::SaveInDatabase::HasInstance() &&
                              game::SaveInDatabase::Instance()->path() == "/users/" + user->userId;
        // Home counts once it has run a frame of its own (its components started).
        homeFrames = engine::SceneManager::GetActiveScene()->name() == "Home" ? homeFrames + 1 : 0;
        if (!home && saveOpen && homeFrames >= 2) {
            home = true;
            Report("home " + userLine);
        }
        auto* holder =
            game::SaveInDatabase::HasInstance() ? game::SaveInDatabase::Instance()->player : nullptr;
        if (home && holder && holder->PlayerData() != lastRecord) {
            lastRecord = holder->PlayerData();
            auto* status = test::UiQuery::FindAny("Partida Nube");
            auto* text = status ? status->GetComponent<engine::Text>() : nullptr;
            Report("record " + std::to_string(++records) + "|" + (text ? text->text() : "(no line)"));
        }

        const auto command = ReadCommand(partial);
        if (!command) continue;
        if (*command == "quit") break;
        auto* auth = game::IdentityManager::Instance()->gameObject()->GetComponent<game::AuthManager>();
        ASSERT_NE(auth, nullptr);
        auth->inputFiedlEmail = email;
        auth->inputFieldPassword = password;
        if (command->rfind("link ", 0) == 0 || command->rfind("signin ", 0) == 0) {
            const auto first = command->find(' '), second = command->find(' ', first + 1);
            email->SetTextWithoutNotify(command->substr(first + 1, second - first - 1));
            password->SetTextWithoutNotify(command->substr(second + 1));
            if (command->rfind("link ", 0) == 0)
                auth->MakeUserPermanent();
            else
                auth->LogIn();
        } else if (*command == "write") {
            // This version's record has no fields, so writing it again stores the same "{}" and
            // changes nothing; a change is another object at the path, as a save with fields makes.
            database.SetRawJsonValue(game::SaveInDatabase::Instance()->path(),
                                     nlohmann::json{{"cambio", ++writes}, {"desde", dir}}.dump());
        }
    }
    engine::PlayerPrefs::Save();
    engine::SceneManager::LoadScene("MainMenu");  // scenes go before the services they call
    world.Frames(1);
    services::Services::Install({});
}

// ---- The test side -----------------------------------------------------------------------

class Device {
  public:
    Device(const std::string& name, const std::string& dir, const std::string& url)
        : process_({{"/proc/self/exe", "--gtest_filter=DeviceProcess.Run"},
                    {{"TRIVIA_DEVICE_DIR", dir}, {"TRIVIA_DEVICE_SERVER", url}},
                    dir + "/" + name + ".log",
                    true}) {}
    ~Device() {
        process_.SendLine("quit");
        (void)process_.Wait(10);
    }
    void Send(const std::string& line) { process_.SendLine(line); }
    void DropPending(double seconds) { process_.DropPending(seconds); }
    std::optional<std::string> WaitFor(const std::string& prefix, double seconds = 60) {
        return process_.WaitFor(prefix, seconds);
    }

  private:
    test::ChildProcess process_;
};

class TwoDevices : public ::testing::Test {
  protected:
    void SetUp() override {
        for (auto* d : {&serverDir_, &dirA_, &dirB_}) *d = TempDir("trivia-two-devices");
        server_ = std::make_unique<test::ServerProcess>(TRIVIA_SERVER_BIN, serverDir_);
    }
    void TearDown() override {
        server_.reset();
        for (auto* d : {&serverDir_, &dirA_, &dirB_}) std::filesystem::remove_all(*d);
    }
    std::string serverDir_, dirA_, dirB_;
    std::unique_ptr<test::ServerProcess> server_;
};

TEST_F(TwoDevices, AGuestLinksAnEmailAndTheSecondDeviceSharesItsUserAndItsSaveLive) {
    Device a("a", dirA_, server_->baseUrl());
    const auto homeA = a.WaitFor("home ");
    ASSERT_TRUE(homeA) << "device A did not reach Home as a guest";
    ASSERT_EQ(homeA->back(), '1');  // a guest
    const std::string uid = homeA->substr(0, homeA->find(' '));
    // The guest's save, written at its sign-in, came back through the change stream.
    const auto firstRecord = a.WaitFor("record ");
    ASSERT_TRUE(firstRecord);
    EXPECT_NE(firstRecord->find(game::CloudSaveStatus::kSavedPrefix), std::string::npos) << *firstRecord;

    a.Send("link ana.dos@example.com secreto-largo-1");
    EXPECT_EQ(a.WaitFor("user " + uid + " 0"), "") << "the link did not keep the user id";

    Device b("b", dirB_, server_->baseUrl());
    const auto homeB = b.WaitFor("home ");
    ASSERT_TRUE(homeB) << "device B did not reach Home";
    EXPECT_NE(homeB->substr(0, homeB->find(' ')), uid);  // its own guest first
    (void)b.WaitFor("record ");
    b.Send("signin ana.dos@example.com secreto-largo-1");
    EXPECT_EQ(b.WaitFor("user " + uid + " 0"), "") << "B is not A's user";
    // A's save, read from A's path: the record of B's holder is replaced by it.
    ASSERT_TRUE(b.WaitFor("record ", 20)) << "B's save did not follow the user";

    // A change written on A shows on B while both run, and the other way round.
    for (auto [writer, reader] : {std::pair{&a, &b}, std::pair{&b, &a}}) {
        // What each side has seen so far (the writer hears its own write too) is behind us.
        a.DropPending(0.5);
        b.DropPending(0);
        const auto start = Clock::now();
        writer->Send("write");
        const auto seen = reader->WaitFor("record ", 10);
        ASSERT_TRUE(seen) << "the change did not arrive";
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        EXPECT_LT(seconds, 1.0);  // live: within a second
        EXPECT_NE(seen->find(game::CloudSaveStatus::kSavedPrefix), std::string::npos) << *seen;
        std::printf("change delivered to the other device in %.0f ms\n", seconds * 1000);
    }
}

}  // namespace
