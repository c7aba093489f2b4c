/*
 * Turns test actions on named objects into pointer and key events, and looks objects up for
 * checks. Click and Type find the object's centre through ScreenCenter and go on to ClickAt, which
 * queues the events and runs a frame of the World. UiQuery sends no input and runs no frame, so it
 * reads the state the last frame left.
 */
#include "UiInput.h"

#include "World.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Input.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Text.h"

namespace test {
namespace {
// Searches depth first, parent before children. An object waiting for destruction is passed over,
// but its children are still searched.
engine::GameObject* FindIn(engine::GameObject* o, std::string_view name) {
    if (o->name() == name && !o->destroyRequested()) return o;
    for (auto& child : o->children())
        if (engine::GameObject* found = FindIn(child.get(), name)) return found;
    return nullptr;
}
}  // namespace

std::optional<engine::Vector2> UiInput::ScreenCenter(std::string_view name) {
    engine::GameObject* o = engine::GameObject::Find(name);
    if (!o || !o->GetComponentInParent<engine::Canvas>()) return std::nullopt;
    // Without this pass, an object created or moved since the last frame could still have its old
    // rectangle.
    engine::Canvas::ForceUpdateAll();
    return engine::RectTransformUtility::ScreenRect(o->transform()).center();
}

bool UiInput::Click(std::string_view name) {
    auto c = ScreenCenter(name);
    if (!c) return false;
    ClickAt(*c);
    return true;
}

void UiInput::ClickAt(engine::Vector2 screen) {
    engine::Input::PointerDown(screen);
    engine::Input::PointerUp(screen);
    world_.Frames(1);
}

void UiInput::Drag(engine::Vector2 from, engine::Vector2 to, int steps) {
    engine::Canvas::ForceUpdateAll();
    engine::Input::PointerDown(from);
    world_.Frames(1);
    // Starts at 1 because the press already happened at `from`. From x = 0 to 100 in 5 steps the
    // moves go to 20, 40, 60, 80 and 100, and the drag takes 7 frames with the press and the
    // release.
    for (int i = 1; i <= steps; ++i) {
        engine::Input::PointerMove(
            engine::Vector2::Lerp(from, to, static_cast<float>(i) / static_cast<float>(steps)));
        world_.Frames(1);
    }
    engine::Input::PointerUp(to);
    world_.Frames(1);
}

bool UiInput::Type(std::string_view fieldName, std::string_view text) {
    // Click runs a frame of its own, so the field can take focus before the text is queued.
    if (!Click(fieldName)) return false;
    engine::Input::TypeText(std::string(text));
    world_.Frames(1);
    return true;
}

void UiInput::PressKey(engine::KeyCode key, bool shift) {
    engine::Input::PressKey(key, shift);
    world_.Frames(1);
}

void UiInput::Scroll(engine::Vector2 at, engine::Vector2 delta) {
    // The scroll event carries no position, so the pointer is moved there first.
    engine::Input::PointerMove(at);
    engine::Input::Scroll(delta);
    world_.Frames(1);
}

engine::Text* UiQuery::FindText(std::string_view name) {
    engine::GameObject* o = engine::GameObject::Find(name);
    return o ? o->GetComponentInChildren<engine::Text>() : nullptr;
}

std::optional<std::string> UiQuery::Label(std::string_view name) {
    engine::Text* t = FindText(name);
    if (!t) return std::nullopt;
    return t->text();
}

engine::GameObject* UiQuery::FindAny(std::string_view name) {
    for (engine::Scene* scene : engine::SceneManager::loadedScenes())
        for (engine::GameObject* root : scene->GetRootGameObjects())
            if (engine::GameObject* found = FindIn(root, name)) return found;
    return nullptr;
}

}  // namespace test
