/*
 * Checks what the stores in the data folder keep when a process ends. PlayerPrefs::Unload stands
 * for a restart: it drops the values in memory, so the next read must come from the file. Values
 * therefore survive only if Save or the quit notice ran before it. The remaining tests cover the
 * SecureStore file and an identifier tied to the data folder.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/SecureStore.h"
#include "engine/core/SystemInfo.h"
#include "support/World.h"

using engine::PlayerPrefs;

TEST(PlayerPrefs, DefaultsThenSavedValuesSurviveARestart) {
    test::World world;
    EXPECT_EQ(PlayerPrefs::GetInt("Logged In", 0), 0);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("MusicVolume", 1), 1.0f);
    PlayerPrefs::SetInt("Logged In", 1);
    PlayerPrefs::SetFloat("MusicVolume", 0.3f);
    PlayerPrefs::SetString("LastSessionDate", "22/12/2026");
    PlayerPrefs::Save();
    PlayerPrefs::Unload();  // a new process
    EXPECT_EQ(PlayerPrefs::GetInt("Logged In", 0), 1);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("MusicVolume", 1), 0.3f);
    EXPECT_EQ(PlayerPrefs::GetString("LastSessionDate"), "22/12/2026");
    // The key exists but holds an int, so a read as text returns the fallback instead of
    // converting the 1.
    EXPECT_EQ(PlayerPrefs::GetString("Logged In", "wrong type"), "wrong type");
}

TEST(PlayerPrefs, AKilledProcessAndATornTemporaryFileLeaveTheOldValues) {
    test::World world;
    PlayerPrefs::SetInt("TutorialSeen", 1);
    PlayerPrefs::Save();
    PlayerPrefs::SetInt("TutorialSeen", 7);  // never saved: the process dies
    // Half-written JSON under a temporary name, as an interrupted save would leave it. The stream
    // is a temporary object, so the file is flushed and closed at the end of this statement.
    // Loading must ignore it and read the last complete save.
    std::ofstream(world.dataDir() + "/prefs.json.tmp.99.1.0") << "{\"TutorialSeen\": {\"t\":\"int\",";
    PlayerPrefs::Unload();
    EXPECT_EQ(PlayerPrefs::GetInt("TutorialSeen", 0), 1);
}

TEST(PlayerPrefs, UnsavedChangesAreSavedOnQuitAndDeleteAllForgetsEverything) {
    test::World world;
    PlayerPrefs::SetInt("HowsToPlay", 1);
    engine::Engine::Get().DeliverQuit();
    PlayerPrefs::Unload();
    EXPECT_EQ(PlayerPrefs::GetInt("HowsToPlay", 0), 1);
    PlayerPrefs::DeleteAll();
    // Saved before unloading, so that the check below asks the file and not just the emptied
    // memory.
    PlayerPrefs::Save();
    PlayerPrefs::Unload();
    EXPECT_FALSE(PlayerPrefs::HasKey("HowsToPlay"));
}

TEST(SecureStore, KeepsTextsInAFileOnlyItsUserCanRead) {
    test::World world;
    ASSERT_TRUE(engine::SecureStore::Set("token", "t1"));
    ASSERT_TRUE(engine::SecureStore::Set("tokenRefresh", "r1"));
    EXPECT_EQ(engine::SecureStore::Get("token"), "t1");
    EXPECT_EQ(engine::SecureStore::Get("tokenRefresh"), "r1");
    EXPECT_EQ(engine::SecureStore::Get("other"), std::nullopt);
    struct stat st {};
    ASSERT_EQ(::stat((world.dataDir() + "/secure.json").c_str(), &st), 0);
    // The mask strips the file type from st_mode and leaves the permission bits; 0600 is read and
    // write for the owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    engine::SecureStore::Delete("token");
    EXPECT_EQ(engine::SecureStore::Get("token"), std::nullopt);
}

TEST(SystemInfo, DeviceIdentifierIsStablePerDataFolder) {
    test::World world;
    const std::string first = engine::SystemInfo::deviceUniqueIdentifier();
    EXPECT_EQ(first.size(), 32u);
    EXPECT_EQ(engine::SystemInfo::deviceUniqueIdentifier(), first);
    const std::string other = world.dataDir() + "/other";
    // A new folder must give a new identifier, so one remembered in memory may not outlast a
    // change of path.
    engine::Application::SetPersistentDataPath(other);
    EXPECT_NE(engine::SystemInfo::deviceUniqueIdentifier(), first);
}
