/*
 * Drives the home screen's four tabs by button, drag and swipe, and checks that the shown tab, the
 * strip's position and the bar agree. `Home` builds the scene by hand and records what the manager
 * announces. A tab's index is at once its category, its place in the strip and its place among the
 * buttons, and tab i rests at x = -i * 1080. Time must pass between drags, because the strip
 * slides over several frames and moves are ignored while it snaps.
 */
#include <gtest/gtest.h>

#include <array>

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "game/core/ImageDownloader.h"
#include "game/core/Singleton.h"
#include "game/core/TitleData.h"
#include "game/core/UIManager.h"
#include "game/core/UserData.h"
#include "game/ui/SlidePanel.h"
#include "game/ui/SwipeMenu.h"
#include "game/ui/UIBottomBarButton.h"
#include "game/ui/UIHomeScreen.h"
#include "game/ui/UIHomeScreenManager.h"
#include "game/ui/UISlideMenus.h"
#include "game/widgets/LateralButtonAnimation.h"
#include "support/World.h"

using namespace engine;
using game::UIHomeScreenManager;
using game::UIHomeScreenType;

namespace {
// Width of one tab, and so the distance the strip travels from one tab to the next.
constexpr float kWidth = 1080;
// Listed in tab order: the index is cast to `UIHomeScreenType` below, so reordering the names
// would pair icons with the wrong tabs.
constexpr std::array<const char*, 4> kIcons{"Premios Icon", "Menu Icon", "Desafios Icon", "LeaderBoard Icon"};

struct Home {
    std::vector<UIHomeScreenType> shown;
    std::vector<UIHomeScreenType> pressed;
    test::World world;
    UIHomeScreenManager* manager = nullptr;
    Transform* strip = nullptr;
    game::SwipeMenu* pager = nullptr;
    game::UISlideMenus* swipes = nullptr;
    game::LateralButtonAnimation* highlight = nullptr;
    std::vector<game::UIHomeScreen*> screens;

    Home() {
        world.Load([this](Scene&) {
            auto* context = GameObject::Create("Singleton");
            context->AddComponent<game::Singleton>();
            GameObject::Create("UIManager", context->transform())->AddComponent<game::UIManager>();
            GameObject::Create("ImageManager", context->transform())->AddComponent<game::ImageDownloader>();
            GameObject::Create("DataUser", context->transform())->AddComponent<game::UserData>();
            GameObject::Create("DataTitle", context->transform())->AddComponent<game::TitleData>();

            auto* home = GameObject::Create("Home");
            manager = home->AddComponent<UIHomeScreenManager>();
            strip = GameObject::Create("Tiras", home->transform())->transform();
            // Four tabs side by side; the strip moves left to show a higher index.
            strip->SetSizeDelta({kWidth * 4, 1920});
            std::vector<Transform*> panels;
            for (int i = 0; i < 4; ++i) {
                auto* panel = GameObject::Create("Tab " + std::to_string(i), strip);
                panel->transform()->SetSizeDelta({kWidth, 1920});
                auto* group = panel->AddComponent<CanvasGroup>();
                // Starts invisible, so an alpha of 1 in a test means that the screen was shown.
                group->alpha = 0;
                auto* screen = panel->AddComponent<game::UIHomeScreen>();
                screen->Category = static_cast<UIHomeScreenType>(i);
                screen->homeManager = manager;
                screens.push_back(screen);
                panels.push_back(panel->transform());
            }
            auto* slide = home->AddComponent<game::SlidePanel>();
            slide->panelContainer = strip;
            slide->homeManager = manager;
            auto* bar = GameObject::Create("Botones", home->transform());
            highlight = bar->AddComponent<game::LateralButtonAnimation>();
            GameObject::Create("Fondo", bar->transform());
            auto* row = GameObject::Create("Fila", bar->transform());
            for (int i = 0; i < 4; ++i) {
                auto* b = GameObject::Create(std::string("Boton ") + kIcons[i], row->transform());
                auto* button = b->AddComponent<game::UIBottomBarButton>();
                button->Category = static_cast<UIHomeScreenType>(i);
                button->homeManager = manager;
                // The tests tell which button is highlighted by the name of this image's object,
                // hence the icon names.
                GameObject::Create(kIcons[i], b->transform())->AddComponent<Image>();
            }
            pager = strip->gameObject()->AddComponent<game::SwipeMenu>();
            pager->panel = strip;
            // `menus` keeps the order of creation, so `currentMenuIndex` and a screen's category
            // are the same number.
            pager->menus = panels;
            pager->homeManager = manager;
            swipes = home->AddComponent<game::UISlideMenus>();
            swipes->homeManager = manager;
        });
        // Connected after the load and still in time for the opening tab: a test that runs one
        // frame finds Menu in `shown`.
        connections.push_back(
            manager->OnShowScreen.Connect([this](game::UIHomeScreen* s) { shown.push_back(s->Category); }));
        connections.push_back(manager->OnButtonPress.Connect([this](game::UIBottomBarButton* b) {
            // A press announced with a null button is recorded as -1, so it still counts in
            // `pressed` and null is not dereferenced.
            pressed.push_back(b ? b->Category : static_cast<UIHomeScreenType>(-1));
        }));
    }
    // Declared last and so destroyed first: the handlers are disconnected before the manager and
    // the vectors they write to go away.
    std::vector<ScopedConnection> connections;
    [[nodiscard]] float x() const { return strip->anchoredPosition().x; }
};
}  // namespace

