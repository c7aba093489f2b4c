// The scripted back end keeps the service contract that components rely on: replies come on a later
// frame, never from inside the call; held replies wait and can be released in any order.
#include <gtest/gtest.h>

#include "support/FakeGameBackend.h"
#include "support/World.h"

namespace {

using services::Error;
using services::ErrorCode;

// Neither callback has run when the calls return; one frame then delivers both in call order. The
// backend also records each call's arguments, which Last finds by the call's name.
TEST(FakeGameBackend, RepliesOnTheNextFrameNeverInsideTheCall) {
    std::vector<std::string> got;
    test::World world;
    test::FakeGameBackend backend;
    backend.FetchInventory([&](const services::Inventory&) { got.push_back("inventory"); }, nullptr);
    backend.SetDisplayName(
        "Ana", [&] { got.push_back("name"); }, nullptr);
    EXPECT_TRUE(got.empty());
    world.Frames(1);
    EXPECT_EQ(got, (std::vector<std::string>{"inventory", "name"}));
    EXPECT_EQ(backend.displayName, "Ana");
    // Fatal, because the next line dereferences the pointer.
    ASSERT_NE(backend.Last("SetDisplayName"), nullptr);
    EXPECT_EQ(backend.Last("SetDisplayName")->args, nlohmann::json::array({"Ana"}));
}

// The standing failure is set first and the one-shot success second, yet the first call takes the
// one-shot and the second falls back to the standing reply.
TEST(FakeGameBackend, OneShotRepliesComeBeforeTheStandingOne) {
    std::vector<std::string> got;
    test::World world;
    test::FakeGameBackend backend;
    backend.setAvatarUrl.Fail({ErrorCode::ServerError, "down", 500});
    backend.setAvatarUrl.SucceedOnce();
    for (int i = 0; i < 2; ++i)
        backend.SetAvatarUrl(
            "u", [&] { got.push_back("ok"); }, [&](const Error& e) { got.push_back(e.message); });
    world.Frames(1);
    EXPECT_EQ(got, (std::vector<std::string>{"ok", "down"}));
}

TEST(FakeGameBackend, HeldRepliesWaitAndAreReleasedInTheChosenOrder) {
    std::vector<std::string> got;
    test::World world;
    test::FakeGameBackend backend;
    // Replies are held per function name, so A and B can be scripted apart.
    backend.ServerFunction("A").Hold();
    backend.ServerFunction("B").Hold();
    backend.CallServerFunction(
        "A", nullptr, [&](const nlohmann::json&) { got.push_back("A"); }, nullptr);
    backend.CallServerFunction(
        "B", nullptr, [&](const nlohmann::json& v) { got.push_back(v.get<std::string>()); }, nullptr);
    world.Frames(3);
    EXPECT_TRUE(got.empty());
    EXPECT_EQ(backend.heldNames(), (std::vector<std::string>{"A", "B"}));
    // B was called before this reply was set; a held call takes the reply that stands when it is
    // released.
    backend.ServerFunction("B").Succeed("late");  // chosen at release time
    // Newest first turns the call order A, B into B, A.
    backend.ReleaseAll(/*newestFirst=*/true);
    world.Frames(1);
    EXPECT_EQ(got, (std::vector<std::string>{"late", "A"}));
}

// All three calls are made before any reply: one without a session, one with an unknown id that
// may not be created, and one with the same id that may.
TEST(FakeGameBackend, SessionAndKnownIdsFollowTheContract) {
    std::vector<std::string> got;
    test::World world;
    test::FakeGameBackend backend;
    backend.signedIn = false;
    backend.allIdsKnown = false;
    auto fail = [&](const Error& e) { got.push_back(services::ToString(e.code)); };
    backend.FetchInventory([&](const services::Inventory&) { got.push_back("inventory"); }, fail);
    backend.SignInWithCustomId(
        "dev", false, [&](const services::LoginResult&) { got.push_back("in"); }, fail);
    backend.SignInWithCustomId(
        "dev", true, [&](const services::LoginResult& r) { got.push_back(r.NewlyCreated ? "new" : "old"); },
        fail);
    world.Frames(1);
    // The fetch still fails although a later call in the same frame signs in, because it was made
    // without a session.
    EXPECT_EQ(got, (std::vector<std::string>{"NotSignedIn", "AccountNotFound", "new"}));
    EXPECT_TRUE(backend.IsSignedIn());
}

}  // namespace
