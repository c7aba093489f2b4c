// The cloud save: the manager at "/users/<uid>", the player holder, the synchroniser and the
// save-exists checks, over an in-memory database.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "game/core/SceneChangerManager.h"
#include "game/save/LoadSaveInfo.h"
#include "game/save/PlayerBehaviour.h"
#include "game/save/SaveInDatabase.h"
#include "game/save/SyncPlayerToSave.h"
#include "services/Services.h"
#include "support/FakeIdentityProvider.h"
#include "support/FakeRealtimeDatabase.h"
#include "support/World.h"

namespace {

using engine::GameObject;
using game::PlayerRecord;

// The fakes are declared before the world and so outlive its components. Build is kept apart from
// SetUp so that a test can put values in the database before the manager exists.
class CloudSave : public ::testing::Test {
  protected:
    void SetUp() override {
        services::Services s;
        s.identityProvider = &identity;
        s.realtimeDatabase = &db;
        services::Services::Install(s);
        identity.user = test::FakeIdentityProvider::Guest("u1");
    }
    // Installing an empty set drops the pointers to the fakes, which are destroyed together with
    // the fixture.
    void TearDown() override { services::Services::Install({}); }

    // A first scene with the manager and its holder, as a deployment places them.
    void Build() {
        world.Load([this](engine::Scene&) {
            auto* object = GameObject::Create("Save");
            holder = object->AddComponent<game::PlayerBehaviour>();
            save = object->AddComponent<game::SaveInDatabase>();
            // The manager, the synchroniser and the trigger are joined by hand here; all of them
            // share the one manager and the one holder.
            save->player = holder;
            auto* sync = GameObject::Create("Sync")->AddComponent<game::SyncPlayerToSave>();
            sync->_playerSaveManager = save;
            sync->_player = holder;
            trigger = GameObject::Create("Trigger")->AddComponent<game::LoadSaveInfo>();
            trigger->_playerSaveManager = save;
        });
        world.Frames(1);
    }

