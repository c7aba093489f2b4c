/*
 * Changes the screen size and the camera's half height, and checks that the surface's scale
 * matches the visible area after the next frame.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Screen.h"
#include "game/widgets/ScaleToFillScreen.h"
#include "support/World.h"

using namespace engine;

TEST(ScaleToFillScreen, CoversTheMainCameraViewEveryFrame) {
    test::World world;
    Camera* camera = nullptr;
    GameObject* surface = nullptr;
    world.Load([&](Scene&) {
        camera = GameObject::Create("Main Camera")->AddComponent<Camera>();
        camera->orthographicSize = 5;
        surface = GameObject::Create("Video");
        surface->AddComponent<game::ScaleToFillScreen>();
    });
    Screen::SetSize(1080, 1920);
    world.Frames(1);
    // Twice the half height gives 10; times 1080 / 1920 gives a width of 5.625.
    EXPECT_EQ(surface->transform()->localScale(), (Vector3{10 * 1080.0f / 1920, 10, 1}));
    Screen::SetSize(1200, 1600);
    camera->orthographicSize = 8;
    // Both inputs changed, and one frame is enough: 16 high, 12 wide.
    world.Frames(1);
    EXPECT_EQ(surface->transform()->localScale(), (Vector3{16 * 0.75f, 16, 1}));
}
