#include "scenes/StartScene.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "game/accounts/AuthManager.h"
#include "game/accounts/IdentityManager.h"
#include "game/core/ClientSettings.h"
#include "game/core/ImageDownloader.h"
#include "game/core/LoadingScreen.h"
#include "game/core/SceneChangerManager.h"
#include "game/core/ServerStatusPopUp.h"
#include "game/core/Singleton.h"
#include "game/core/TextLinkHandler.h"
#include "game/core/TitleData.h"
#include "game/core/UIManager.h"
#include "game/core/UserData.h"
#include "game/save/PlayerBehaviour.h"
#include "game/save/SaveInDatabase.h"
#include "game/signin/CheckName.h"
#include "game/signin/GlobalInitializer.h"
#include "game/signin/LoadSceneWhenUserAuthenticated.h"
#include "game/signin/LogInAsGuest.h"
#include "game/signin/SingWithApple.h"
#include "game/tracking/CrashAnalytics.h"
#include "game/tracking/GlobalTracking.h"
#include "game/tracking/PushNotification.h"
#include "game/ui/TermOfServicesPopUp.h"
#include "game/ui/UIImageKeyboard.h"
#include "game/ui/UISafeArea.h"
#include "scenes/LoadingOverlay.h"
#include "scenes/SceneKit.h"
#include "services/Services.h"
#include "services/identity/IdentityProvider.h"

