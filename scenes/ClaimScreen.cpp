/*
 * Lays out the claim screen and connects it to the prize list through two functions stored on the
 * menu. `claim` fills the screen for a chosen item and sets the button and messages by whether it
 * is already claimed; `claimPrice` sends the claim through ClaimPriceEndPoint, by way of the
 * log-in when there is no session. The three game components share the screen's holder object and
 * point to labels and panels on the card or the information window. Success comes back through an
 * event that swaps the button for the confirmation.
 */
#include "scenes/ClaimScreen.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/accounts/AccountSession.h"
#include "game/accounts/ClaimPriceEndPoint.h"
#include "game/accounts/ClaimingPrice.h"
#include "game/accounts/FillExtraInfo.h"
#include "game/core/Singleton.h"
#include "game/core/UIManager.h"
#include "game/prizes/PricesMenu.h"
#include "game/ui/UIPopUp.h"
#include "game/ui/UIScreen.h"
#include "game/widgets/LoadingSweep.h"
#include "scenes/AccountScreens.h"
#include "scenes/SceneKit.h"

namespace scenes {

using engine::GameObject;

namespace {

constexpr engine::Color kMuted = engine::Color::FromHex(0x6B5A8A);

// Does nothing when there is no game context or UIManager, so a claim can still be sent without
// the pop-up.
void SetPopUp(game::PopUpType type, bool open, float fade) {
    auto* context = game::Singleton::Instance();
    if (context && context->UIManager()) context->UIManager()->SetPopUp(type, open, fade);
}

// Reads one custom value of an item and gives an empty string when the item has no custom data or
// lacks the key. Callers cannot tell a missing value from an empty one.
std::string Entry(const services::ItemInstance& item, const char* key) {
    if (!item.CustomData) return {};
    auto it = item.CustomData->find(key);
    return it == item.CustomData->end() ? std::string() : it->second;
}

// Builds the further-information window and gives its label to `info`, whose OpenWindow is the
// action of the claim screen's "Más información" button. The holder stays active; the group's
// object under it is what gets hidden.
void BuildAbout(GameObject* canvas, game::FillExtraInfo* info) {
    engine::CanvasGroup* group = nullptr;
    auto* card = SceneKit::Window("AboutUs", canvas, {940, 1400}, &group);
    auto* holder = SceneKit::Stretch("AboutUs PopUp", canvas);
    auto* popUp = holder->AddComponent<game::UIPopUp>();
    popUp->popupType = game::PopUpType::AboutUs;
    popUp->screenObj = group;
    group->transform()->SetParent(holder->transform());
    SceneKit::Label("Titulo", card, {0, 600}, {860, 100}, "Más información", 60, Palette::kInk, true);
    info->text =
        SceneKit::Label("Texto", card, {0, 0}, {840, 1040},
                        "Te vamos a escribir al mail con el que te registraste para coordinar la entrega.",
                        38, Palette::kInk, false, engine::TextAnchor::UpperLeft);
    auto* close = SceneKit::Button("Cerrar Info (Button)", card, {0, -600}, {560, 130}, "Cerrar");
    close->onClick.AddPersistent([popUp] { popUp->CloseScreen(); });
    group->gameObject()->SetActive(false);
}

}  // namespace

void ClaimScreen::Build(GameObject* canvas, game::PricesMenu* menu) {
    engine::CanvasGroup* group = nullptr;
    auto* card = SceneKit::Window("ClaimPrice", canvas, {960, 1600}, &group);
    auto* holder = SceneKit::Stretch("ClaimPrice Screen", canvas);
    auto* screen = holder->AddComponent<game::UIScreen>();
    screen->screenType = game::ScreenType::ClaimPrice;
    screen->screenObj = group;
    // The window goes under the holder, whose components must stay enabled while the window is
    // off.
    group->transform()->SetParent(holder->transform());

    auto* claiming = holder->AddComponent<game::ClaimingPrice>();
    auto* sender = holder->AddComponent<game::ClaimPriceEndPoint>();
    auto* info = holder->AddComponent<game::FillExtraInfo>();

    SceneKit::PictureOrShape("Icono", card, {0, 680}, {140, 140}, "icon-premios", Palette::kMagenta, 70,
                             false)
        ->color = Palette::kMagenta;
    auto* title = SceneKit::Label("Titulo", card, {0, 550}, {880, 110}, "", 58, Palette::kInk, true);
    claiming->descriptionText =
        SceneKit::Label("Descripcion", card, {0, 400}, {860, 180}, "", 38, Palette::kInk);

    // The prize by kind, in the middle of the card.
    auto* frame = SceneKit::Rect("Premio", card, {0, 20}, {860, 520});
    // The picture takes its own pixel size (512 for the project's codes); no frame, a code reads
    // best on the card's white.
    claiming->qrPhoto = SceneKit::Panel("Imagen QR", frame, {0, 0}, {512, 512}, Palette::kWhite, 0);
    claiming->qrPhoto->preserveAspect = true;
    // A child of the QR image, so hiding the image hides the loading sign too.
    auto* sweep = SceneKit::Panel("Cargando QR", claiming->qrPhoto->gameObject(), {0, 0}, {160, 160},
                                  Palette::kMagenta.WithAlpha(0.25f), 80);
    sweep->gameObject()->AddComponent<game::LoadingSweep>();
    claiming->sweep = sweep->gameObject();
    // The QR picture, the coupon text and the request for data are centred in the same frame and
    // would cover one another, so they start switched off below.
    claiming->cuponText = SceneKit::Label("Cupon", frame, {0, 0}, {840, 300}, "", 46, Palette::kInk, true);
    auto* complete =
        SceneKit::Panel("Completar Datos", frame, {0, 0}, {860, 460}, Palette::kYellow.WithAlpha(0.2f), 40)
            ->gameObject();
    SceneKit::Label("Texto", complete, {0, 90}, {800, 240},
                    "Para entregarte este premio necesitamos algunos datos más. Reclamalo y te escribimos al "
                    "mail de tu cuenta.",
                    38, Palette::kInk);
    auto* more = SceneKit::Button("Mas Informacion (Button)", complete, {0, -130}, {520, 120},
                                  "Más información", Palette::kWhite, Palette::kMagenta);
    more->onClick.AddPersistent<&game::FillExtraInfo::OpenWindow>(info);
    claiming->completeInfo = complete;
    claiming->qrPhoto->gameObject()->SetActive(false);
    claiming->cuponText->gameObject()->SetActive(false);
    complete->SetActive(false);

    auto* done =
        SceneKit::Label("Reclamado", card, {0, -330}, {860, 100}, "¡Listo! Tu premio quedó reclamado.", 42,
                        engine::Color::FromHex(0x2ECC71), true);
    done->gameObject()->SetActive(false);
    auto* claimButton =
        SceneKit::Button("Reclamar (Button)", card, {0, -480}, {640, 150}, "¡Reclamar premio!");
    auto* close = SceneKit::Button("Volver Premio (Button)", card, {0, -660}, {400, 110}, "Volver",
                                   Palette::kInk.WithAlpha(0.12f), Palette::kInk);
    close->onClick.AddPersistent([screen] { screen->CloseScreen(); });
    claiming->close = close->gameObject();
    // Prizes that need further data hide "Volver" until claimed; the cross always leaves.
    auto* cross = SceneKit::Button("Cerrar Premio (Button)", card, {380, 700}, {120, 120}, "",
                                   Palette::kInk.WithAlpha(0.08f));
    SceneKit::Label("Cruz", cross->gameObject(), {0, 6}, {120, 120}, "×", 72, Palette::kInk, true);
    cross->onClick.AddPersistent([screen] { screen->CloseScreen(); });
    group->gameObject()->SetActive(false);

    // Takes the same place as the confirmation, y -330, so the two messages are alternatives.
    auto* failed =
        SceneKit::Label("Reclamo Fallido", card, {0, -330}, {860, 100}, "No pudimos enviar tu reclamo.", 40,
                        engine::Color::FromHex(0xE74C3C), true);
    failed->gameObject()->SetActive(false);
    sender->failSendInfo = failed->gameObject();
    auto* buttonObject = claimButton->gameObject();
    auto* doneObject = done->gameObject();
    auto* failedObject = failed->gameObject();
    auto* closeObject = close->gameObject();
    sender->sendInfoSuccess.AddPersistent([doneObject, buttonObject, closeObject] {
        doneObject->SetActive(true);
        buttonObject->SetActive(false);
        closeObject->SetActive(true);
    });
    // Comes last so that the information window is drawn over the claim screen that opens it.
    BuildAbout(canvas, info);

    menu->claimButton = claimButton;
    menu->claim = [claiming, title, sender, doneObject, failedObject,
                   buttonObject](const services::ItemInstance& item) {
        title->SetText(Entry(item, "TituloDelPremio"));
        claiming->SetClaim(item);
        // Either source is enough: the item's own data, or the sender's answer for this instance
        // id. The text must match exactly; an item without custom data gives an empty string,
        // which is not "True", and the sender decides.
        const bool claimed = Entry(item, "AlreadyClaimed") == "True" || sender->claimed(item.ItemInstanceId);
        doneObject->SetActive(claimed);
        // Clears a failure message left by the prize shown before.
        failedObject->SetActive(false);
        buttonObject->SetActive(!claimed);
    };
    menu->claimPrice = [sender](const services::ItemInstance& item, const std::string& instanceID) {
        // The closure holds copies of the item and the id, since it may run long after this call,
        // once the player has logged in and the references may no longer be valid.
        auto claim = [sender, item, instanceID] {
            SetPopUp(game::PopUpType::LoadingData, true, 0.1f);
            sender->LoadEmail(item, instanceID);
        };
        if (game::AccountSession::LoggedIn()) {
            claim();
            return;
        }
        // Stored before the log-in opens, so it is there however soon that finishes. There is one
        // slot, and a later claim replaces the one waiting.
        AccountScreens::continueClaim = claim;
        AccountScreens::OpenLogIn();
    };
}

}  // namespace scenes
