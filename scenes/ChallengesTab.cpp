/*
 * Assembles the challenge list and its pop-ups and hands them to one LoadChallenges component on
 * the tab, the hub of everything here. Rows are not built up front: the catalogue gets a factory
 * that makes one row with its ChallengeButton already wired. The pop-ups go under the overlay,
 * where the order of building is the order of drawing, so the detail, the loading notice and the
 * video panel are built in that sequence. Names, times and descriptions start empty, and the game
 * components hold pointers to the labels and images meant for them.
 */
#include "scenes/ChallengesTab.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "game/ads/PlayVideoAd.h"
#include "game/challenges/ChallengeButton.h"
#include "game/challenges/ChallengeMenu.h"
#include "game/challenges/LoadChallenges.h"
#include "game/core/ChallengeInformation.h"
#include "game/quiz/CurrentSettings.h"
#include "game/ui/UIPopUp.h"
#include "game/widgets/UISweepImage.h"
#include "scenes/QuizScene.h"
#include "scenes/SceneKit.h"
#include "scenes/VideoAdPanel.h"

namespace scenes {

using engine::Color;
using engine::GameObject;
using engine::TextAnchor;
using engine::Vector2;

namespace {

constexpr Color kGrey = Color::FromHex(0x8C8299);
constexpr Color kCardOff = Color::FromHex(0xE6E1EC);
constexpr Color kPictureGround = Color::FromHex(0xF1EAFB);
constexpr float kRowHeight = 250;

// A picture of the project, or a plain rounded shape of that colour when it is missing.
engine::Image* Icon(const std::string& name, GameObject* parent, Vector2 position, Vector2 size,
                    const char* picture, Color fallback) {
    // Half the width as corner radius turns the fallback of a square icon into a disc: 64 x 64
    // gets a radius of 32.
    return SceneKit::PictureOrShape(name, parent, position, size, picture, fallback, size.x / 2, false);
}

// Makes one row under `parent` and returns it. The fields of ChallengeButton point to parts of
// this same row, so its name, picture and cooldown time can be filled in later. The rows share one
// `marker`, and a press on a row hides it.
GameObject* BuildListButton(engine::Transform* parent, GameObject* marker) {
    auto* card = SceneKit::Panel(ChallengesTab::kListButton, parent->gameObject(), {0, 0}, {960, kRowHeight},
                                 Palette::kWhite, 40);
    auto* object = card->gameObject();
    object->AddComponent<engine::LayoutElement>()->preferredHeight = kRowHeight;
    auto* button = object->AddComponent<game::ChallengeButton>();
    button->frame = card;
    button->frameOnColor = Palette::kWhite;
    button->frameOffColor = kCardOff;
    button->currButton = object->AddComponent<engine::Button>();
    // The catalogue replaces the run-time click actions; the marker is the tab's own to hide.
    button->currButton->onClick.AddPersistent([marker] { marker->SetActive(false); });

    auto* picture = SceneKit::Panel("Marca", object, {-355, 0}, {200, 200}, kPictureGround, 32);
    picture->preserveAspect = true;
    picture->raycastTarget = false;
    button->challengeImage = picture;
    auto* sweep =
        SceneKit::Panel("Brillo", object, {-355, 0}, {200, 200}, Palette::kWhite.WithAlpha(0.45f), 32);
    sweep->raycastTarget = false;
    button->sweep = sweep->gameObject();

    // Across the 960 card the parts must not touch: the picture ends at -355 + 100 = -255, this
    // label runs from -240 to 200, and the play face starts at 345 - 100 = 245.
    button->challengeName = SceneKit::Label("Nombre", object, {-20, 38}, {440, 80}, "", 50, Palette::kInk,
                                            true, TextAnchor::MiddleLeft);
    SceneKit::Label("Invitacion", object, {-20, -40}, {440, 60}, "Tocá para ver el desafío", 34, kGrey, false,
                    TextAnchor::MiddleLeft);

    // Looks like a button but has no Button of its own: the whole row is the press target.
    auto* go = SceneKit::Panel("Jugar", object, {345, 0}, {200, 96}, Palette::kMagenta, 48)->gameObject();
    go->GetComponent<engine::Image>()->raycastTarget = false;
    SceneKit::Label("Texto", go, {0, 0}, {200, 96}, "¡Jugá!", 42, Palette::kWhite, true);

    // Shares the centre of the play face and is larger, 220 x 120 against 200 x 96, so it hides
    // that face when switched on. It has to be created after it to be drawn on top.
    auto* cd = SceneKit::Panel("Enfriando", object, {345, 0}, {220, 120}, Palette::kInk, 36)->gameObject();
    cd->GetComponent<engine::Image>()->raycastTarget = false;
    SceneKit::Label("Vuelve", cd, {0, 30}, {200, 40}, "Vuelve en", 28, Palette::kWhite.WithAlpha(0.8f));
    button->CDText = SceneKit::Label("Tiempo", cd, {0, -18}, {200, 60}, "", 44, Palette::kYellow, true);
    cd->SetActive(false);
    button->CD = cd;
    return object;
}

// Returns the card to put content on; `window` receives the card's parent, the object to switch on
// and off. The window is moved under a separate full-size holder that stays active, so components
// placed on the holder are not disabled when the caller hides the window.
GameObject* PopUpHolder(const std::string& name, GameObject* overlay, game::PopUpType type, Vector2 cardSize,
                        GameObject** window) {
    engine::CanvasGroup* group = nullptr;
    auto* card = SceneKit::Window(name, overlay, cardSize, &group);
    *window = card->transform()->parent()->gameObject();
    auto* holder = SceneKit::Stretch(name + " PopUp", overlay);
    holder->transform()->SetAsLastSibling();
    auto* popUp = holder->AddComponent<game::UIPopUp>();
    popUp->popupType = type;
    popUp->screenObj = group;
    (*window)->transform()->SetParent(holder->transform());
    return card;
}

// Puts the ChallengeMenu on the holder and not on the window that is hidden at the end. Two
// alternative lower parts are prepared: a single play button, or a block with the web picture and
// a second play button.
game::ChallengeMenu* BuildDetail(GameObject* overlay) {
    GameObject* window = nullptr;
    auto* card = PopUpHolder("PlayChallenge", overlay, game::PopUpType::PlayChallenge, {960, 1500}, &window);
    card->transform()->SetAnchoredPosition({0, -40});  // clear of the help button
    auto* holder = window->transform()->parent()->gameObject();
    auto* menu = holder->AddComponent<game::ChallengeMenu>();

    auto* close = SceneKit::Button("Cerrar Desafio (Button)", card, {390, 660}, {120, 120}, "",
                                   Palette::kInk.WithAlpha(0.08f));
    Icon("Icono", close->gameObject(), {0, 0}, {64, 64}, "icon-close", Palette::kInk);
    close->onClick.AddPersistent([holder] { holder->GetComponent<game::UIPopUp>()->CloseScreen(); });

    auto* pictureGround = SceneKit::Panel("Fondo Imagen", card, {0, 410}, {420, 420}, kPictureGround, 48);
    pictureGround->raycastTarget = false;
    auto* pictureObject = SceneKit::Rect("Imagen", card, {0, 410}, {380, 380});
    auto* sweepImage = pictureObject->AddComponent<game::UISweepImage>();
    sweepImage->image = pictureObject->AddComponent<engine::RawImage>();
    sweepImage->image->raycastTarget = false;
    sweepImage->sweep =
        SceneKit::Panel("Brillo", card, {0, 410}, {380, 380}, Palette::kWhite.WithAlpha(0.5f), 40)
            ->gameObject();
    menu->challengeImage = sweepImage;

    menu->challengeName =
        SceneKit::Label("Nombre Desafio", card, {0, 140}, {880, 100}, "", 64, Palette::kInk, true);
    auto* closing = SceneKit::Panel("Cierre", card, {0, 45}, {560, 84}, Palette::kMagenta.WithAlpha(0.1f), 42)
                        ->gameObject();
    Icon("Reloj", closing, {-195, 0}, {52, 52}, "icon-clock", Palette::kMagenta);
    SceneKit::Label("Cierra", closing, {-60, 0}, {180, 84}, "Cierra en", 36, Palette::kMagenta, false,
                    TextAnchor::MiddleRight);
    menu->challengeTime = SceneKit::Label("Tiempo Cierre", closing, {140, 0}, {200, 84}, "", 40,
                                          Palette::kMagenta, true, TextAnchor::MiddleLeft);
    menu->challengeDescription =
        SceneKit::Label("Descripcion Desafio", card, {0, -130}, {840, 240}, "", 40, Palette::kInk);

    menu->play = SceneKit::Button(ChallengesTab::kPlayButton, card, {0, -560}, {640, 170}, "¡Jugar!");
    menu->playButtonImage.push_back(menu->play->gameObject()->GetComponent<engine::Image>());

    // Overlaps the single play button: this block spans y -700 to -240 on the card and that button
    // -645 to -475. The two are therefore alternatives, and the block starts off.
    auto* cta = SceneKit::Rect("Llamado", card, {0, -470}, {900, 460});
    auto* webImage = SceneKit::Rect(ChallengesTab::kWebButton, cta, {0, 95}, {720, 225});
    auto* webSweep = webImage->AddComponent<game::UISweepImage>();
    webSweep->image = webImage->AddComponent<engine::RawImage>();
    webSweep->sweep =
        SceneKit::Panel("Brillo", webImage, {0, 0}, {720, 225}, Palette::kGroundTop, 60)->gameObject();
    menu->challengeButton = webSweep;
    menu->webButton = webImage->AddComponent<engine::Button>();
    menu->webButton->targetGraphic = webSweep->image;
    menu->buttonWebText =
        SceneKit::Label("Texto Web", webImage, {85, 4}, {500, 190}, "", 38, Palette::kWhite, true);
    menu->playTwo = SceneKit::Button(ChallengesTab::kPlayTwoButton, cta, {0, -135}, {640, 170}, "¡Jugar!");
    menu->playButtonImage.push_back(menu->playTwo->gameObject()->GetComponent<engine::Image>());
    cta->SetActive(false);

    window->SetActive(false);
    return menu;
}

void BuildLoadingData(GameObject* overlay) {
    GameObject* window = nullptr;
    auto* card = PopUpHolder("LoadingData", overlay, game::PopUpType::LoadingData, {640, 300}, &window);
    SceneKit::Label("Texto", card, {0, 0}, {560, 200}, "Cargando…", 56, Palette::kInk, true);
    window->SetActive(false);
}

}  // namespace

void ChallengesTab::Build(GameObject* tab, GameObject* overlay,
                          const std::vector<game::ChallengeMainMenuIcons*>& icons) {
    SceneKit::Label("Titulo Desafíos", tab, {0, 590}, {900, 150}, "Desafíos", 96, Palette::kWhite, true);
    SceneKit::Label("Subtitulo", tab, {0, 480}, {940, 70}, "Jugá los desafíos de las marcas y ganá premios",
                    38, Palette::kYellow, true);
    auto* marker =
        SceneKit::Panel("Nuevo Desafio", tab, {0, 395}, {560, 70}, Palette::kMagenta, 35)->gameObject();
    SceneKit::Label("Texto", marker, {0, 0}, {540, 70}, "¡Hay un desafío disponible otra vez!", 32,
                    Palette::kWhite, true);
    marker->SetActive(false);

    auto* view = SceneKit::Rect("Lista Desafios", tab, {0, -220}, {1080, 1240});
    view->AddComponent<engine::RectMask2D>();
    // A clear image still takes ray casts, so a drag that begins in the gap between two rows also
    // scrolls the list.
    view->AddComponent<engine::Image>()->color = Color::clear();
    // The width is relative once the anchors stretch across the view: 1080 - 120 = 960, the width
    // of a row.
    auto* content = SceneKit::Rect("Desafios", view, {0, 0}, {-120, 0});
    content->transform()->SetAnchors({0, 1}, {1, 1});
    // With the pivot on the top edge the content grows downwards, and the first row stays at the
    // top.
    content->transform()->SetPivot({0.5f, 1});
    content->transform()->SetAnchoredPosition({0, 0});
    auto* column = content->AddComponent<engine::VerticalLayoutGroup>();
    column->spacing = 30;
    column->padding.top = 20;
    column->padding.bottom = 40;
    column->childForceExpandHeight = false;
    column->childAlignment = TextAnchor::UpperCenter;
    // Gives the content the height of its rows, which the scroll range depends on: three rows need
    // 20 + 3 x 250 + 2 x 30 + 40 = 870, less than the 1240 of the view, while five need 1430 and
    // scroll.
    content->AddComponent<engine::ContentSizeFitter>()->verticalFit =
        engine::ContentSizeFitter::FitMode::PreferredSize;
    auto* scroll = view->AddComponent<engine::ScrollRect>();
    scroll->content = content->transform();

    auto* catalogue = tab->AddComponent<game::LoadChallenges>();
    catalogue->container = content->transform();
    catalogue->notifification = marker;
    catalogue->icons = icons;
    catalogue->challengeScreen = BuildDetail(overlay);
    catalogue->challengeButton = [marker](engine::Transform* parent) {
        return BuildListButton(parent, marker);
    };
    // The settings are made current before the load, so the quiz scene starts with the challenge's
    // and not with those of an earlier game.
    catalogue->play.AddPersistent([] {
        game::CurrentSettings::Set(&game::ChallengeInformation::Challenge());
        engine::SceneManager::LoadScene(QuizScene::kName);
    });
    BuildLoadingData(overlay);

    // The video call to action plays over every pop-up of the tab.
    const VideoAdPanel panel = VideoAdPanel::Build(overlay, "Video Anuncio");
    auto* ad = panel.root->AddComponent<game::PlayVideoAd>();
    ad->videoPlay = panel.player;
    ad->callToAction = panel.link;
    // The handlers copy `panel`, a local that is gone when Build returns; the copies keep its
    // pointers to the scene's objects.
    ad->startEvent.AddPersistent([panel] { panel.Show(true); });
    // Both end events close the panel and reset the ad, so a second video starts from the same
    // state as the first, which the call below sets.
    for (auto* ended : {&ad->videoEnded, &ad->videoEndedNoExit})
        ended->AddPersistent([panel, ad] {
            panel.Show(false);
            ad->SetDefault();
        });
    ad->SetDefault();
    catalogue->playVideo = ad;
}

}  // namespace scenes
