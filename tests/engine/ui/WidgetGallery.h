#pragma once
// The widget gallery: every widget of the toolkit on one 1080 x 1920 screen, laid out as a
// polished mobile screen in the game's palette. A test fixture: it renders off-screen to PNG and
// its test checks chosen pixels. `Parts` names what the test looks at; `Spots` are design points
// (canvas space, origin at the centre, y up) whose colour is known.
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {
class Button;
class Dropdown;
class InputField;
class ScrollRect;
class Slider;
class Toggle;
class Text;
}  // namespace engine

namespace test {

struct GallerySpot {
    std::string what;
    engine::Vector2 design;
    engine::Color color;
};

struct WidgetGallery {
    engine::Button* playButton = nullptr;
    engine::Button* disabledButton = nullptr;
    engine::InputField* email = nullptr;
    engine::InputField* password = nullptr;
    engine::Toggle* toggle = nullptr;
    engine::Slider* slider = nullptr;
    engine::Dropdown* dropdown = nullptr;
    engine::ScrollRect* scroll = nullptr;
    engine::Text* richText = nullptr;
    std::vector<GallerySpot> spots;

    // Builds the gallery in the active scene (call inside a scene layout).
    void Build();
};

}  // namespace test
