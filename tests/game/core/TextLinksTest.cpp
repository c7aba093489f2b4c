/*
 * Checks that clicking a link inside a label opens its target, and that the version label fills in
 * its own text. The link test builds a label on a canvas, lets one frame lay it out, clicks each
 * link where the layout places it and compares the URLs the world recorded. The version is set
 * before the scene loads, because the label is read straight after.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Text.h"
#include "game/core/GameVersionDisplay.h"
#include "game/core/TextLinkHandler.h"
#include "support/UiInput.h"
#include "support/World.h"

using namespace engine;

namespace {
Text* MakeLabel(const std::string& text) {
    auto* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<CanvasScaler>();
    auto* label = GameObject::Create("Label", canvas->transform());
    label->transform()->SetSizeDelta({1000, 300});
    auto* t = label->AddComponent<Text>();
    t->fontSize = 40;
    t->SetText(text);
    return t;
}

// Link rectangles are relative to the label, so its screen origin is added. Only the first
// rectangle of the link is used, and a missing index throws through at().
Vector2 LinkCenter(const Text* label, size_t index) {
    const Rect screen = RectTransformUtility::ScreenRect(label->transform());
    return Vector2{screen.x, screen.y} + label->layout().links.at(index).rects.at(0).center();
}
}  // namespace

TEST(TextLinkHandler, OpensMailAndWebLinksAsTheyStandAndIgnoresTheRest) {
    test::World world;
    Text* label = nullptr;
    world.Load([&](Scene&) {
        label = MakeLabel(
            "<link=mailto:ayuda@trivia.example>Correo</link> <link=https://trivia.example/ayuda >Web</link> "
            "<link=tyc>Términos</link> <link=ftp://x>Otro</link>");
        label->gameObject()->AddComponent<game::TextLinkHandler>();
    });
    world.Frames(1);
    // The layout reports all four links, including those that must not open, so the filtering lies
    // in the handler.
    ASSERT_EQ(label->layout().links.size(), 4u);
    test::UiInput ui(world);
    for (size_t i = 0; i < 4; ++i) ui.ClickAt(LinkCenter(label, i));
    const Rect screen = RectTransformUtility::ScreenRect(label->transform());
    ui.ClickAt({screen.x + screen.width - 5, screen.y + 5});  // on the label, outside every link
    // The space before the closing bracket of the second link is part of the opened URL.
    EXPECT_EQ(world.openedUrls(),
              (std::vector<std::string>{"mailto:ayuda@trivia.example", "https://trivia.example/ayuda "}));
}

TEST(GameVersionDisplay, ShowsTheInstalledVersion) {
    test::World world;
    Application::SetVersion("2.4.1");
    Text* label = nullptr;
    world.Load([&](Scene&) {
        label = MakeLabel("");
        label->gameObject()->AddComponent<game::GameVersionDisplay>();
    });
    EXPECT_EQ(label->text(), "v. 2.4.1");
}
