#pragma once
// The application context with its four services, as the first scene builds it; for ticket tests.
#include "engine/core/GameObject.h"
#include "game/core/ImageDownloader.h"
#include "game/core/Singleton.h"
#include "game/core/TitleData.h"
#include "game/core/UIManager.h"
#include "game/core/UserData.h"

namespace test {

inline void BuildContext() {
    auto* context = engine::GameObject::Create("Singleton");
    context->AddComponent<game::Singleton>();
    auto* services = context->transform();
    engine::GameObject::Create("UIManager", services)->AddComponent<game::UIManager>();
    engine::GameObject::Create("ImageManager", services)->AddComponent<game::ImageDownloader>();
    engine::GameObject::Create("DataUser", services)->AddComponent<game::UserData>();
    engine::GameObject::Create("DataTitle", services)->AddComponent<game::TitleData>();
}

}  // namespace test
