#pragma once
// A start scene for the sign-in components: the name prompt (window, field, accept button), the
// scene changer, the fakes of the four services, and a "MainMenu" scene to fall back to.
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "game/core/SceneChangerManager.h"
#include "services/Services.h"
#include "support/FakeAnalytics.h"
#include "support/FakeGameBackend.h"
#include "support/FakePlatformSignIn.h"
#include "support/World.h"

namespace test {

class SignInFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        services::Services::Install({&backend, &analytics, &gameServices, &apple});
        engine::SceneManager::Register("MainMenu",
                                       [](engine::Scene&) { engine::GameObject::Create("Fallback"); });
    }

    // Builds the prompt and the scene changer, then `extra` (the component under test).
    template <class Build>
    void BuildStart(Build extra) {
        world.Load(
            [this, extra](engine::Scene&) {
                sceneMan =
                    engine::GameObject::Create("SceneChanger")->AddComponent<game::SceneChangerManager>();
                window = engine::GameObject::Create("InsertName");
                nameField = engine::GameObject::Create("NameField", window->transform())
                                ->AddComponent<engine::InputField>();
                nameField->characterLimit = 25;
                accept = engine::GameObject::Create("Aceptar", window->transform())
                             ->AddComponent<engine::Button>();
                window->SetActive(false);
                extra();
            },
            "Start");
    }

    [[nodiscard]] std::string SceneName() const { return engine::SceneManager::GetActiveScene()->name(); }
    [[nodiscard]] bool PromptShown() const { return window && window->activeSelf(); }

    // Declared before the world, so they outlive its reset.
    FakeGameBackend backend;
    FakeAnalytics analytics;
    FakeGameServicesSignIn gameServices;
    FakeAppleSignIn apple;
    World world;
    game::SceneChangerManager* sceneMan = nullptr;
    engine::GameObject* window = nullptr;
    engine::InputField* nameField = nullptr;
    engine::Button* accept = nullptr;
};

}  // namespace test
