#pragma once
// Input helpers for UI tests over the headless world: clicks, drags and typing go through the
// real Input queue and EventSystem (so blocking fade groups and covering panels count), and each
// helper runs the frame that delivers them. Screen points are pixels, y up.
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/ui/PointerEventData.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace test {

class World;

class UiInput {
  public:
    explicit UiInput(World& world) : world_(world) {}

    // Centre of the named active object's rectangle on screen, after a layout pass; nullopt when
    // there is no such object or it is under no canvas.
    [[nodiscard]] static std::optional<engine::Vector2> ScreenCenter(std::string_view name);
    // Presses and releases at the centre of the named object and runs a frame. False when the
    // object is not found (whether the click reached it is the test's to check).
    bool Click(std::string_view name);
    void ClickAt(engine::Vector2 screen);
    // Press at `from`, move in `steps` frames to `to`, release there.
    void Drag(engine::Vector2 from, engine::Vector2 to, int steps = 5);
    // Clicks the named input field (giving it focus), types the text and runs a frame.
    bool Type(std::string_view fieldName, std::string_view text);
    void PressKey(engine::KeyCode key, bool shift = false);
    void Scroll(engine::Vector2 at, engine::Vector2 delta);

  private:
    World& world_;
};

class UiQuery {
  public:
    // The text of the Text on the named active object, or of the first one below it; nullopt when
    // there is no such object or label.
    [[nodiscard]] static std::optional<std::string> Label(std::string_view name);
    [[nodiscard]] static engine::Text* FindText(std::string_view name);
    // The named object even when inactive, searched through every loaded scene.
    [[nodiscard]] static engine::GameObject* FindAny(std::string_view name);
};

}  // namespace test