TEST(UIHomeScreenManager, RegistersEverythingAndOpensOnTheMenuTab) {
    Home h;
    h.world.Frames(1);
    EXPECT_EQ(h.manager->HomeScreens.size(), 4u);
    EXPECT_EQ(h.manager->HomeButtons.size(), 4u);
    EXPECT_EQ(h.shown, std::vector<UIHomeScreenType>{UIHomeScreenType::Menu});
    EXPECT_EQ(h.manager->ActiveScreen, h.screens[1]);
    EXPECT_EQ(h.screens[1]->canvasGroup->alpha, 1);
    h.world.Advance(1);
    // Menu is tab 1, so it rests one tab width to the left of the origin.
    EXPECT_FLOAT_EQ(h.x(), -kWidth);
}

TEST(UIHomeScreenManager, PressingTheActiveTabAnnouncesThePressOnly) {
    Home h;
    h.world.Frames(1);
    h.manager->ButtonPressed(UIHomeScreenType::Menu);
    // One press comes from the opening and one from the call above, while `shown` keeps its single
    // entry because the tab did not change.
    EXPECT_EQ(h.pressed.size(), 2u);
    EXPECT_EQ(h.shown.size(), 1u);
    h.manager->ButtonPressed(UIHomeScreenType::Leaderboard);
    EXPECT_EQ(h.shown.back(), UIHomeScreenType::Leaderboard);
    EXPECT_EQ(h.screens[1]->canvasGroup->alpha, 1) << "the tab shown before stays visible";
}

TEST(SlidePanel, SlidesToTheShownTabWithASmoothStep) {
    Home h;
    // Lets the opening slide to Menu finish, so the next one starts from -1080.
    h.world.Advance(0.5);
    h.manager->ButtonPressed(UIHomeScreenType::Challenges);
    // After 0.1 s the strip must be well on its way, between -1296 and -1944; an instant jump
    // would already be at -2160. After 0.3 s in all it has arrived.
    h.world.Advance(0.1);
    EXPECT_LT(h.x(), -1.2f * kWidth);
    EXPECT_GT(h.x(), -1.8f * kWidth);
    h.world.Advance(0.2);
    EXPECT_FLOAT_EQ(h.x(), -2 * kWidth);
}

namespace {
// Drags the strip by `step` pixels a frame for `frames` frames (the world's frames are 1/60 s).
void DragBy(Home& h, float step, int frames) {
    // One move before each frame makes the speed the step times 60: -10 gives 600 units a second,
    // and -40 gives 2400.
    for (int i = 0; i < frames; ++i) {
        h.pager->DragMoved({step, 0});
        h.world.Frames(1);
    }
}
}  // namespace

