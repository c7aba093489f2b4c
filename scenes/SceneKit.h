#pragma once
// Builders shared by the scene layouts: the palette, a 1080 x 1920 root canvas, rounded panels,
// labels, buttons with a caption, a name field, pop-up windows, and the project's rendered pictures.
// Positions are layout units of the design, y up, relative to the parent's centre.
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Texture.h"
#include "engine/ui/TextLayout.h"

namespace engine {
class Button;
class CanvasGroup;
class Image;
class InputField;
class Text;
}  // namespace engine

namespace game {
class ServerStatusPopUp;
}  // namespace game

namespace scenes {

struct Palette {
    static constexpr engine::Color kGroundTop = engine::Color::FromHex(0x5A1E9E);
    static constexpr engine::Color kGround = engine::Color::FromHex(0x3B1370);
    static constexpr engine::Color kMagenta = engine::Color::FromHex(0xE6007E);
    static constexpr engine::Color kYellow = engine::Color::FromHex(0xFFC83D);
    static constexpr engine::Color kInk = engine::Color::FromHex(0x2A0E52);
    static constexpr engine::Color kWhite = engine::Color::white();
    static constexpr engine::Color kShade = engine::Color::FromHex(0x14062A, 0.7f);
};

class SceneKit {
  public:
    static constexpr float kCorner = 32;

    // A root canvas with its scaler (1080 x 1920, matched on width, or on height where the screen is
    // wider than the design).
    static engine::GameObject* Canvas(const std::string& name);
    // An object under parent, placed by its centre.
    static engine::GameObject* Rect(const std::string& name, engine::GameObject* parent,
                                    engine::Vector2 position, engine::Vector2 size);
    // Fills the parent.
    static engine::GameObject* Stretch(const std::string& name, engine::GameObject* parent);
    static engine::Image* Panel(const std::string& name, engine::GameObject* parent, engine::Vector2 position,
                                engine::Vector2 size, engine::Color color, float corner = kCorner);
    static engine::Text* Label(const std::string& name, engine::GameObject* parent, engine::Vector2 position,
                               engine::Vector2 size, const std::string& text, float fontSize,
                               engine::Color color, bool title = false,
                               engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter);
    // A rounded button whose object has the given name, with a centred caption.
    static engine::Button* Button(const std::string& name, engine::GameObject* parent,
                                  engine::Vector2 position, engine::Vector2 size, const std::string& caption,
                                  engine::Color color = Palette::kMagenta,
                                  engine::Color captionColor = Palette::kWhite);
    static engine::InputField* NameField(const std::string& name, engine::GameObject* parent,
                                         engine::Vector2 position, const std::string& placeholder,
                                         int characterLimit);
    // A full-screen shade with a white card at its centre; answers the card (the shade is its parent).
    static engine::GameObject* Window(const std::string& name, engine::GameObject* parent,
                                      engine::Vector2 cardSize, engine::CanvasGroup** group = nullptr);
    // The server-off pop-up of the status gate, built closed, on the canvas.
    static game::ServerStatusPopUp* ServerOffPopUp(engine::GameObject* canvas);
    // The ground of every scene: purple with a lighter upper half.
    static void Background(engine::GameObject* canvas);
    // A project picture on a panel, or, when the picture is missing, the plain rounded shape of the
    // fallback colour.
    static engine::Image* PictureOrShape(const std::string& name, engine::GameObject* parent,
                                         engine::Vector2 position, engine::Vector2 size,
                                         const std::string& picture, engine::Color fallback,
                                         float cornerRadius, bool raycastTarget);
    // A picture rendered by the build ("logo-trivolta" -> <pictures>/logo-trivolta.png); nullptr
    // when it is missing (the layout then shows a plain shape).
    [[nodiscard]] static engine::TexturePtr Picture(const std::string& name);
};

}  // namespace scenes
