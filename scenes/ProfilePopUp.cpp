/*
 * Lays out the profile pop-up and the round header icon that opens it, and connects both to the
 * components that store the name and the chosen picture. Those components sit on a holder that
 * stays active, while the window with the visible card is switched off at the end of building. The
 * chooser gets a prefab that places each option by how many are already loaded, and updates both
 * the large picture and the header's. Saving a name runs through GetProfileName, whose rejection
 * event brings up an error line.
 */
#include "scenes/ProfilePopUp.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/core/ClientSettings.h"
#include "game/core/Singleton.h"
#include "game/core/UIManager.h"
#include "game/save/CloudSaveStatus.h"
#include "game/save/GetProfileName.h"
#include "game/save/ProfilePicture.h"
#include "game/save/SetProfileImages.h"
#include "game/signin/AppleLinkOffer.h"
#include "game/signin/SingWithApple.h"
#include "game/ui/UIImageKeyboard.h"
#include "game/ui/UIPopUp.h"
#include "game/ui/UIPopUpSelector.h"
#include "game/ui/UISafeArea.h"
#include "scenes/SceneKit.h"
#include "scenes/SoundKit.h"

namespace scenes {

using engine::GameObject;
using engine::Vector2;

namespace {

constexpr engine::Color kLavender = engine::Color::FromHex(0xF1EAFB);
constexpr engine::Color kRed = engine::Color::FromHex(0xE74C3C);
constexpr float kCardWidth = 940;
constexpr float kCardHeight = 1760;
// Four icons with gaps of 34 take 4 * 176 + 3 * 34 = 806, inside the 860 wide grid. Check this sum
// when changing the icon size or the number of columns.
constexpr float kIcon = 176;
constexpr int kColumns = 4;

// A round display: a ring, a lavender disc and the icon over it.
game::ProfilePicture* Display(const std::string& name, GameObject* parent, Vector2 position, float size,
                              engine::Color ring) {
    // Radii of half the size make circles. The disc is 16 smaller than the ring, leaving a band 8
    // wide, and the icon is 24 smaller. Disc and icon ignore touches; the outer ring keeps them,
    // so it can serve as a button.
    auto* face = SceneKit::Panel(name, parent, position, {size, size}, ring, size / 2);
    SceneKit::Panel("Fondo", face->gameObject(), {0, 0}, {size - 16, size - 16}, kLavender, (size - 16) / 2)
        ->raycastTarget = false;
    auto* picture = face->gameObject()->AddComponent<game::ProfilePicture>();
    picture->image = SceneKit::Rect("Icono", face->gameObject(), {0, 0}, {size - 24, size - 24})
                         ->AddComponent<engine::Image>();
    picture->image->raycastTarget = false;
    picture->image->preserveAspect = true;
    picture->image->color = engine::Color::white();
    return picture;
}

}  // namespace

// The caller gets the parts back to add to the card or reach the components; the scene owns the
// objects. `menuIcon` and `pressSounds` are handed on as they come.
ProfilePopUp::Parts ProfilePopUp::Build(GameObject* canvas, game::ProfilePicture* menuIcon,
                                        game::PoolSound* pressSounds) {
    Parts parts;
    engine::CanvasGroup* group = nullptr;
    parts.holder = SceneKit::Stretch("ChangeProfile PopUp", canvas);
    parts.card = SceneKit::Window("ChangeProfile", parts.holder, {kCardWidth, kCardHeight}, &group);
    // The card's parent is the window proper, which is what has to be hidden; hiding the card
    // alone would leave the rest of the window showing.
    GameObject* window = parts.card->transform()->parent()->gameObject();
    auto* popUp = parts.holder->AddComponent<game::UIPopUp>();
    popUp->popupType = game::PopUpType::ChangeProfile;
    popUp->screenObj = group;
    // Positions count from the card's centre, so the top edge is at 880 and `top - 100` means 100
    // below it. The rows keep their distance from the top if the height changes.
    const float top = kCardHeight / 2;

    SceneKit::Label("Titulo", parts.card, {0, top - 100}, {800, 110}, "Tu perfil", 72, Palette::kInk, true);
    auto* current = Display("Foto", parts.card, {0, top - 320}, 280, Palette::kMagenta);
    // The large picture is for show only, so its ring gives up the touches that Display leaves on.
    current->gameObject()->GetComponent<engine::Image>()->raycastTarget = false;

    // The name and the chooser sit on the holder, active from the start, so that the header's icon
    // shows the stored one before the pop-up is first opened.
    auto* name = parts.name = parts.holder->AddComponent<game::GetProfileName>();
    name->userNameText =
        SceneKit::Label("Nombre Perfil", parts.card, {0, top - 520}, {820, 90}, "", 60, Palette::kInk, true);
    auto* field = name->inputFieldName =
        SceneKit::NameField("Campo Nombre", parts.card, {-140, top - 670}, "", 25);
    // The field spans -410 to 130 and the save button 160 to 430, a gap of 30. The text labels are
    // resized along with the field and keep a margin of 25 on each side.
    field->transform()->SetSizeDelta({540, 140});
    for (auto* label : {field->textComponent, static_cast<engine::Text*>(field->placeholder)})
        label->transform()->SetSizeDelta({490, 120});
    // The cast is unchecked: the placeholder that NameField makes has to be a Text.
    name->userNamePlaceholder = static_cast<engine::Text*>(field->placeholder);
    // On a phone the keyboard would cover the field: the card rises above it while typing.
    auto* lift = field->gameObject()->AddComponent<game::UIImageKeyboard>();
    lift->panel = parts.card->transform();
    lift->inputField = field;
    parts.holder->AddComponent<game::UISafeArea>();
    auto* save = SceneKit::Button("Guardar (Button)", parts.card, {295, top - 670}, {270, 140}, "Guardar");
    save->gameObject()->GetComponentInChildren<engine::Text>()->fontSize = 48;
    auto* refused = SceneKit::Label("Error Nombre", parts.card, {0, top - 775}, {820, 60},
                                    "Ese nombre no es válido. Probá con otro.", 36, kRed);
    refused->gameObject()->SetActive(false);
    // Registered before ChangeName so that the old error is cleared first. In the other order, a
    // name rejected at once would have its error hidden again by the same tap.
    save->onClick.AddPersistent([refused] { refused->gameObject()->SetActive(false); });
    save->onClick.AddPersistent<&game::GetProfileName::ChangeName>(name);
    name->onNameRejected.AddPersistent([refused] { refused->gameObject()->SetActive(true); });
    SoundKit::AddPressSound(save, pressSounds);

    // The chooser: four icons a row.
    SceneKit::Label("Elegir", parts.card, {0, top - 860}, {820, 70}, "Elegí tu ícono", 46, Palette::kInk,
                    true);
    auto* grid = SceneKit::Rect("Iconos", parts.card, {0, top - 1080}, {kCardWidth - 80, 2 * kIcon + 40});
    // Lives on the holder but builds its options inside the grid on the card.
    auto* chooser = parts.chooser = parts.holder->AddComponent<game::SetProfileImages>();
    chooser->profilePicture = current;
    chooser->profilePictureMenu = menuIcon;
    chooser->container = grid->transform();
    // Ignores the parent it is given and builds in the grid. The position comes from the length of
    // `listOfIconsLoaded`, so the chooser must add each option to that list before asking for the
    // next, or two would land on the same place.
    chooser->icons = [chooser, grid, pressSounds](engine::Transform*) {
        const int index = static_cast<int>(chooser->listOfIconsLoaded.size());
        // Columns are 210 apart around the centre: -315, -105, 105 and 315. Index 5 is column 1 of
        // the second row, at x -105 and y -108.
        const float x = (static_cast<float>(index % kColumns) - 1.5f) * (kIcon + 34);
        // There are two rows, at 108 and -108. Anything past the first row gets the lower one, so
        // the grid holds eight icons; index 8 would cover index 4.
        const float y = (index / kColumns == 0 ? 1.0f : -1.0f) * (kIcon + 40) / 2;
        auto* item = Display("Opcion " + std::to_string(index + 1), grid, {x, y}, kIcon, Palette::kMagenta);
        item->frame = SceneKit::Panel("Marco", item->gameObject(), {0, 0}, {kIcon + 20, kIcon + 20},
                                      Palette::kYellow, (kIcon + 20) / 2)
                          ->gameObject();
        // As first child the frame is drawn over the option's own outer circle but behind its disc
        // and icon. Being 196 wide against the disc's 160, it shows as a yellow band 18 wide.
        item->frame->transform()->SetSiblingIndex(0);
        item->frame->GetComponent<engine::Image>()->raycastTarget = false;
        // Replaces the ring's magenta with the disc's colour, so an option whose frame is off
        // looks like a plain lavender circle.
        item->gameObject()->GetComponent<engine::Image>()->color = kLavender;
        item->button = item->gameObject()->AddComponent<engine::Button>();
        // White leaves the image's colour unchanged, so an option whose button is disabled is not
        // dimmed.
        item->button->colors.disabledColor = engine::Color::white();
        SoundKit::AddPressSound(item->button, pressSounds);
        return item->gameObject();
    };

    // Marks the current icon afresh at each opening, in case it has changed since the last one.
    popUp->openEvent.AddPersistent<&game::SetProfileImages::MarkCurrentIcon>(chooser);

    // Where the save stands, and for a guest on iOS the way to keep it with Apple.
    auto* status =
        SceneKit::Label("Partida Nube", parts.card, {0, top - 1370}, {860, 70}, "", 38, Palette::kInk);
    parts.holder->AddComponent<game::CloudSaveStatus>()->statusText = status;
    auto* apple = parts.holder->AddComponent<game::SingWithApple>();
    apple->AppleUserIdKey = game::ClientSettings::Get().AppleUserIdKey;
    auto* link = SceneKit::Button("Vincular Apple (Button)", parts.card, {0, top - 1490}, {700, 130},
                                  "Guardar con Apple", Palette::kInk, Palette::kWhite);
    link->gameObject()->GetComponentInChildren<engine::Text>()->fontSize = 46;
    link->onClick.AddPersistent<&game::SingWithApple::LogInWithAppleAsGuest>(apple);
    SoundKit::AddPressSound(link, pressSounds);
    // AppleLinkOffer is given the button as the thing to offer. It starts hidden, so players who
    // are not to get the offer do not see it flash up.
    parts.holder->AddComponent<game::AppleLinkOffer>()->offer = link->gameObject();
    link->gameObject()->SetActive(false);

    auto* close = SceneKit::Button("Listo (Button)", parts.card, {0, -top + 110}, {560, 140}, "Listo");
    // Closes through the UIPopUp itself instead of hiding the window directly, so the pop-up's own
    // closing steps run.
    close->onClick.AddPersistent([popUp] { popUp->CloseScreen(); });
    SoundKit::AddPressSound(close, pressSounds);
    window->SetActive(false);
    return parts;
}

// The ring from Display is the tap area. A tap goes through the selector, which names the pop-up
// by type, so the icon can be built before the pop-up exists. The returned display can then be
// passed to Build as `menuIcon`.
game::ProfilePicture* ProfilePopUp::HeaderIcon(GameObject* parent, float x, float y, float size) {
    auto* icon = Display("Perfil (Button)", parent, {x, y}, size, Palette::kYellow);
    auto* selector = icon->gameObject()->AddComponent<game::UIPopUpSelector>();
    selector->type = game::PopUpType::ChangeProfile;
    icon->gameObject()
        ->AddComponent<engine::Button>()
        ->onClick.AddPersistent<&game::UIPopUpSelector::OpenScreen>(selector);
    return icon;
}

}  // namespace scenes
