// The identity holder following the signed-in user, and the e-mail account actions with their log lines.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/ui/InputField.h"
#include "game/accounts/AuthManager.h"
#include "game/accounts/IdentityManager.h"
#include "services/Services.h"
#include "support/FakeIdentityProvider.h"
#include "support/World.h"

namespace {

using engine::GameObject;

// The fake provider is installed before world.Load builds the AuthManager, so the scene never runs
// against other services. The field order matters too: members are destroyed in reverse, so world
// and its components go while provider still exists. TearDown puts back empty services before
// either is destroyed.
class Accounts : public ::testing::Test {
  protected:
    void SetUp() override {
        services::Services s;
        s.identityProvider = &provider;
        services::Services::Install(s);
        world.Load([this](engine::Scene&) {
            auth = GameObject::Create("Auth")->AddComponent<game::AuthManager>();
            email = GameObject::Create("Email")->AddComponent<engine::InputField>();
            password = GameObject::Create("Password")->AddComponent<engine::InputField>();
            auth->inputFiedlEmail = email;
            auth->inputFieldPassword = password;
        });
    }
    void TearDown() override { services::Services::Install({}); }

    test::FakeIdentityProvider provider;
    test::World world;
    game::AuthManager* auth = nullptr;
    engine::InputField* email = nullptr;
    engine::InputField* password = nullptr;
};

TEST_F(Accounts, TheHolderLogsEachSignInOnceAndTheSignOut) {
    auto* manager = game::IdentityManager::Instance();
    EXPECT_FALSE(manager->LoggedIn());
    provider.SetUser(test::FakeIdentityProvider::Guest("u1"));
    // Repeating the same user must add no second line, which is why the check below counts the
    // entries instead of only looking for one.
    provider.SetUser(test::FakeIdentityProvider::Guest("u1"));
    EXPECT_EQ(world.LogCount("Signed in u1"), 1u);
    EXPECT_TRUE(manager->LoggedIn());
    provider.SignOutUser();
    EXPECT_TRUE(world.LogContains("Signed out u1"));
    EXPECT_FALSE(manager->LoggedIn());
}

TEST_F(Accounts, ActionsCallTheProviderAndLogTheirOutcome) {
    auth->AccountRecovery(email);  // nobody signed in: nothing sent, nothing logged
    world.Frames(2);
    EXPECT_TRUE(provider.calls.empty());

    email->SetText("ana@example.com");
    password->SetText("secreto1");
    auth->LogIn();
    world.Frames(2);
    EXPECT_TRUE(world.LogContains("User signed in successfully:  (guest-1)"));

    auto* name = GameObject::Create("Name")->AddComponent<engine::InputField>();
    name->SetText("Ana");
    // Set before the update so the test can tell that UpdateProfile, given only a name, leaves the
    // existing picture in place.
    provider.user->photoUrl = "icono-trivo-02";
    auth->UpdateProfile(name);
    world.Frames(2);
    EXPECT_EQ(provider.user->displayName, "Ana");
    EXPECT_EQ(provider.user->photoUrl, "icono-trivo-02");
    EXPECT_TRUE(world.LogContains("User profile updated successfully."));

    // A refused deletion signs in again with the typed password, then logs its error; no second try.
    provider.user->email = "ana@example.com";
    // The refusal is queued before DeleteAccount, and its message begins with the error name that
    // the expected log line repeats.
    provider.nextResult = {services::IdentityOutcome::Failed,
                           {services::ErrorCode::HttpStatus, "RequiresRecentLogin: x", 401}};
    auth->DeleteAccount(password);
    world.Frames(2);
    // Taken with the count below, this fixes the order: the deletion was asked for first, the new
    // sign-in followed, and no call came after it.
    EXPECT_EQ(provider.calls.back(), "ReauthenticateWithEmail:ana@example.com");
    EXPECT_EQ(std::count(provider.calls.begin(), provider.calls.end(), "DeleteSignedInUser"), 1);
    EXPECT_TRUE(world.LogContains(
        "DeleteSignedInUser encountered an error: HttpStatus (HTTP 401): RequiresRecentLogin"));

    provider.nextResult = {services::IdentityOutcome::Cancelled, {}};
    // The same call did nothing at the start of the test; with a user signed in it reaches the
    // provider and its cancellation is logged.
    auth->AccountRecovery(email);
    world.Frames(2);
    EXPECT_TRUE(world.LogContains("SendPasswordReset was canceled."));
}

}  // namespace
