#pragma once
// Small builders for UI test scenes: a root canvas scaled from the 1080 x 1920 design and
// rectangles placed by anchored position and size (anchors and pivot at the centre).
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"

namespace test {

inline engine::GameObject* MakeCanvas(const std::string& name = "Canvas") {
    auto* o = engine::GameObject::Create(name);
    o->AddComponent<engine::Canvas>();
    o->AddComponent<engine::CanvasScaler>();
    return o;
}

inline engine::GameObject* MakeRect(const std::string& name, engine::GameObject* parent,
                                    engine::Vector2 position, engine::Vector2 size) {
    auto* o = engine::GameObject::Create(name, parent->transform());
    o->transform()->SetAnchoredPosition(position);
    o->transform()->SetSizeDelta(size);
    return o;
}

inline engine::Image* MakePanel(const std::string& name, engine::GameObject* parent, engine::Vector2 position,
                                engine::Vector2 size, engine::Color color = engine::Color::white()) {
    auto* image = MakeRect(name, parent, position, size)->AddComponent<engine::Image>();
    image->color = color;
    return image;
}

}  // namespace test