namespace scenes {

using engine::GameObject;

GameObject* StartScene::BuildContext() {
    auto* context = GameObject::Create("Singleton");
    context->AddComponent<game::Singleton>();
    GameObject::Create("UIManager", context->transform())->AddComponent<game::UIManager>();
    GameObject::Create("ImageManager", context->transform())->AddComponent<game::ImageDownloader>();
    GameObject::Create("DataUser", context->transform())->AddComponent<game::UserData>();
    GameObject::Create("DataTitle", context->transform())->AddComponent<game::TitleData>();
    return context;
}

void StartScene::Build(engine::Scene&) {
    // Under the context, so that it survives scene changes and a reloaded Start scene's copy goes
    // with that scene's context before it counts a session.
    auto* tracking = GameObject::Create("Tracking", BuildContext()->transform());
    tracking->AddComponent<game::CrashAnalytics>();
    tracking->AddComponent<game::GlobalTracking>();
    tracking->AddComponent<game::PushNotification>();
    auto* sceneMan = GameObject::Create("SceneChanger")->AddComponent<game::SceneChangerManager>();

    auto* canvas = SceneKit::Canvas("Canvas");
    SceneKit::Background(canvas);
    // A picture is tinted by its image's colour: white shows it as drawn.
    auto* logo = SceneKit::Panel("Logo", canvas, {0, 360}, {560, 560}, Palette::kWhite, 0);
    logo->sprite = SceneKit::Picture("logo-trivolta");
    if (!logo->sprite) {
        // The picture carries the game's name; its stand-in does not.
        logo->color = Palette::kMagenta;
        logo->cornerRadius = 280;
        SceneKit::Label("Titulo", canvas, {0, -40}, {1000, 160}, "Trivolta", 120, Palette::kWhite, true);
    }
    auto* loading =
        SceneKit::Label("Cargando", canvas, {0, -520}, {900, 100}, "Conectando…", 50, Palette::kYellow);
    sceneMan->loading = loading->gameObject();
    loading->gameObject()->SetActive(true);

    // The name prompt, shared by the sign-in and the name gate.
    auto* card = SceneKit::Window("InsertName", canvas, {900, 760});
    auto* nameWindow = card->transform()->parent()->gameObject();
    SceneKit::Label("Pregunta", card, {0, 250}, {800, 110}, "¿Cómo te llamás?", 72, Palette::kInk, true);
    SceneKit::Label("Ayuda", card, {0, 140}, {800, 100},
                    "Así te verán los demás en los rankings:\nhasta 25 letras.", 38, Palette::kInk);
    auto* nameField = SceneKit::NameField("Nombre (InputField)", card, {0, -20}, "Tu nombre", kNameLimit);
    auto* nameError =
        SceneKit::Label("Error Nombre", card, {0, -125}, {820, 60}, "", 36, engine::Color::FromHex(0xE74C3C));
    nameError->gameObject()->SetActive(false);
    auto* accept = SceneKit::Button("Aceptar (Button)", card, {0, -250}, {600, 150}, "Aceptar");
    nameField->onSubmit.AddPersistent([accept](const std::string&) { accept->Press(); });
    // The message is about the name that was sent; a changed name is judged anew.
    nameField->onValueChanged.AddPersistent(
        [nameError](const std::string&) { nameError->gameObject()->SetActive(false); });
    // On a phone the keyboard would cover the field: the card rises above it while typing.
    auto* lift = nameField->gameObject()->AddComponent<game::UIImageKeyboard>();
    lift->panel = card->transform();
    lift->inputField = nameField;
    nameWindow->AddComponent<game::UISafeArea>();
    nameWindow->SetActive(false);

    // The server-off pop-up.
    auto* statusPopUp = SceneKit::ServerOffPopUp(canvas);

    // The terms pop-up.
    auto* termsCard = SceneKit::Window("Terminos", canvas, {960, 1500});
    auto* termsWindow = termsCard->transform()->parent()->gameObject();
    SceneKit::Label("Titulo", termsCard, {0, 640}, {880, 120}, "Términos y condiciones", 66, Palette::kInk,
                    true);
    auto* terms = termsWindow->AddComponent<game::TermOfServicesPopUp>();
    // The text scrolls inside a clipped view: the terms are long.
    auto* view = SceneKit::Rect("Vista", termsCard, {0, 30}, {860, 1060});
    view->AddComponent<engine::Image>()->color = Palette::kWhite.WithAlpha(0);
    view->AddComponent<engine::RectMask2D>();
    auto* scroll = view->AddComponent<engine::ScrollRect>();
    auto* text = engine::GameObject::Create("Texto", view->transform());
    text->transform()->SetAnchors({0, 1}, {1, 1});
    text->transform()->SetPivot({0.5f, 1});
    text->transform()->SetAnchoredPosition({0, 0});
    text->transform()->SetSizeDelta({0, 1060});
    scroll->content = text->transform();
    terms->termsFullText = text->AddComponent<engine::Text>();
    terms->termsFullText->SetText("Para jugar tenés que aceptar los términos y condiciones del juego.");
    terms->termsFullText->fontSize = 34;
    terms->termsFullText->color = Palette::kInk;
    // Takes taps for its links (the support address); drags still reach the scroll view above it.
    text->AddComponent<game::TextLinkHandler>()->text = terms->termsFullText;
    text->AddComponent<engine::ContentSizeFitter>()->verticalFit =
        engine::ContentSizeFitter::FitMode::PreferredSize;
    auto* acceptTerms = SceneKit::Button("Acepto (Button)", termsCard, {0, -600}, {640, 150}, "Acepto");
    acceptTerms->onClick.AddPersistent<&game::TermOfServicesPopUp::TermAccepted>(terms);
    terms->noTermsAccepted.AddPersistent([termsWindow, loading] {
        loading->gameObject()->SetActive(false);
        termsWindow->SetActive(true);
    });
    termsWindow->SetActive(false);

    // The identity holder with the e-mail account actions, and the cloud save with its player
    // holder: both kept across scenes (a copy built by a later Start goes with that scene).
    auto* identity = GameObject::Create("IdentityManager");
    identity->AddComponent<game::IdentityManager>();
    identity->AddComponent<game::AuthManager>();
    auto* cloud = GameObject::Create("CloudSave");
    auto* holder = cloud->AddComponent<game::PlayerBehaviour>();
    cloud->AddComponent<game::SaveInDatabase>()->player = holder;

    // The sign-in gate, the guest sign-in and Sign in with Apple. The gate opens once the start-up
    // sign-in is through (name and terms included), so that its move to Home never skips them.
    auto* gateObject = GameObject::Create("Identidad");
    auto* guest = gateObject->AddComponent<game::LogInAsGuest>();
    guest->sceneName = "Home";
    guest->sceneMan = sceneMan;
    auto* apple = gateObject->AddComponent<game::SingWithApple>();
    apple->AppleUserIdKey = game::ClientSettings::Get().AppleUserIdKey;
    apple->guest = guest;
    apple->sceneMan = sceneMan;  // no scene of its own: the gate moves on once it sees the user
    auto* gate = gateObject->AddComponent<game::LoadSceneWhenUserAuthenticated>();
    gate->guest = guest;
    gate->appleLog = apple;
    gate->sceneToLoad = "Home";
    gateObject->SetActive(false);

    terms->startEvent.AddPersistent([termsWindow, sceneMan, gateObject, gate] {
        termsWindow->SetActive(false);
        // On Android nobody is signed in for the player: the account screens (in the settings) do
        // that later, and the gate would only stay here. It still opens a restored user's save.
        if (engine::Application::platform() == engine::RuntimePlatform::Android) {
            auto* auth = services::Services::Get().identityProvider;
            if (!auth || !auth->SignedInUser()) {
                gate->sceneToLoad.clear();
                sceneMan->LoadWhenCompleted("Home");
            }
        }
        gateObject->SetActive(true);
    });

    auto* nameGate = GameObject::Create("CheckName")->AddComponent<game::CheckName>();
    nameGate->StatusPopUp = statusPopUp;
    nameGate->insertNameWindows = nameWindow;
    nameGate->buttonAccept = accept;
    nameGate->insertName = nameField;
    nameGate->nameError = nameError;
    nameGate->SuccessLogIn.AddPersistent([terms] { terms->RunTerms(); });

    auto* init = GameObject::Create("GlobalInitializer")->AddComponent<game::GlobalInitializer>();
    init->insertNameWindows = nameWindow;
    init->buttonAccept = accept;
    init->insertName = nameField;
    init->nameError = nameError;
    init->sceneMan = sceneMan;
    init->SuccessLogIn.AddPersistent<&game::CheckName::CheckStatus>(nameGate);

    // Shown while the gate waits and loads Home behind it.
    auto overlay = LoadingOverlay::Build(canvas);
    overlay.loading->turnOffObjects = {loading->gameObject()};
    gate->loading = overlay.loading;
}

}  // namespace scenes