TEST(SwipeMenu, AShortSlowDragSpringsBackAndAFlickOrALongDragMovesOneTab) {
    Home h;
    h.world.Advance(1);
    // Neither far nor fast enough. The 300 units further down move at this same speed, so there it
    // is the distance that decides.
    DragBy(h, -10, 10);  // 100 units at 600 a second
    h.pager->DragEnded({});
    EXPECT_EQ(h.pager->currentMenuIndex, 1);
    // The strip has to settle before the next drag, because moves are ignored while it snaps.
    h.world.Advance(1);
    EXPECT_FLOAT_EQ(h.x(), -kWidth);

    // Shorter than the drag that sprang back, so it must be the speed that changes the tab.
    DragBy(h, -40, 2);  // 80 units at 2400 a second
    h.pager->DragEnded({});
    EXPECT_EQ(h.pager->currentMenuIndex, 2);
    EXPECT_EQ(h.manager->ActiveScreen, h.screens[2]);
    h.world.Advance(1);

    DragBy(h, -10, 30);  // 300 units, slowly
    h.pager->DragEnded({});
    EXPECT_EQ(h.pager->currentMenuIndex, 3);
    h.world.Advance(1);
    EXPECT_FLOAT_EQ(h.x(), -3 * kWidth);
}

TEST(SwipeMenu, ADragPastHalfATabGoesToTheNearestAndSelectsIt) {
    Home h;
    h.world.Advance(1);
    // The strip goes from -1080 to -540, exactly between tab 1 at -1080 and tab 0 at 0.
    h.pager->DragMoved({kWidth * 0.5f, 0});
    h.pager->DragEnded({3, 0});
    EXPECT_EQ(h.pager->currentMenuIndex, 0) << "halfway between two tabs: the lower";
    EXPECT_EQ(h.manager->ActiveScreen, h.screens[0]);
    // The bar was not touched, so the highlight must have followed the drag's selection. The
    // assertion guards the dereference below.
    ASSERT_NE(h.highlight->currentButtonImage, nullptr);
    EXPECT_EQ(h.highlight->currentButtonImage->gameObject()->name(), "Premios Icon");
    h.world.Advance(1);
    EXPECT_FLOAT_EQ(h.x(), 0);

    // Two moves of 324 would put the strip at x = 648; it has to stay at 0.
    DragBy(h, kWidth * 0.3f, 2);  // clamped at the first tab
    EXPECT_FLOAT_EQ(h.x(), 0);
    h.pager->DragEnded({});
    EXPECT_EQ(h.pager->currentMenuIndex, 0) << "at the first tab a move right stays there";
}

TEST(SwipeMenu, DragsAreIgnoredWhileSnapping) {
    Home h;
    h.world.Advance(1);
    // From tab 1 to tab 3 the way is two tabs long, and the snap is still under way after one
    // frame.
    h.pager->SnapToMenu(3);
    h.world.Frames(1);
    ASSERT_TRUE(h.pager->isSnapping);
    const float before = h.x();
    // A move of 500 would be plain to see in `x`. It is dropped entirely: the position holds, and
    // no drag is left open that could disturb the snap's end at tab 3.
    h.pager->DragMoved({500, 0});
    EXPECT_FLOAT_EQ(h.x(), before);
    EXPECT_FALSE(h.pager->isDragging);
    h.world.Advance(2);
    EXPECT_FLOAT_EQ(h.x(), -3 * kWidth);
    EXPECT_FALSE(h.pager->isSnapping);
}

// The touch ends where it is (it began at the origin), at rest: only its distance counts.
TEST(UISlideMenus, SwipesFarEnoughChangeTheShownTabWithinBounds) {
    Home h;
    h.world.Frames(1);
    // The cases run in order, each from the tab the one before left. From Menu, -300 moves on to
    // Challenges; -100 is too short; (-250, 300) is more vertical than horizontal and changes
    // nothing; -400 reaches Leaderboard, and the next -400 stays there as it is the last tab. On
    // the way back 900 still moves one tab at a time, from Challenges to Menu to Notifications,
    // where it stops.
    const struct {
        Vector2 moved;
        UIHomeScreenType shown;
    } cases[] = {{{-300, 10}, UIHomeScreenType::Challenges},  {{-100, 0}, UIHomeScreenType::Challenges},
                 {{-250, 300}, UIHomeScreenType::Challenges}, {{-400, 0}, UIHomeScreenType::Leaderboard},
                 {{-400, 0}, UIHomeScreenType::Leaderboard},  {{0.3f, 0}, UIHomeScreenType::Leaderboard},
                 {{260, 0}, UIHomeScreenType::Challenges},    {{900, 0}, UIHomeScreenType::Menu},
                 {{900, 0}, UIHomeScreenType::Notifications}, {{900, 0}, UIHomeScreenType::Notifications}};
    for (const auto& c : cases) {
        Touch t;
        t.position = c.moved;
        t.phase = TouchPhase::Ended;
        h.swipes->HandleSwipe(t);
        EXPECT_EQ(h.manager->ActiveScreen->Category, c.shown) << c.moved.x << "," << c.moved.y;
    }
    // The bar moves the same index the swipes count from.
    GameObject::Find(std::string("Boton ") + kIcons[3])
        ->GetComponent<game::UIBottomBarButton>()
        ->SelectScreen();
    // The table ended on tab 0 and the bar then chose tab 3. A swipe to the right gives 2 if it
    // counts from 3; an index kept apart would still be at 0.
    Touch t;
    t.position = {300, 0};
    t.phase = TouchPhase::Ended;
    h.swipes->HandleSwipe(t);
    EXPECT_EQ(h.manager->ActiveScreen, h.screens[2]);
}

