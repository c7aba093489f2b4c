/*
 * Builds one static screen of UI widgets in code and records, beside the widgets, points whose
 * final colour can be worked out in advance. Small helpers stack up: `Node` places an object,
 * `Panel` and `Label` add a graphic to it, and `MakeButton`, `Card` and `Field` combine those.
 * `Build` then lays out white cards from top to bottom, keeps pointers to the widgets of interest
 * and appends to `spots`. Positions inside a card are relative to the card's centre while spots
 * are relative to the canvas centre, so moving a card or a widget means recomputing its spots by
 * hand.
 */
#include "WidgetGallery.h"

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/gfx/Font.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

using namespace engine;

namespace test {
namespace {
// The same constants paint the widgets and serve as the expected colours in `spots`, so a palette
// change carries over to both. Colours that a spot must tell apart, such as `kTrack` and `kYellow`
// on the loading bar, have to stay distinct.
const Color kPurpleTop = Color::FromHex(0x5A1E9E);
const Color kPurpleBottom = Color::FromHex(0x3B1370);
const Color kMagenta = Color::FromHex(0xE6007E);
const Color kYellow = Color::FromHex(0xFFC83D);
const Color kInk = Color::FromHex(0x2A0E52);
const Color kGreen = Color::FromHex(0x2ECC71);
const Color kRed = Color::FromHex(0xE74C3C);
const Color kGrey = Color::FromHex(0xB9B3C4);
const Color kField = Color::FromHex(0xF2EDF9);
const Color kTrack = Color::FromHex(0xE4DCF0);

// `pos` is the offset from the parent's anchor point and `size` the size delta. With the default
// anchors this is a plain centre and extent; once the anchors are stretched, the size is added to
// the parent's instead.
GameObject* Node(const std::string& name, GameObject* parent, Vector2 pos, Vector2 size) {
    auto* o = GameObject::Create(name, parent->transform());
    o->transform()->SetAnchoredPosition(pos);
    o->transform()->SetSizeDelta(size);
    return o;
}

Image* Panel(const std::string& name, GameObject* parent, Vector2 pos, Vector2 size, Color color,
             float radius = 0) {
    auto* image = Node(name, parent, pos, size)->AddComponent<Image>();
    image->color = color;
    image->cornerRadius = radius;
    return image;
}

Text* Label(GameObject* parent, const std::string& text, Vector2 pos, Vector2 size, float fontSize,
            const char* font, Color color, TextAnchor align = TextAnchor::MiddleCenter) {
    auto* t = Node("Text", parent, pos, size)->AddComponent<Text>();
    t->SetText(text);
    t->fontSize = fontSize;
    t->font = Font::Get(font);
    t->color = color;
    t->alignment = align;
    // Text lies on top of the button, box or row that it labels, so it must not take the pointer
    // from the graphic beneath it.
    t->raycastTarget = false;
    return t;
}

// Returns the button on the face, not on the shadow. The shadow is a sibling made first, so it
// lies beneath the face, and it ignores the pointer so that the strip showing 8 units below does
// not count as part of the button. Half the height as radius gives fully round ends.
Button* MakeButton(const std::string& name, GameObject* parent, Vector2 pos, Vector2 size, Color color,
                   const std::string& text, Color textColor, float fontSize = 48) {
    // A soft shadow under the button gives it the raised look of the game's buttons.
    Panel(name + " Shadow", parent, pos + Vector2{0, -8}, size, Color{0, 0, 0, 0.18f}, size.y / 2)
        ->raycastTarget = false;
    Image* face = Panel(name, parent, pos, size, color, size.y / 2);
    Label(face->gameObject(), text, {0, 0}, size, fontSize, "Lato-Black", textColor);
    return face->gameObject()->AddComponent<Button>();
}

// Returns the card's object, whose centre is the origin for its contents. The title's centre sits
// 52 below the top edge: for a height of 360 that is y = 128, so the 60 tall title spans 98 to 158
// and leaves 22 above it.
GameObject* Card(const std::string& title, GameObject* parent, float centreY, float height) {
    Panel(title + " Shadow", parent, {0, centreY - 10}, {980, height}, Color{0.08f, 0, 0.2f, 0.35f}, 36);
    Image* card = Panel(title, parent, {0, centreY}, {980, height}, Color::white(), 36);
    Label(card->gameObject(), title, {0, height / 2 - 52}, {900, 60}, 44, "Lato-Black", kInk,
          TextAnchor::MiddleLeft);
    return card->gameObject();
}

// Makes a texture one pixel wide, enough for a vertical gradient once it is stretched. Dividing by
// 255 rather than 256 makes row 0 exactly `top` and row 255 exactly `bottom`.
std::shared_ptr<Texture> Gradient(Color top, Color bottom) {
    auto t = std::make_shared<Texture>(1, 256);
    for (int y = 0; y < 256; ++y) {
        const Color c = Color::Lerp(top, bottom, static_cast<float>(y) / 255.0f);
        // Packs the pixel with red in the highest byte and an opaque alpha in the lowest. Adding
        // 0.5 before the cast rounds to nearest; a channel of 90 that comes back as 89.9999 would
        // otherwise be cut to 89.
        t->SetPixel(0, y,
                    (uint32_t(c.r * 255 + 0.5f) << 24) | (uint32_t(c.g * 255 + 0.5f) << 16) |
                        (uint32_t(c.b * 255 + 0.5f) << 8) | 0xFF);
    }
    return t;
}

// Puts the typed text and the hint in the same rectangle, 40 units in from each side of the box,
// and hands both to the input field on the box. The hint is the ink colour at 40 % opacity.
InputField* Field(const std::string& name, GameObject* parent, Vector2 pos,
                  const std::string& placeholderText, InputField::ContentType type) {
    Image* box = Panel(name, parent, pos, {900, 110}, kField, 28);
    Text* shown =
        Label(box->gameObject(), "", {0, 0}, {820, 110}, 42, "Lato-Bold", kInk, TextAnchor::MiddleLeft);
    Text* hint = Label(box->gameObject(), placeholderText, {0, 0}, {820, 110}, 42, "Lato-Bold",
                       Color::FromHex(0x2A0E52, 0.4f), TextAnchor::MiddleLeft);
    auto* field = box->gameObject()->AddComponent<InputField>();
    field->textComponent = shown;
    field->placeholder = hint;
    field->contentType = type;
    field->colors.pressedColor = Color::white();
    return field;
}
}  // namespace

// The scene owns what is created here; the members only point into it and are valid as long as
// that scene lives. `spots` is appended to and not cleared, so a second call on the same gallery
// would list the points twice.
void WidgetGallery::Build() {
    auto* canvasObject = GameObject::Create("Gallery");
    canvasObject->AddComponent<Canvas>();
    canvasObject->AddComponent<CanvasScaler>();

    auto* ground = Node("Ground", canvasObject, {0, 0}, {0, 0});
    ground->transform()->StretchToParent();
    ground->AddComponent<RawImage>()->texture = Gradient(kPurpleTop, kPurpleBottom);
    // Soft lights in the corners, as on the game's menus, faded together by one group.
    auto* lights = Node("Lights", canvasObject, {0, 0}, {1080, 1920});
    // The group's alpha multiplies that of its children: Glow B, itself at 0.5, ends up at 0.1.
    // The cards come later and cover the lights, so they do not tint the spots taken on cards.
    lights->AddComponent<CanvasGroup>()->alpha = 0.2f;
    lights->GetComponent<CanvasGroup>()->blocksRaycasts = false;
    Panel("Glow A", lights, {430, 900}, {520, 520}, kMagenta, 260);
    Panel("Glow B", lights, {-520, -700}, {420, 420}, kYellow.WithAlpha(0.5f), 210);

    Label(canvasObject, "Galería de widgets", {0, 872}, {1000, 100}, 80, "Lato-Black", Color::white());
    Label(canvasObject, "Todo el kit de la interfaz en una pantalla", {0, 800}, {1000, 50}, 36, "Lato-Bold",
          Color::white().WithAlpha(0.8f));

    // Buttons.
    GameObject* buttons = Card("Botones", canvasObject, 585, 360);
    playButton = MakeButton("Play", buttons, {-235, 25}, {440, 130}, kMagenta, "¡Jugar!", Color::white(), 56);
    MakeButton("Redeem", buttons, {235, 25}, {440, 130}, kYellow, "Canjear tickets", kInk);
    MakeButton("Right", buttons, {-325, -115}, {290, 104}, kGreen, "Correcto", Color::white(), 40);
    MakeButton("Wrong", buttons, {0, -115}, {290, 104}, kRed, "Incorrecto", Color::white(), 40);
    disabledButton = MakeButton("Unavailable", buttons, {325, -115}, {290, 104}, kGrey, "No disponible",
                                Color::white(), 38);
    disabledButton->colors.disabledColor = Color{1, 1, 1, 0.6f};
    disabledButton->SetInteractable(false);
    // Spots are the card's centre plus the widget's offset, then a step to a place free of text.
    // The play button is centred at (-235, 585 + 25 = 610) and 440 wide, so it starts at x = -455;
    // x = -430 lies inside its left end, before the caption.
    spots.push_back({"card", {450, 740}, Color::white()});
    spots.push_back({"play button", {-430, 610}, kMagenta});
    spots.push_back({"yellow button", {30, 610}, kYellow});
    spots.push_back({"correct button", {-445, 470}, kGreen});
    // Drawn at 60 % over its shadow on the white card.
    const Color under = Color::Lerp(Color::white(), Color::black(), 0.18f);
    // Two blends in drawing order: the shadow's 18 % black turns the white card into a grey of
    // 0.82, then the face covers that at the disabled tint's alpha of 0.6. Changing either the
    // shadow's alpha or `disabledColor` changes this expected colour.
    spots.push_back({"disabled button", {195, 470}, Color::Lerp(under, kGrey, 0.6f)});

    // Rich text.
    GameObject* texts = Card("Texto enriquecido", canvasObject, 271, 220);
    // Mixes bold, colour and link tags, one nested in another, with accented letters and a line
    // long enough to wrap within 900 units.
    richText =
        Label(texts,
              "Responde <b>10 preguntas</b> y gana <color=#E6007E>puntos dobles</color>. "
              "Lee los <link=tyc><color=#2ECC71>términos</color></link> y <color=#E6007E80>¡suerte, campeón!",
              {0, -35}, {900, 130}, 40, "Lato-Bold", kInk, TextAnchor::UpperLeft);
    richText->lineSpacing = 1.1f;

    // Form.
    GameObject* form = Card("Formulario", canvasObject, -93, 460);
    email = Field("Email", form, {0, 85}, "Correo electrónico", InputField::ContentType::EmailAddress);
    email->SetText("ana.garcía@correo.es");
    password = Field("Password", form, {0, -40}, "Contraseña", InputField::ContentType::Password);
    password->SetText("secreto123");
    // The email box is centred at y = -93 + 85 = -8 and starts at x = -450, while its text starts
    // at -410. At x = -440 the bare box colour shows.
    spots.push_back({"field", {-440, -8}, kField});

    Image* dropBox = Panel("Category", form, {-235, -160}, {430, 96}, kField, 28);
    Text* caption =
        Label(dropBox->gameObject(), "", {-20, 0}, {350, 96}, 40, "Lato-Bold", kInk, TextAnchor::MiddleLeft);
    // The opener's arrow: a turned square whose upper half is covered.
    Image* arrow = Panel("Arrow", dropBox->gameObject(), {170, 4}, {26, 26}, kMagenta, 4);
    // Turned by 45 degrees, the 26 square is about 37 across its diagonal and centred at y = 4.
    // The cover is 28 tall and centred at 18, so it spans 4 to 32 and hides exactly the upper
    // half, leaving a triangle that points down. It is painted in the box's own colour and must
    // follow any change of it.
    arrow->transform()->SetLocalEulerZ(45);
    Panel("Arrow Cover", dropBox->gameObject(), {170, 4 + 14}, {44, 28}, kField);
    dropdown = dropBox->gameObject()->AddComponent<Dropdown>();
    dropdown->captionText = caption;
    dropdown->AddOptions({"Historia", "Ciencia", "Deportes", "Geografía"});

    auto* toggleObject = Node("Remember", form, {235, -160}, {430, 96});
    auto* toggleRow = toggleObject->AddComponent<HorizontalLayoutGroup>();
    toggleRow->spacing = 30;
    toggleRow->childAlignment = TextAnchor::MiddleLeft;
    // The row only positions its children and leaves their sizes alone, otherwise the square box
    // could be stretched. The zero positions given to the box and label below are replaced by the
    // layout: the box starts at the row's left edge, x = 20, and the label 30 after it.
    toggleRow->childControlWidth = toggleRow->childControlHeight = false;
    toggleRow->childForceExpandWidth = toggleRow->childForceExpandHeight = false;
    Image* box = Panel("Box", toggleObject, {0, 0}, {72, 72}, kField, 18);
    Image* check = Panel("Check", box->gameObject(), {0, 0}, {48, 48}, kGreen, 12);
    check->raycastTarget = false;
    Label(toggleObject, "Recordarme", {0, 0}, {320, 96}, 40, "Lato-Bold", kInk, TextAnchor::MiddleLeft);
    toggle = toggleObject->AddComponent<Toggle>();
    toggle->targetGraphic = box;
    toggle->graphic = check;
    toggle->SetIsOnWithoutNotify(true);
    // The box spans x 20 to 92 and the check, centred in it, 32 to 80, so x = 60 falls on the
    // check. The spot is green only while the toggle is on.
    spots.push_back({"toggle check", {60, -253}, kGreen});

    // Progress.
    GameObject* progress = Card("Volumen y carga", canvasObject, -462, 230);
    auto* sliderObject = Node("Volume", progress, {-40, -10}, {780, 60});
    Panel("Track", sliderObject, {0, 0}, {780, 20}, kTrack, 10);
    auto* fillArea = Node("Fill Area", sliderObject, {0, 0}, {780, 20});
    // Created with no size of its own: the slider, which gets this rectangle as `fillRect`, sets
    // how far it reaches.
    Image* fill = Panel("Fill", fillArea, {0, 0}, {0, 0}, kMagenta, 10);
    auto* handleArea = Node("Handle Area", sliderObject, {0, 0}, {780, 60});
    Image* knob = Panel("Handle", handleArea, {0, 0}, {60, 60}, Color::white(), 30);
    Panel("Ring", knob->gameObject(), {0, 0}, {36, 36}, kMagenta, 18)->raycastTarget = false;
    slider = sliderObject->AddComponent<Slider>();
    slider->fillRect = fill->transform();
    slider->handleRect = knob->transform();
    slider->targetGraphic = knob;
    // The slider runs from x = -430 to 350, so 0.7 puts the end of the fill near -430 + 546 = 116.
    // The spots at -300 and 300 lie well to either side of it. The "70" beside it is fixed text
    // and must be changed along with this value.
    slider->SetValueWithoutNotify(0.7f);
    Label(progress, "70", {440, -10}, {100, 60}, 40, "Lato-Black", kMagenta);
    spots.push_back({"slider fill", {-300, -472}, kMagenta});
    spots.push_back({"slider track", {300, -472}, kTrack});

    Panel("Bar", progress, {0, -70}, {900, 36}, kTrack, 18);
    Image* bar = Panel("Bar Fill", progress, {0, -70}, {900, 36}, kYellow, 18);
    // Fill and track have the same rectangle; the fill amount crops the upper one. At 0.65 of 900
    // units the yellow ends at x = 135, between the two spots at -420 and 420.
    bar->type = Image::Type::Filled;
    bar->fillAmount = 0.65f;
    Label(progress, "Cargando… 65 %", {0, -70}, {900, 36}, 28, "Lato-Black", kInk);
    spots.push_back({"bar fill", {-420, -532}, kYellow});
    spots.push_back({"bar track", {420, -532}, kTrack});

    // A clipped, scrolled leaderboard, with medals beside its title.
    GameObject* board = Card("Clasificación", canvasObject, -761, 320);
    // Three 64 cells and two gaps of 20 take 232 of the 270 units, so the medals fit on one line,
    // aligned to the right.
    auto* medals = Node("Medals", board, {300, 108}, {270, 70});
    auto* grid = medals->AddComponent<GridLayoutGroup>();
    grid->cellSize = {64, 64};
    grid->spacing = {20, 0};
    grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = 3;
    grid->childAlignment = TextAnchor::MiddleRight;
    for (Color medal : {kYellow, Color::FromHex(0xC9CED6), Color::FromHex(0xD08A4E)})
        Panel("Medal", medals, {0, 0}, {64, 64}, medal, 32);

    auto* view = Node("Board View", board, {0, -40}, {920, 220});
    view->AddComponent<RectMask2D>();
    // A fully transparent image gives the viewport a graphic of its own while the white card still
    // shows through.
    view->AddComponent<Image>()->color = Color::clear();
    auto* content = Node("Rows", view, {0, 0}, {920, 0});
    // Anchored along the top edge with its pivot there too, the content is as wide as the view,
    // grows downwards, and moves up by a positive y.
    content->transform()->SetAnchors({0, 1}, {1, 1});
    content->transform()->SetPivot({0.5f, 1});
    auto* column = content->AddComponent<VerticalLayoutGroup>();
    column->spacing = 10;
    column->childForceExpandHeight = false;
    struct Row {
        const char* rank;
        const char* name;
        const char* points;
    };
    const Row rows[] = {{"1", "Ana García", "1.250"},
                        {"2", "Íñigo Peña", "1.180"},
                        {"3", "Lucía Ñúñez", "990"},
                        {"4", "Tú", "870"},
                        {"5", "Mateo Ruiz", "640"}};
    int i = 0;
    for (const Row& r : rows) {
        // Compares as a string because `name` is a character pointer, for which == would compare
        // addresses.
        const bool me = std::string(r.name) == "Tú";
        Image* line = Panel(std::string("Row ") + r.rank, content, {0, 0}, {920, 92},
                            me ? kMagenta : (i % 2 ? Color::white() : kField), 24);
        const Color ink = me ? Color::white() : kInk;
        Label(line->gameObject(), r.rank, {-400, 0}, {80, 92}, 44, "Lato-Black", me ? kYellow : kMagenta);
        Label(line->gameObject(), r.name, {-60, 0}, {520, 92}, 40, "Lato-Bold", ink, TextAnchor::MiddleLeft);
        Label(line->gameObject(), std::string(r.points) + " pts", {330, 0}, {220, 92}, 40, "Lato-Black", ink,
              TextAnchor::MiddleRight);
        ++i;
    }
    auto* fitterless = content->transform();
    // The height is that of the rows themselves: five of 92 and four gaps of 10 make 500. A change
    // in the number of rows, their height or the column's spacing must be repeated here.
    fitterless->SetSizeDelta({0, 5 * 92 + 4 * 10});
    fitterless->SetAnchoredPosition(
        {0, 250});  // scrolled to the player's own row; the mask cuts the one above
    scroll = view->AddComponent<ScrollRect>();
    scroll->content = content->transform();
    // The view's top edge is at y = -691. Row 3 starts 204 down the content, so after the scroll
    // of 250 its top would reach -645; without the mask this point would show that row's `kField`
    // instead of the white card.
    spots.push_back({"mask clips the row above the view", {0, -660}, Color::white()});
    // Row 4 starts 306 down, which is 56 below the view's top after the scroll. It spans -747 to
    // -839, with its centre at -793.
    spots.push_back({"the player's own row", {-200, -793}, kMagenta});
}

}  // namespace test
