/*
 * Builds the game account pop-up, with its pages for linking, signing in, changing credentials and
 * confirming a password, plus the gate that asks before signing out or deleting. The builders
 * create the controls, store pointers to them in one IdentitySettings and connect the buttons to
 * its methods, so the behaviour lives in that component and the layout here. Sign-out and deletion
 * leave it as events that the gate receives. `Build` keeps the settings pointer for `SettingsRow`,
 * so it has to run first if the row's summary is to follow the user.
 */
#include "scenes/IdentityScreens.h"

#include <string>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/accounts/AuthManager.h"
#include "game/accounts/IdentitySettings.h"
#include "game/core/Singleton.h"
#include "game/core/UIManager.h"
#include "game/save/SaveInDatabase.h"
#include "game/signin/LoadSceneWhenUserLogOut.h"
#include "game/signin/SingWithApple.h"
#include "game/ui/UIPopUp.h"
#include "game/widgets/ConfirmationWindow.h"
#include "game/widgets/ConstantRotation.h"
#include "scenes/FormKit.h"
#include "scenes/SceneKit.h"
#include "services/Services.h"
#include "services/identity/IdentityProvider.h"

namespace scenes {

using engine::GameObject;
using engine::Vector2;
using Page = game::IdentitySettings::Page;
using Content = engine::InputField::ContentType;

namespace {

// The scene that leads a user in. The gate goes there after a sign-out except on Android, and a
// sign-in from nobody goes there when that user's save is not open yet.
constexpr const char* kEntryScene = "Start";
constexpr float kCardWidth = 960;
// Positions are measured from the card's centre, so y runs from 860 at the top to -860 at the
// bottom. Pages have the card's full size and therefore share these coordinates.
constexpr float kCardHeight = 1720;
constexpr float kWide = 840;
constexpr engine::Color kLavender = FormKit::kField;
constexpr engine::Color kGood = engine::Color::FromHex(0x1E8F4E);

// Opens or closes a pop-up through the shared UIManager. It does nothing when the singleton or its
// manager does not exist, so the buttons using it need no check of their own.
void SetPopUp(game::PopUpType type, bool open) {
    auto* context = game::Singleton::Instance();
    if (context && context->UIManager()) context->UIManager()->SetPopUp(type, open, 0.1f);
}

// Three weights of button: this one for a page's main step, `Choice` for wide entries on the
// lavender ground, and `Plain` for text-like links. They differ in size and colours, not in
// behaviour.
engine::Button* Primary(const std::string& name, GameObject* parent, float y, const std::string& caption) {
    return SceneKit::Button(name, parent, {0, y}, {640, 140}, caption);
}
engine::Button* Choice(const std::string& name, GameObject* parent, float y, const std::string& caption) {
    return SceneKit::Button(name, parent, {0, y}, {kWide, 130}, caption, kLavender, Palette::kInk);
}
engine::Button* Plain(const std::string& name, GameObject* parent, float y, const std::string& caption) {
    return SceneKit::Button(name, parent, {0, y}, {kWide, 100}, caption, Palette::kWhite, Palette::kMagenta);
}

// A page: its title, a help text under it and the line for its refusals at `messageY`.
GameObject* PageRoot(game::IdentitySettings* settings, Page page, GameObject* card, const std::string& name,
                     const std::string& title, const std::string& help, float messageY,
                     engine::Text** titleLabel = nullptr) {
    // Pages lie on top of each other at the same place, and none is hidden here. Showing one at a
    // time is left to IdentitySettings, which finds them through `pages`.
    auto* root = SceneKit::Rect(name, card, {0, 0}, {kCardWidth, kCardHeight});
    if (!title.empty()) {
        auto* label =
            SceneKit::Label("Titulo Pagina", root, {0, 280}, {kWide, 80}, title, 50, Palette::kInk, true);
        // Written only when there is a title, so a caller that asks for the label must pass one.
        // The link page does, because its title is changed later.
        if (titleLabel) *titleLabel = label;
    }
    if (!help.empty()) SceneKit::Label("Ayuda", root, {0, 190}, {kWide, 110}, help, 34, FormKit::kMuted);
    const auto index = static_cast<size_t>(page);
    // The enum value is the index into both arrays, so page and message belong together by number.
    // Building the same page twice would replace the first pair and leave its objects without an
    // owner in the settings.
    settings->pages[index] = root;
    settings->messages[index] =
        SceneKit::Label("Mensaje Cuenta", root, {0, messageY}, {kWide, 90}, "", 34, FormKit::kError, true);
    return root;
}

// A field of a page; the card lifts above a phone's keyboard while a low one is typed into.
engine::InputField* Field(GameObject* page, GameObject* card, const std::string& name, float y,
                          const std::string& caption, const std::string& placeholder, Content type) {
    // Rows follow a fixed rhythm: fields are 220 apart from y = 20, the message is 110 below the
    // last field and the main button 120 below that. With two fields this gives 20, -200, -310 and
    // -430; with one field 20, -90 and -210.
    auto field = FormKit::TextField(name, page, {0, y}, kWide, caption, placeholder, type,
                                    type == Content::EmailAddress ? 254 : 128);
    if (type == Content::Password) FormKit::Eye(field.input, kWide);
    FormKit::LiftAboveKeyboard(field.input, card, y);
    return field.input;
}

// Return in the last field of a page presses its button.
void SubmitWith(engine::InputField* field, engine::Button* button) {
    // Goes through the button's own press, so Return and a tap run the same listeners. The
    // submitted text is ignored here.
    field->onSubmit.AddPersistent([button](const std::string&) { button->Press(); });
}

// The method is a template argument, so it is bound at compile time and a call site names just the
// handler. `GoTo` uses a lambda instead, because it has a page to carry along.
template <auto Method>
void OnClick(engine::Button* button, game::IdentitySettings* settings) {
    button->onClick.AddPersistent<Method>(settings);
}
void GoTo(engine::Button* button, game::IdentitySettings* settings, Page page) {
    button->onClick.AddPersistent([settings, page] { settings->ShowPage(page); });
}

// Holds one group of buttons per kind of user: guest, nobody, e-mail and Apple. The groups
// overlap, each starting at y = 130, so two shown together would cover one another; the settings
// get a pointer to each to switch them.
void BuildOverview(game::IdentitySettings* s, GameObject* card) {
    // No title or help, since the card's header already describes the account. The message line at
    // -470 fits between the e-mail group's sign-out button, which ends at -385, and the delete
    // button, which starts at -540.
    auto* root = PageRoot(s, Page::Overview, card, "Inicio Cuenta", "", "", -470);
    s->notice = SceneKit::Label("Aviso", root, {0, 255}, {kWide, 120}, "", 32, kGood, true);

    auto* guest = SceneKit::Rect("Invitado", root, {0, 0}, {kCardWidth, kCardHeight});
    s->guestActions = guest;
    GoTo(Primary("Vincular Email (Button)", guest, 130, "Vincular un e-mail"), s, Page::Link);
    GoTo(Choice("Ya Tengo Cuenta Identidad (Button)", guest, -30, "Ya tengo cuenta: iniciar sesión"), s,
         Page::SignIn);

    // Nobody signed in (Android, after a sign-out): an account of their own, or one they have.
    auto* nobody = SceneKit::Rect("Sin Sesion", root, {0, 0}, {kCardWidth, kCardHeight});
    s->nobodyActions = nobody;
    // Creating an account from nobody uses the same page as linking an e-mail to a guest. That is
    // why the link page's title and button text are kept in the settings.
    GoTo(Primary("Crear Cuenta Identidad (Button)", nobody, 130, "Crear una cuenta"), s, Page::Link);
    GoTo(Choice("Iniciar Sesion Sin Sesion (Button)", nobody, -30, "Ya tengo cuenta: iniciar sesión"), s,
         Page::SignIn);

    auto* email = SceneKit::Rect("Con Email", root, {0, 0}, {kCardWidth, kCardHeight});
    s->emailActions = email;
    GoTo(Choice("Cambiar Email (Button)", email, 130, "Cambiar e-mail"), s, Page::ChangeEmail);
    GoTo(Choice("Cambiar Contraseña (Button)", email, -20, "Cambiar contraseña"), s, Page::ChangePassword);
    GoTo(Choice("Restablecer Contraseña (Button)", email, -170, "Restablecer contraseña"), s, Page::Reset);

    // An e-mail user signs out under its other actions, an Apple user (nothing else to do) at the top.
    auto* signOut =
        FormKit::Secondary("Cerrar Sesion (Button)", email, {0, -320}, {kWide, 130}, "Cerrar sesión");
    auto* appleOnly = SceneKit::Rect("Solo Apple", root, {0, 0}, {kCardWidth, kCardHeight});
    s->appleActions = appleOnly;
    auto* appleSignOut = FormKit::Secondary("Cerrar Sesion Apple (Button)", appleOnly, {0, 130}, {kWide, 130},
                                            "Cerrar sesión");
    // Both sign-out buttons call the same method; there are two because each group needs its own
    // at a different height.
    OnClick<&game::IdentitySettings::SignOut>(appleSignOut, s);
    OnClick<&game::IdentitySettings::SignOut>(signOut, s);

    auto* remove =
        SceneKit::Button("Eliminar Identidad (Button)", root, {0, -600}, {kWide, 120},
                         "Eliminar mi cuenta de juego", FormKit::kError.WithAlpha(0.12f), FormKit::kError);
    OnClick<&game::IdentitySettings::DeleteIdentity>(remove, s);
    // The delete button hangs on the page and not in a group, so it can be shown or hidden
    // independently of the kind of user.
    s->deleteAction = remove->gameObject();
    auto* back = FormKit::Secondary("Volver Ajustes (Button)", root, {0, -750}, {400, 110}, "Volver");
    // Closes this pop-up before opening the settings, the mirror image of what the button in
    // `SettingsRow` does.
    back->onClick.AddPersistent([] {
        SetPopUp(game::PopUpType::AuthPopUp, false);
        SetPopUp(game::PopUpType::Settings, true);
    });
}

// Serves two cases, a guest who links an e-mail and somebody without a session who creates an
// account. The texts written here are those of the first case.
void BuildLink(game::IdentitySettings* s, GameObject* card) {
    auto* root =
        PageRoot(s, Page::Link, card, "Vincular", "Vincular un e-mail",
                 "Vas a poder entrar con este e-mail en cualquier dispositivo, con tu mismo progreso.", -530,
                 &s->linkTitle);
    s->linkEmail = Field(root, card, "Email Vincular", 20, "E-mail", "tu@mail.com", Content::EmailAddress);
    s->linkPassword = Field(root, card, "Contraseña Vincular", -200, "Contraseña", "Al menos 6 caracteres",
                            Content::Password);
    s->linkRepeat = Field(root, card, "Repetir Vincular", -420, "Repetí la contraseña",
                          "Otra vez, para confirmar", Content::Password);
    auto* send = Primary("Vincular (Button)", root, -650, "Vincular");
    // This is the caption inside the button and not the button itself, so the settings can reword
    // it to match the title.
    s->linkButton = send->gameObject()->GetComponentInChildren<engine::Text>();
    OnClick<&game::IdentitySettings::LinkEmail>(send, s);
    // Just the repeat field submits, as it is the last one. Return in the e-mail or the first
    // password field does not send the form.
    SubmitWith(s->linkRepeat, send);
    OnClick<&game::IdentitySettings::Back>(
        FormKit::Secondary("Volver Vincular (Button)", root, {0, -790}, {400, 100}, "Volver"), s);
}

// Reached from the guest and the nobody groups alike. The help text warns that a guest's progress
// does not move to the account signed in to.
void BuildSignIn(game::IdentitySettings* s, GameObject* card) {
    auto* root = PageRoot(s, Page::SignIn, card, "Iniciar Sesion", "Iniciar sesión con e-mail",
                          "Vas a seguir con el progreso de esa cuenta. El progreso de invitado de este "
                          "dispositivo no pasa a ella.",
                          -310);
    s->signInEmail = Field(root, card, "Email Ingresar", 20, "E-mail", "tu@mail.com", Content::EmailAddress);
    s->signInPassword =
        Field(root, card, "Contraseña Ingresar", -200, "Contraseña", "Tu contraseña", Content::Password);
    auto* send = Primary("Ingresar Identidad (Button)", root, -430, "Iniciar sesión");
    OnClick<&game::IdentitySettings::SignInWithEmail>(send, s);
    SubmitWith(s->signInPassword, send);
    // Leads to the same reset page as the overview and the confirmation page, so that page is
    // built once and entered from three places.
    GoTo(Plain("Olvide Contraseña (Button)", root, -570, "¿Olvidaste tu contraseña?"), s, Page::Reset);
    OnClick<&game::IdentitySettings::Back>(
        FormKit::Secondary("Volver Ingresar (Button)", root, {0, -710}, {400, 100}, "Volver"), s);
}

void BuildChangeEmail(game::IdentitySettings* s, GameObject* card) {
    auto* root = PageRoot(s, Page::ChangeEmail, card, "Cambiar Email", "Cambiar e-mail",
                          "De ahora en más vas a entrar con el e-mail nuevo.", -90);
    // A single field, which is therefore also the last one and submits on Return.
    s->newEmail =
        Field(root, card, "Email Nuevo", 20, "E-mail nuevo", "nuevo@mail.com", Content::EmailAddress);
    auto* send = Primary("Guardar Email (Button)", root, -210, "Guardar");
    OnClick<&game::IdentitySettings::ChangeEmail>(send, s);
    SubmitWith(s->newEmail, send);
    OnClick<&game::IdentitySettings::Back>(
        FormKit::Secondary("Volver Email (Button)", root, {0, -350}, {400, 100}, "Volver"), s);
}

void BuildChangePassword(game::IdentitySettings* s, GameObject* card) {
    auto* root = PageRoot(s, Page::ChangePassword, card, "Cambiar Contraseña", "Cambiar contraseña",
                          "Elegí una contraseña nueva de al menos 6 caracteres.", -310);
    // The two entries are kept apart in the settings so that they can be compared. As on the link
    // page, the repeat is the one that submits.
    s->newPassword = Field(root, card, "Contraseña Nueva", 20, "Contraseña nueva", "Al menos 6 caracteres",
                           Content::Password);
    s->newPasswordRepeat = Field(root, card, "Repetir Nueva", -200, "Repetí la contraseña",
                                 "Otra vez, para confirmar", Content::Password);
    auto* send = Primary("Guardar Contraseña (Button)", root, -430, "Guardar");
    OnClick<&game::IdentitySettings::ChangePassword>(send, s);
    SubmitWith(s->newPasswordRepeat, send);
    OnClick<&game::IdentitySettings::Back>(
        FormKit::Secondary("Volver Contraseña (Button)", root, {0, -570}, {400, 100}, "Volver"), s);
}

void BuildReset(game::IdentitySettings* s, GameObject* card) {
    auto* root = PageRoot(s, Page::Reset, card, "Restablecer", "Restablecer contraseña",
                          "Te mandamos un mail con un enlace para elegir una contraseña nueva.", -90);
    // This page has its own e-mail field, since it can be opened from the sign-in page, where
    // nobody may be known yet.
    s->resetEmail =
        Field(root, card, "Email Restablecer", 20, "E-mail", "tu@mail.com", Content::EmailAddress);
    auto* send = Primary("Enviar Mail (Button)", root, -210, "Enviar mail");
    OnClick<&game::IdentitySettings::SendReset>(send, s);
    SubmitWith(s->resetEmail, send);
    OnClick<&game::IdentitySettings::Back>(
        FormKit::Secondary("Volver Restablecer (Button)", root, {0, -350}, {400, 100}, "Volver"), s);
}

// Asks for the current password again. The help passed to `PageRoot` is empty because the label
// below takes that exact place and look, with a text that the settings can fill in to suit the
// reason.
void BuildReauthenticate(game::IdentitySettings* s, GameObject* card) {
    auto* root = PageRoot(s, Page::Reauthenticate, card, "Confirmar", "Confirmá que sos vos", "", -90);
    s->reauthPrompt = SceneKit::Label("Motivo", root, {0, 190}, {kWide, 110}, "", 34, FormKit::kMuted);
    s->currentPassword =
        Field(root, card, "Contraseña Actual", 20, "Contraseña actual", "Tu contraseña", Content::Password);
    auto* send = Primary("Confirmar Contraseña (Button)", root, -210, "Confirmar");
    OnClick<&game::IdentitySettings::ConfirmPassword>(send, s);
    SubmitWith(s->currentPassword, send);
    GoTo(Plain("La Olvide (Button)", root, -340, "¿La olvidaste?"), s, Page::Reset);
    OnClick<&game::IdentitySettings::Back>(
        FormKit::Secondary("Volver Confirmar (Button)", root, {0, -470}, {400, 100}, "Volver"), s);
}

// Over the card while a request runs: it takes the presses, so nothing is sent twice.
GameObject* BusyCover(GameObject* card, const std::string& text) {
    // Has the card's full size, and it must be created after the pages to lie over them. It starts
    // hidden, and the settings switch it through `busy`.
    auto* cover = SceneKit::Panel("Esperando", card, {0, 0}, {kCardWidth, kCardHeight},
                                  Palette::kWhite.WithAlpha(0.88f), 48)
                      ->gameObject();
    // The rounding of 90 is half the size of 180, so the fallback shape is a full circle.
    auto* spinner = SceneKit::PictureOrShape("Icono Esperando", cover, {0, 80}, {180, 180}, "logo-trivolta",
                                             Palette::kMagenta, 90, false);
    spinner->gameObject()->AddComponent<game::ConstantRotation>()->rotationSpeed = -200;
    SceneKit::Label("Texto Esperando", cover, {0, -80}, {kWide, 80}, text, 44, Palette::kInk, true);
    cover->SetActive(false);
    return cover;
}

// Builds one reusable question with an empty title; the gate supplies the text for sign-out or
// deletion. `Window` returns the inner card, so the parent is taken as the whole window: hiding
// just the card would leave its surroundings on screen.
game::ConfirmationWindow* Confirmation(GameObject* canvas) {
    auto* card = SceneKit::Window("Confirmacion", canvas, {900, 760});
    auto* window = card->transform()->parent()->gameObject();
    auto* confirm = window->AddComponent<game::ConfirmationWindow>();
    confirm->window = window;
    confirm->title = SceneKit::Label("Titulo", card, {0, 150}, {800, 340}, "", 40, Palette::kInk);
    auto* yes = SceneKit::Button("Confirmar (Button)", card, {0, -130}, {620, 140}, "Confirmar");
    yes->onClick.AddPersistent<&game::ConfirmationWindow::ConfirmAction>(confirm);
    auto* no = FormKit::Secondary("Cancelar Confirmacion (Button)", card, {0, -290}, {400, 110}, "Cancelar");
    no->onClick.AddPersistent<&game::ConfirmationWindow::Cancel>(confirm);
    window->SetActive(false);
    return confirm;
}

// Creates the question, the farewell cover and the component that runs both. The cover is added
// after the question, so it lies above it when a deletion starts.
game::LoadSceneWhenUserLogOut* BuildGate(GameObject* canvas) {
    auto* confirm = Confirmation(canvas);
    // A cover while the deletion leaves, since the client then closes.
    auto* leaving = SceneKit::Window("Eliminando", canvas, {760, 420});
    SceneKit::Label("Texto", leaving, {0, 40}, {700, 120}, "Eliminando tu cuenta…", 50, Palette::kInk, true);
    SceneKit::Label("Detalle", leaving, {0, -80}, {700, 80}, "El juego se va a cerrar.", 36, FormKit::kMuted);
    auto* leavingWindow = leaving->transform()->parent()->gameObject();
    leavingWindow->SetActive(false);

    // The gate sits on an empty object of its own that stays active, while the two windows it
    // works with start hidden.
    auto* holder = SceneKit::Rect("Salida", canvas, {0, 0}, {0, 0});
    auto* gate = holder->AddComponent<game::LoadSceneWhenUserLogOut>();
    // On Android nobody signed in is a state of Home (the settings offer the sign-in), as the start
    // goes on to Home without a user there.
    if (engine::Application::platform() != engine::RuntimePlatform::Android) gate->sceneToLoad = kEntryScene;
    gate->confirmationWindow = confirm;
    gate->logOutTitle =
        "<b>¿Cerrar sesión?</b>\n\nTu progreso queda guardado en tu cuenta. Para seguir con él, "
        "volvé a iniciar sesión.";
    gate->deleteTitle =
        "<b>¿Eliminar tu cuenta de juego?</b>\n\nSe borran tu cuenta y tu progreso guardado, y "
        "el juego se cierra. No se puede deshacer.";
    // Captures the outer window and not the card, for the same reason as in `Confirmation`. The
    // window has to live as long as the gate, which holds as both hang on the same canvas.
    gate->deleting.AddPersistent([leavingWindow] { leavingWindow->SetActive(true); });
    return gate;
}

}  // namespace

// The gate alone, for a canvas that has no account pop-up. `Build` already makes one, so calling
// both for the same canvas would give two gates with two sets of windows.
game::LoadSceneWhenUserLogOut* IdentityScreens::Gate(GameObject* canvas) {
    return BuildGate(canvas);
}

// Puts the logic on a holder that stays active and the visible window below it. Pages come first,
// then the busy cover, then the gate, because later objects lie above earlier ones.
IdentityScreens::Parts IdentityScreens::Build(GameObject* canvas) {
    Parts parts;
    engine::CanvasGroup* group = nullptr;
    auto* holder = SceneKit::Stretch("Cuenta de Juego PopUp", canvas);
    // `Window` returns the card and also hands out the canvas group through its last argument. The
    // pop-up uses the group, while the pages are built on the card.
    auto* card = SceneKit::Window("Cuenta de Juego", holder, {kCardWidth, kCardHeight}, &group);
    auto* popUp = holder->AddComponent<game::UIPopUp>();
    popUp->popupType = game::PopUpType::AuthPopUp;
    popUp->screenObj = group;

    // On the holder, active from the start, so the settings' summary follows the user while closed.
    auto* auth = holder->AddComponent<game::AuthManager>();
    auto* s = parts.settings = holder->AddComponent<game::IdentitySettings>();
    s->auth = auth;
    auto* apple = holder->AddComponent<game::SingWithApple>();
    // Passes Apple's confirmation in as a function, so the settings need not know the component.
    // The completion is moved on, so it belongs to that one call. Both components share the holder
    // and thus its lifetime.
    s->reauthenticateWithApple = [apple](services::IdentityProvider::Completion done) {
        apple->Reauthenticate(std::move(done));
    };
    popUp->openEvent.AddPersistent<&game::IdentitySettings::Open>(s);

    SceneKit::PictureOrShape("Icono", card, {0, 760}, {110, 110}, "icon-user", Palette::kMagenta, 55, false);
    SceneKit::Label("Titulo", card, {0, 650}, {kWide, 100}, "Tu cuenta de juego", 62, Palette::kInk, true);
    // These three labels start empty and belong to the card, not to a page, so they stay in place
    // while pages change below the line at y = 345.
    s->kindText = SceneKit::Label("Tipo", card, {0, 565}, {kWide, 70}, "", 42, Palette::kMagenta, true);
    s->emailText = SceneKit::Label("Email", card, {0, 505}, {kWide, 60}, "", 38, Palette::kInk);
    s->hintText = SceneKit::Label("Explicacion", card, {0, 420}, {kWide, 110}, "", 32, FormKit::kMuted);
    SceneKit::Panel("Linea", card, {0, 345}, {kWide, 6}, kLavender, 3);

    BuildOverview(s, card);
    BuildLink(s, card);
    BuildSignIn(s, card);
    BuildChangeEmail(s, card);
    BuildChangePassword(s, card);
    BuildReset(s, card);
    BuildReauthenticate(s, card);
    s->busy = BusyCover(card, "Un momento…");

    // Hides just the window, once everything in it is built. Hiding the holder instead would stop
    // the components on it from following the user.
    group->gameObject()->SetActive(false);

    parts.gate = BuildGate(canvas);
    auto* gate = parts.gate;
    // The settings only announce what was asked for; the gate shows the question and acts on the
    // answer. The gate must exist before these lines, as its pointer is bound here.
    s->signOutRequested.AddPersistent<&game::LoadSceneWhenUserLogOut::LogOutButton>(gate);
    s->deleteRequested.AddPersistent<&game::LoadSceneWhenUserLogOut::LogOutAndDelete>(gate);
    // Signed in from nobody (Android): the start opens that user's save and comes back.
    s->signedInFromNobody.AddPersistent([] {
        // Without a provider there is no user, which counts as not open, so the start scene is
        // loaded.
        auto* auth = services::Services::Get().identityProvider;
        const auto& user = auth ? auth->SignedInUser() : std::nullopt;
        // True when the open save already belongs to this user: for an id "abc" its path has to be
        // "/users/abc". The order of the tests matters, as the instance and the user may only be
        // read once they are known to exist.
        const bool open = game::SaveInDatabase::HasInstance() && user &&
                          game::SaveInDatabase::Instance()->path() == "/users/" + user->userId;
        if (!open) engine::SceneManager::LoadScene(kEntryScene);
    });
    // Kept so that `SettingsRow`, which builds on another card, can reach this component. A second
    // `Build` replaces the pointer, and later rows then follow the newer pop-up.
    settings_ = s;
    return parts;
}

// Adds the account row to a card at height `y`, with the summary on the left and the button that
// opens the pop-up on the right.
void IdentityScreens::SettingsRow(GameObject* card, float y) {
    auto* row =
        SceneKit::Panel("Fila Cuenta de Juego", card, {0, y}, {kWide, 170}, kLavender, 32)->gameObject();
    SceneKit::Label("Titulo", row, {-120, 38}, {560, 60}, "Tu cuenta de juego", 36, FormKit::kMuted, true,
                    engine::TextAnchor::MiddleLeft);
    // Text and button share the 840-wide row without touching: the labels span -400 to 160 and the
    // button 180 to 400. The summary starts empty.
    auto* summary = SceneKit::Label("Resumen", row, {-120, -30}, {560, 70}, "", 38, Palette::kInk, true,
                                    engine::TextAnchor::MiddleLeft);
    auto* open =
        SceneKit::Button("Administrar (Button)", row, {290, 0}, {220, 110}, "Ver", Palette::kMagenta);
    // The settings close first and the account pop-up opens after them; its back button reverses
    // the two steps.
    open->onClick.AddPersistent([] {
        SetPopUp(game::PopUpType::Settings, false);
        SetPopUp(game::PopUpType::AuthPopUp, true);
    });
    // If the pop-up has not been built yet, the row still appears and its button still works on
    // the UIManager, but the summary is not connected and stays empty.
    if (settings_) settings_->summaryText = summary;
}

}  // namespace scenes