TEST(UISlideMenus, APopUpPausesTheWatcherAndClosingItLeavesExactlyOne) {
    Home h;
    h.world.Frames(1);
    EXPECT_TRUE(h.swipes->watching());
    auto* ui = game::Singleton::Instance()->UIManager();
    // An open pop-up has to stop the watcher, or a swipe over it would change the tab behind.
    ui->SetPopUp(game::PopUpType::Info, true, 0.1f);
    EXPECT_FALSE(h.swipes->watching());
    ui->SetPopUp(game::PopUpType::Info, false, 0.1f);
    // Settings was not opened here, so this is a close without an open; it must not start a second
    // watcher.
    ui->SetPopUp(game::PopUpType::Settings, false, 0.1f);
    EXPECT_TRUE(h.swipes->watching());
    // A start while the watcher is already running must not add another one, which the single
    // cancel below brings to light.
    h.swipes->StartSwipe();
    EXPECT_TRUE(h.swipes->watching());
    h.swipes->CancelSwipe();
    EXPECT_FALSE(h.swipes->watching()) << "one stop ends it: there was only one";
}

TEST(UIBottomBarButton, TheSelectedLookFollowsTheShownTabByTapAndBySwipe) {
    Home h;
    std::vector<game::UIBottomBarButton*> buttons;
    std::vector<GameObject*> marks;
    std::vector<Image*> captions;
    for (const char* icon : kIcons) {
        auto* object = GameObject::Find(std::string("Boton ") + icon);
        auto* button = object->GetComponent<game::UIBottomBarButton>();
        auto* mark = GameObject::Create("Seleccion", object->transform());
        mark->SetActive(false);
        // The looks are attached before the first frame runs, so the selection made on opening
        // already reaches them.
        button->selectedMark = mark;
        captions.push_back(GameObject::Create("Texto", object->transform())->AddComponent<Image>());
        button->tinted = {captions.back()};
        button->selectedColor = Color::FromHex(0xFFC83D);
        button->idleColor = Color::white();
        buttons.push_back(button);
        marks.push_back(mark);
    }
    // Looks at all four buttons each time, so a button that kept its mark or colour after losing
    // the selection is found too.
    const auto expectSelected = [&](size_t selected, const char* how) {
        for (size_t i = 0; i < buttons.size(); ++i) {
            const bool on = i == selected;
            EXPECT_EQ(buttons[i]->Selected(), on) << how << ", button " << i;
            EXPECT_EQ(marks[i]->activeSelf(), on) << how << ", button " << i;
            EXPECT_EQ(captions[i]->color, on ? Color::FromHex(0xFFC83D) : Color::white())
                << how << ", button " << i;
        }
    };
    h.world.Frames(1);
    expectSelected(1, "on opening");
    buttons[3]->SelectScreen();
    expectSelected(3, "after a tap");
    // Pressing the active tab announces a press but no newly shown tab, so the look must neither
    // toggle off nor depend on a change.
    buttons[3]->SelectScreen();
    expectSelected(3, "after a tap on the selected tab");
    h.world.Advance(1);
    // From tab 3 at -3240 the strip moves to -2700, halfway to tab 2 at -2160, and the lower index
    // wins.
    h.pager->DragMoved({kWidth * 0.5f, 0});
    h.pager->DragEnded({3, 0});
    expectSelected(2, "after a drag");  // from the tab the bar had selected
    h.world.Advance(1);
    Touch t;
    t.position = {-300, 0};
    t.phase = TouchPhase::Ended;
    // A swipe to the left goes one tab up, from the 2 that the drag selected, so drag and swipe
    // share one index.
    h.swipes->HandleSwipe(t);
    expectSelected(3, "after a swipe");
}
