/*
 * Builds ready-made pieces of interface: each call creates an object under a parent, places it and
 * gives it its components. The builders stack on one another: Rect makes the placed object, Panel
 * puts an image on it and Label a text, and the buttons, fields and windows are assembled from
 * those. They return raw pointers into the object tree, through which the caller sets whatever the
 * arguments do not cover. The only state kept between calls is the picture cache in Picture.
 */
#include "scenes/SceneKit.h"

#include <cstdlib>
#include <map>

#include "engine/core/AtomicFile.h"
#include "engine/gfx/Font.h"
#include "engine/gfx/PictureCodec.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/core/ServerStatusPopUp.h"
#include "game/ui/FixInputFieldToTouch.h"
#include "game/ui/UICanvasScalerMatch.h"

namespace scenes {

using engine::GameObject;
using engine::Vector2;

GameObject* SceneKit::Canvas(const std::string& name) {
    auto* o = GameObject::Create(name);
    o->AddComponent<engine::Canvas>();
    o->AddComponent<engine::CanvasScaler>();
    // Width on screens narrower than the design, height on wider ones: the design always fits.
    o->AddComponent<game::UICanvasScalerMatch>();
    return o;
}

GameObject* SceneKit::Rect(const std::string& name, GameObject* parent, Vector2 position, Vector2 size) {
    auto* o = GameObject::Create(name, parent->transform());
    o->transform()->SetAnchoredPosition(position);
    o->transform()->SetSizeDelta(size);
    return o;
}

GameObject* SceneKit::Stretch(const std::string& name, GameObject* parent) {
    auto* o = GameObject::Create(name, parent->transform());
    // Anchors on opposite corners of the parent with zero offsets tie every edge to the parent's,
    // so the rectangle follows its size and no size is passed in.
    o->transform()->SetAnchors({0, 0}, {1, 1});
    o->transform()->SetOffsetMin({0, 0});
    o->transform()->SetOffsetMax({0, 0});
    return o;
}

engine::Image* SceneKit::Panel(const std::string& name, GameObject* parent, Vector2 position, Vector2 size,
                               engine::Color color, float corner) {
    auto* image = Rect(name, parent, position, size)->AddComponent<engine::Image>();
    image->color = color;
    image->cornerRadius = corner;
    return image;
}

engine::Text* SceneKit::Label(const std::string& name, GameObject* parent, Vector2 position, Vector2 size,
                              const std::string& text, float fontSize, engine::Color color, bool title,
                              engine::TextAnchor alignment) {
    auto* label = Rect(name, parent, position, size)->AddComponent<engine::Text>();
    label->SetText(text);
    label->fontSize = fontSize;
    label->color = color;
    label->alignment = alignment;
    // Captions lie on top of button and field faces, so they stay out of hit testing and the tap
    // lands on the face below.
    label->raycastTarget = false;
    label->font = engine::Font::Get(title ? "Lato-Black" : "Lato-Bold");
    return label;
}

engine::Button* SceneKit::Button(const std::string& name, GameObject* parent, Vector2 position, Vector2 size,
                                 const std::string& caption, engine::Color color,
                                 engine::Color captionColor) {
    // A corner of half the height gives semicircular ends, and a full circle when the size is
    // square: 130 x 130 gets a radius of 65.
    auto* face = Panel(name, parent, position, size, color, size.y / 2);
    auto* button = face->gameObject()->AddComponent<engine::Button>();
    Label("Etiqueta", face->gameObject(), {0, 0}, size, caption, 54, captionColor, true);
    return button;
}

engine::InputField* SceneKit::NameField(const std::string& name, GameObject* parent, Vector2 position,
                                        const std::string& placeholder, int characterLimit) {
    const Vector2 size{760, 140};
    auto* face = Panel(name, parent, position, size, engine::Color::FromHex(0xF1EAFB), 24);
    // Before the field: the first component of an object that takes taps is the one that gets them.
    auto* caret = face->gameObject()->AddComponent<game::FixInputFieldToTouch>();
    auto* field = face->gameObject()->AddComponent<engine::InputField>();
    caret->inputField = field;
    field->characterLimit = characterLimit;
    // The text starts at 52 units, the size given to both labels below, and minFontSize is the
    // floor for shrinking a long name.
    field->shrinkToFit = true;
    field->minFontSize = 30;
    // 700 x 120 inside the 760 x 140 face leaves a margin of 30 at the sides and 10 above and
    // below. The placeholder has the same box and alignment, so it starts exactly where the typed
    // text will.
    field->textComponent = Label("Text", face->gameObject(), {0, 0}, {700, 120}, "", 52, Palette::kInk, false,
                                 engine::TextAnchor::MiddleLeft);
    field->placeholder = Label("Placeholder", face->gameObject(), {0, 0}, {700, 120}, placeholder, 52,
                               Palette::kInk.WithAlpha(0.45f), false, engine::TextAnchor::MiddleLeft);
    return field;
}

// To open or close a window, switch the card's parent, as ServerOffPopUp does: hiding the card
// alone would leave the shade over the screen.
GameObject* SceneKit::Window(const std::string& name, GameObject* parent, Vector2 cardSize,
                             engine::CanvasGroup** group) {
    auto* shade = Stretch(name, parent);
    shade->AddComponent<engine::Image>()->color = Palette::kShade;
    // The group sits on the shade, so it governs the card as well, which is its child. Callers
    // that do not need it pass null.
    auto* fade = shade->AddComponent<engine::CanvasGroup>();
    if (group) *group = fade;
    return Panel("Tarjeta", shade, {0, 0}, cardSize, Palette::kWhite, 48)->gameObject();
}

// Call this before adding anything else to the canvas: later children are drawn over earlier ones,
// which is also how the lighter area covers the full ground.
void SceneKit::Background(GameObject* canvas) {
    Stretch("Fondo", canvas)->AddComponent<engine::Image>()->color = Palette::kGround;
    auto* upper = GameObject::Create("Fondo Alto", canvas->transform());
    // From 0.55 to 1 of the height: on a canvas 1920 units high the lighter area takes the top
    // 864.
    upper->transform()->SetAnchors({0, 0.55f}, {1, 1});
    upper->transform()->SetOffsetMin({0, 0});
    upper->transform()->SetOffsetMax({0, 0});
    auto* image = upper->AddComponent<engine::Image>();
    image->color = Palette::kGroundTop;
    image->raycastTarget = false;
}

engine::TexturePtr SceneKit::Picture(const std::string& name) {
    // Lives as long as the program, so a picture is read and decoded once and then shared by every
    // scene that asks for it.
    static std::map<std::string, engine::TexturePtr> cache;
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    const char* env = std::getenv("TRIVIA_PICTURES");
    // A variable that is set but empty counts as unset, and the folder compiled into the program
    // is used.
    const std::string folder = env && *env ? env : TRIVIA_PICTURES_DIR;
    engine::TexturePtr picture;
    if (auto bytes = engine::AtomicFile::Read(folder + "/" + name + ".png"))
        if (auto decoded = engine::PictureCodec::Decode(*bytes))
            picture = std::make_shared<engine::Texture>(std::move(*decoded));
    // Stored even when reading or decoding failed: the null entry makes later calls return at once
    // instead of trying the disk again, so a file added while the program runs is not picked up.
    cache[name] = picture;
    return picture;
}

game::ServerStatusPopUp* SceneKit::ServerOffPopUp(GameObject* canvas) {
    auto* offCard = Window("ServerOff", canvas, {900, 700});
    auto* offWindow = offCard->transform()->parent()->gameObject();
    Label("Titulo", offCard, {0, 230}, {800, 110}, "¡Volvemos enseguida!", 68, Palette::kMagenta, true);
    auto* statusPopUp = offWindow->AddComponent<game::ServerStatusPopUp>();
    // The box spans -230 to 150 and the title above it 175 to 285, so a message that fills its box
    // still clears the title.
    statusPopUp->popUpText = Label("Mensaje", offCard, {0, -40}, {800, 380}, "", 44, Palette::kInk);
    offWindow->SetActive(false);
    return statusPopUp;
}

engine::Image* SceneKit::PictureOrShape(const std::string& name, GameObject* parent, Vector2 position,
                                        Vector2 size, const std::string& picture, engine::Color fallback,
                                        float cornerRadius, bool raycastTarget) {
    // Starts as the fallback shape, which simply stays as it is if Picture returns null.
    auto* image = Panel(name, parent, position, size, fallback, cornerRadius);
    image->raycastTarget = raycastTarget;
    if (auto texture = Picture(picture)) {
        image->sprite = texture;
        // The image's colour tints its picture, so the fallback colour has to give way to white;
        // the rounding goes too, so that the picture keeps its own corners.
        image->color = engine::Color::white();
        image->cornerRadius = 0;
        image->preserveAspect = true;
    }
    return image;
}

}  // namespace scenes