    test::FakeIdentityProvider identity;
    test::FakeRealtimeDatabase db;
    test::World world;
    game::PlayerBehaviour* holder = nullptr;
    game::SaveInDatabase* save = nullptr;
    game::LoadSaveInfo* trigger = nullptr;
};

TEST_F(CloudSave, WithoutAStoredValueTheCheckWritesAnEmptyRecord) {
    Build();
    save->Instantiate();
    EXPECT_EQ(save->path(), "/users/u1");
    auto exists = save->SaveExist();
    auto loaded = save->LoadPlayer();
    // The holder now has a record although the manager has received none. That difference is what
    // makes Ready answer false and start a check.
    holder->UpdatePlayer(std::make_shared<game::PlayerInfoManager>());
    EXPECT_FALSE(save->Ready());
    EXPECT_FALSE(save->Ready());  // one check, however often asked before it ends
    ASSERT_TRUE(world.RunUntil([&] { return world.LogContains("Saving... From: Bla"); }));
    // SaveExist reports that nothing is stored, while LoadPlayer still succeeds with true.
    EXPECT_FALSE(*exists.value().value);
    ASSERT_TRUE(loaded.value().ok());
    EXPECT_TRUE(*loaded.value().value);
    // One read each for SaveExist, LoadPlayer and the check started by the first Ready. A fourth
    // would mean that the second Ready had started a check of its own.
    EXPECT_EQ(db.reads, 3);
    EXPECT_EQ(world.LogCount("No Save found"), 1u);
    ASSERT_EQ(db.writes.size(), 1u);
    EXPECT_EQ(db.writes[0], (std::pair<std::string, std::optional<std::string>>{"/users/u1", "{}"}));
}

TEST_F(CloudSave, AStoredValueIsFoundAndNothingIsWritten) {
    // Stored before Build, so that even the earliest read finds it.
    db.values["/users/u1"] = "{}";
    Build();
    save->SaveDoesntExist();
    trigger->Trigger();
    // The manager's check and the trigger's run separately, so the wait covers both; the log line
    // alone could come before the trigger has its answer.
    ASSERT_TRUE(world.RunUntil([&] { return world.LogContains("Save found") && !trigger->running(); }));
    EXPECT_TRUE(db.writes.empty());
    EXPECT_EQ(trigger->lastAnswer(), true);
}

TEST_F(CloudSave, ReadyWithNothingHeldAndNothingReceivedStartsNothing) {
    Build();
    // With no record on either side there is no difference to settle, so Ready is true at once and
    // costs no read.
    EXPECT_TRUE(save->Ready());
    world.Frames(3);
    EXPECT_EQ(db.reads, 0);
}

TEST_F(CloudSave, ChangesReachTheHolderAndAnErasureKeepsTheRecord) {
    Build();
    int loads = 0;
    auto counting = holder->OnPlayerLoad.Connect([&] { ++loads; });
    save->Instantiate();
    world.Frames(2);
    EXPECT_EQ(loads, 0);  // nothing stored yet: the first notification carries no value

    db.SetRawJsonValue("/users/u1", "{}");  // written by another device
    world.Frames(2);
    EXPECT_EQ(loads, 1);
    // Records are compared as pointers, so equality below means the very same object and not just
    // equal contents.
    const PlayerRecord received = holder->PlayerData();
    EXPECT_EQ(save->lastPlayerData, received);
    // Handing the holder the record it already has is no change, so the load count stays at 1.
    // Held and last received are then the same, which makes Ready true.
    holder->UpdatePlayer(received);
    EXPECT_EQ(loads, 1);
    EXPECT_TRUE(save->Ready());

    // The erasure comes back through the watch as a notification without a value, and that must
    // not clear what the player holds.
    save->EraseSave();
    world.Frames(2);
    EXPECT_EQ(holder->PlayerData(), received);

    db.SetRawJsonValue("/users/u1", "[1]");  // not an object: left alone
    world.Frames(2);
    EXPECT_EQ(holder->PlayerData(), received);
}

TEST_F(CloudSave, TheOpenSaveFollowsTheNextUserAndLeavesTheOldPath) {
    Build();
    save->Instantiate();
    save->Instantiate();  // the same path again: still one watch
    world.Frames(1);
    EXPECT_EQ(db.watcherCount(), 1u);

    // The path changes within this call, before any frame runs. A count of 1 shows that the old
    // watch was removed when the new one was added.
    identity.SetUser(test::FakeIdentityProvider::Guest("u2"));  // an account signed in over the guest
    EXPECT_EQ(save->path(), "/users/u2");
    EXPECT_EQ(db.watcherCount(), 1u);
    db.SetRawJsonValue("/users/u2", "{}");
    world.Frames(2);
    const PlayerRecord ofU2 = holder->PlayerData();
    ASSERT_TRUE(ofU2);
    // If the old path were still watched, this write would put a new record in the holder and the
    // pointers would differ.
    db.SetRawJsonValue("/users/u1", "{}");  // the old user's values are no longer ours
    world.Frames(2);
    EXPECT_EQ(holder->PlayerData(), ofU2);

    identity.SetUser(std::nullopt);  // a sign-out is the sign-out gate's to close
    EXPECT_EQ(save->path(), "/users/u2");
}

TEST_F(CloudSave, AfterDestroyInstanceChangesReachNobodyAndANewManagerIsBare) {
    Build();
    save->Instantiate();
    world.Frames(1);
    ASSERT_EQ(db.watcherCount(), 1u);
    save->DestroyInstance();
    // The count of watchers is read after a frame has passed, once the destruction has taken
    // effect.
    world.Frames(1);
    EXPECT_EQ(db.watcherCount(), 0u);
    db.SetRawJsonValue("/users/u1", "{}");
    world.Frames(2);
    EXPECT_FALSE(game::SaveInDatabase::HasInstance());
    // Asking for the player goes through the shared manager and creates one if none is left. That
    // one has not been joined to any holder.
    game::SceneChangerManager changer;
    EXPECT_EQ(changer.SetPlayer(), nullptr);  // made a bare manager: no holder
    EXPECT_TRUE(game::SaveInDatabase::HasInstance());
    EXPECT_EQ(game::SaveInDatabase::Instance()->player, nullptr);
}

TEST_F(CloudSave, AFailedReadIsLoggedAndALaterCheckMayRun) {
    Build();
    db.failReads = true;
    holder->UpdatePlayer(std::make_shared<game::PlayerInfoManager>());
    EXPECT_FALSE(save->Ready());
    ASSERT_TRUE(world.RunUntil([&] { return world.LogContains("Save check failed"); }));
    // A failed read must not pass for an empty one: writing "{}" here could replace a save that
    // exists but could not be read.
    EXPECT_TRUE(db.writes.empty());
    db.failReads = false;
    // The failed check has to stop counting as running, otherwise Ready would wait for it forever
    // and never start this second one.
    EXPECT_FALSE(save->Ready());
    ASSERT_TRUE(world.RunUntil([&] { return world.LogContains("No Save found"); }));
}

}  // namespace
