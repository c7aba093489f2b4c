/*
 * Builds the account windows in code: log-in, two-page registration, the failed-claim notice, the
 * terms and the deletion question, plus the account rows of the settings card. Build makes each
 * window closed and wires its buttons; from then on they are opened and closed by type through the
 * UIManager reached from the game singleton. Two pieces of state are shared: continueClaim, which
 * a finished log-in or registration takes out and runs and which the Volver buttons drop, and
 * settingsTerms, which BuildTerms sets and the settings row uses when pressed.
 */
#include "scenes/AccountScreens.h"

#include <string>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "game/accounts/AccountSession.h"
#include "game/accounts/AccountStatus.h"
#include "game/accounts/CheckUserLogin.h"
#include "game/accounts/DeleteAccountSettings.h"
#include "game/accounts/FillDates.h"
#include "game/accounts/LogInEndPoint.h"
#include "game/accounts/Register.h"
#include "game/accounts/RegistrationOptions.h"
#include "game/accounts/TermOfServicesSettings.h"
#include "game/core/Singleton.h"
#include "game/core/UIManager.h"
#include "game/ui/UIHideOnLogin.h"
#include "game/ui/UIPopUp.h"
#include "game/ui/UIScreen.h"
#include "scenes/FormKit.h"
#include "scenes/SceneKit.h"

namespace scenes {

using engine::GameObject;
using engine::Vector2;

namespace {

constexpr engine::Color kField = FormKit::kField;
constexpr engine::Color kFieldError = FormKit::kFieldError;
constexpr engine::Color kError = FormKit::kError;
constexpr engine::Color kMuted = FormKit::kMuted;
constexpr float kFieldHeight = FormKit::kFieldHeight;

// Null when there is no singleton or it has no UIManager; SetScreen and SetPopUp then do nothing.
game::UIManager* Manager() {
    auto* context = game::Singleton::Instance();
    return context ? context->UIManager() : nullptr;
}
void SetScreen(game::ScreenType type, bool open) {
    if (auto* m = Manager()) m->SetScreen(type, open, 0.15f);
}
void SetPopUp(game::PopUpType type, bool open, float fade = 0.15f) {
    if (auto* m = Manager()) m->SetPopUp(type, open, fade);
}

// These are function pointers, and default arguments do not carry through a pointer, so each call
// has to pass every argument.
constexpr auto TextField = &FormKit::TextField;
constexpr auto Eye = &FormKit::Eye;
constexpr auto Secondary = &FormKit::Secondary;

// Builds a labelled dropdown from a panel, a caption and an arrow. An empty caption leaves out the
// label above, which the three date lists use because they share one heading. Options may be empty
// when another component is to fill the list.
engine::Dropdown* Choice(const std::string& name, GameObject* parent, Vector2 position, float width,
                         const std::string& caption, const std::vector<std::string>& options) {
    if (!caption.empty())
        SceneKit::Label("Etiqueta " + name, parent, {position.x, position.y + 88}, {width, 50}, caption, 34,
                        kMuted, true, engine::TextAnchor::MiddleLeft);
    auto* face = SceneKit::Panel(name, parent, position, {width, kFieldHeight}, kField, 24);
    auto* dropdown = face->gameObject()->AddComponent<engine::Dropdown>();
    dropdown->captionText = SceneKit::Label("Label", face->gameObject(), {-20, 0}, {width - 90, 100}, "", 40,
                                            Palette::kInk, false, engine::TextAnchor::MiddleLeft);
    // The arrow keeps the same margin at any width: for 410 its centre is at 161 and its right
    // side at 189, 16 units short of the edge at 205; for 270 it ends at 119, again 16 short of
    // 135.
    SceneKit::PictureOrShape("Flecha", face->gameObject(), {width / 2 - 44, 0}, {56, 56}, "icon-chevron",
                             Palette::kMagenta.WithAlpha(0.5f), 28, false);
    dropdown->fontSize = 40;
    dropdown->itemHeight = 110;
    dropdown->AddOptions(options);
    return dropdown;
}

// A closed screen of the screen manager with a white card; answers the card.
GameObject* ScreenCard(const std::string& name, GameObject* canvas, game::ScreenType type, Vector2 size) {
    engine::CanvasGroup* group = nullptr;
    auto* card = SceneKit::Window(name, canvas, size, &group);
    // The UIScreen goes on a holder of its own, not on the group. Only the group is switched off
    // below, so the component's object stays active while its screen is closed.
    auto* holder = SceneKit::Stretch(name + " Screen", canvas);
    auto* screen = holder->AddComponent<game::UIScreen>();
    screen->screenType = type;
    screen->screenObj = group;
    group->transform()->SetParent(holder->transform());
    group->gameObject()->SetActive(false);
    return card;
}

// The same arrangement as ScreenCard for a window kept by pop-up type: an active holder carries
// the UIPopUp, and the group under it starts switched off. Content is added to the returned card
// afterwards, while it is hidden.
GameObject* PopUpCard(const std::string& name, GameObject* canvas, game::PopUpType type, Vector2 size) {
    engine::CanvasGroup* group = nullptr;
    auto* card = SceneKit::Window(name, canvas, size, &group);
    auto* holder = SceneKit::Stretch(name + " PopUp", canvas);
    auto* popUp = holder->AddComponent<game::UIPopUp>();
    popUp->popupType = type;
    popUp->screenObj = group;
    group->transform()->SetParent(holder->transform());
    group->gameObject()->SetActive(false);
    return card;
}

// Logged in: close the account screens and let a waiting claim go on.
void LoggedIn() {
    // Both are closed because this runs after a log-in and after a registration alike, whichever
    // of the two screens was open.
    SetScreen(game::ScreenType::LogIn, false);
    SetScreen(game::ScreenType::Register, false);
    // Taken out first: the claim may start another log-in, which sets a new one.
    auto claim = std::exchange(AccountScreens::continueClaim, nullptr);
    // Empty when the player came from the settings row with no claim waiting; closing the screens
    // is then all that happens.
    if (claim) claim();
}

// The LogInEndPoint sits on the card and is given the fields, their message labels and the error
// look; the buttons and its logInSuccessful event are then tied to it. Success leads to LoggedIn,
// the same end that registration reaches.
void BuildLogIn(GameObject* canvas) {
    auto* card = ScreenCard("LogIn", canvas, game::ScreenType::LogIn, {960, 1360});
    auto* login = card->AddComponent<game::LogInEndPoint>();
    SceneKit::PictureOrShape("Icono", card, {0, 540}, {150, 150}, "icon-user", Palette::kMagenta, 75, false);
    SceneKit::Label("Titulo", card, {0, 400}, {880, 110}, "Iniciá sesión", 68, Palette::kInk, true);
    SceneKit::Label("Subtitulo", card, {0, 300}, {840, 100},
                    "Para reclamar tus premios necesitás una cuenta.", 38, kMuted);
    const float width = 800;
    auto email = TextField("E-mail", card, {0, 130}, width, "E-mail", "tu@mail.com",
                           engine::InputField::ContentType::EmailAddress, 254);
    auto password = TextField("Contraseña", card, {0, -90}, width, "Contraseña", "Tu contraseña",
                              engine::InputField::ContentType::Password, 128);
    Eye(password.input, width);
    login->inputFieldEmail = email.input;
    login->inputFieldPassWord = password.input;
    login->invalidEmail = email.message;
    login->invalidPassowordOne = password.message;
    login->inputError = {kFieldError};
    const game::FieldLook normal{kField};

    auto* enter = SceneKit::Button("Ingresar (Button)", card, {0, -290}, {640, 150}, "Ingresar");
    // Added ahead of LogIn so that each attempt starts from fields in their normal colour, and
    // marks from the try before do not stay beside a new result. The look is captured by value
    // because the handler outlives this function.
    enter->onClick.AddPersistent([login, normal] {
        login->CleanTexts();
        normal.ApplyTo(login->inputFieldEmail);
        normal.ApplyTo(login->inputFieldPassWord);
    });
    enter->onClick.AddPersistent<&game::LogInEndPoint::LogIn>(login);
    auto* toRegister = SceneKit::Button("Registrarme (Button)", card, {0, -460}, {840, 120},
                                        "¿No tenés cuenta? Registrate", Palette::kWhite, Palette::kMagenta);
    // continueClaim is left alone here, so a claim that asked for a log-in still goes on when the
    // player registers instead. The button on the register form that leads back to log-in does the
    // same.
    toRegister->onClick.AddPersistent([] {
        SetScreen(game::ScreenType::LogIn, false);
        SetScreen(game::ScreenType::Register, true);
    });
    auto* back = Secondary("Volver LogIn (Button)", card, {0, -590}, {400, 110}, "Volver");
    back->onClick.AddPersistent([] {
        // Leaving by this button gives the claim up. Without this, a later log-in started from the
        // settings would run a claim the player had walked away from.
        AccountScreens::continueClaim = nullptr;
        SetScreen(game::ScreenType::LogIn, false);
    });
    login->logInSuccessful.AddPersistent([] { LoggedIn(); });
}

// One Register component serves both pages, which are two full-size rectangles on the same card
// with one shown at a time. Siguiente checks the first page and passwordSuccessNext swaps to the
// second; RegisterUser then ends in registerFail or registerSuccessful, and the handlers at the
// bottom decide which page shows next.
void BuildRegister(GameObject* canvas) {
    auto* card = ScreenCard("Register", canvas, game::ScreenType::Register, {1000, 1800});
    auto* form = card->AddComponent<game::Register>();
    form->inputNormal = {kField};
    form->inputError = {kFieldError};
    SceneKit::Label("Titulo", card, {0, 800}, {900, 100}, "Crear cuenta", 66, Palette::kInk, true);

    auto* one = SceneKit::Rect("Pagina 1", card, {0, 0}, {1000, 1800});
    SceneKit::Label("Paso", one, {0, 710}, {900, 60}, "Paso 1 de 2 · Tu acceso", 36, Palette::kMagenta, true);
    SceneKit::Label("Ayuda", one, {0, 610}, {860, 110},
                    "Con tu mail y tu contraseña vas a poder reclamar tus premios.", 36, kMuted);
    const float width = 840;
    auto email = TextField("E-mail", one, {0, 400}, width, "E-mail", "tu@mail.com",
                           engine::InputField::ContentType::EmailAddress, 254);
    auto pass = TextField("Contraseña", one, {0, 170}, width, "Contraseña", "Al menos 8 caracteres",
                          engine::InputField::ContentType::Password, 128);
    auto passTwo = TextField("Repetir Contraseña", one, {0, -60}, width, "Repetí la contraseña",
                             "Otra vez, para confirmar", engine::InputField::ContentType::Password, 128);
    Eye(pass.input, width);
    Eye(passTwo.input, width);
    form->inputFieldEmail = email.input;
    form->invalidEmail = email.message;
    form->inputFieldPassWord = pass.input;
    form->invalidPassowordOne = pass.message;
    form->inputFieldPassWordTwo = passTwo.input;
    form->invalidPassowordTwo = passTwo.message;
    auto* next = SceneKit::Button("Siguiente (Button)", one, {0, -300}, {640, 150}, "Siguiente");
    // ResetValues is added before the check, so the check's own messages are not wiped by it. The
    // send button on page two keeps the same order.
    next->onClick.AddPersistent<&game::Register::ResetValues>(form);
    next->onClick.AddPersistent<&game::Register::CheckPasswordNext>(form);
    auto* toLogIn = SceneKit::Button("Ya Tengo Cuenta (Button)", one, {0, -470}, {640, 120},
                                     "Ya tengo cuenta", Palette::kWhite, Palette::kMagenta);
    toLogIn->onClick.AddPersistent([] {
        SetScreen(game::ScreenType::Register, false);
        SetScreen(game::ScreenType::LogIn, true);
    });
    auto* back = Secondary("Volver Registro (Button)", one, {0, -620}, {400, 110}, "Volver");
    back->onClick.AddPersistent([] {
        // Drops the waiting claim, as the way back from log-in does.
        AccountScreens::continueClaim = nullptr;
        SetScreen(game::ScreenType::Register, false);
    });

    auto* two = SceneKit::Rect("Pagina 2", card, {0, 0}, {1000, 1800});
    // Gives the form its own handle on page two, which it can hide by itself; the registerFail
    // handler below relies on reading that.
    form->passTwo = two;
    SceneKit::Label("Paso", two, {0, 710}, {900, 60}, "Paso 2 de 2 · Tus datos", 36, Palette::kMagenta, true);
    SceneKit::Label("Ayuda", two, {0, 630}, {860, 100}, "Los usamos solo para entregarte tus premios.", 36,
                    kMuted);
    // Two columns fill the 840 units of page one's fields: 410 wide at -215 and 215 they span -420
    // to -10 and 10 to 420, leaving a gap of 20.
    const float half = 410;
    auto name = TextField("Nombre", two, {-215, 480}, half, "Nombre", "Nombre",
                          engine::InputField::ContentType::Standard, 60);
    auto surname = TextField("Apellido", two, {215, 480}, half, "Apellido", "Apellido",
                             engine::InputField::ContentType::Standard, 60);
    auto phone = TextField("Telefono", two, {-215, 245}, half, "Teléfono", "Ej.: 1155550000",
                           engine::InputField::ContentType::Standard, 20);
    auto dni = TextField("DNI", two, {215, 245}, half, "DNI", "8 números",
                         engine::InputField::ContentType::Standard, 12);
    form->inputFieldName = name.input;
    form->invalidName = name.message;
    form->inputFieldSurname = surname.input;
    form->invalidSurname = surname.message;
    form->inputFielPhoneNumber = phone.input;
    form->invalidPhone = phone.message;
    form->inputFielDNI = dni.input;
    form->invalidDNI = dni.message;
    using Options = game::RegistrationOptions;
    // Copied into vectors because Choice takes a vector of strings. The dropdowns show the entries
    // in the order of RegistrationOptions.
    const std::vector<std::string> genres(Options::kGenres.begin(), Options::kGenres.end());
    const std::vector<std::string> provinces(Options::kProvinces.begin(), Options::kProvinces.end());
    form->inputFielGenre = Choice("Genero", two, {-215, 10}, half, "Género", genres);
    form->inputFielProvince = Choice("Provincia", two, {215, 10}, half, "Provincia", provinces);
    SceneKit::Label("Etiqueta Fecha", two, {0, -122}, {width, 50}, "Fecha de nacimiento (día, mes y año)", 34,
                    kMuted, true, engine::TextAnchor::MiddleLeft);
    auto* dates = two->AddComponent<game::FillDates>();
    // Each list is created empty and handed to both FillDates and the form, so the two work on the
    // same dropdown. At 270 wide and 285 apart they span -420 to 420 with gaps of 15, in line with
    // the columns above.
    dates->dayDropdown = form->dayDd = Choice("Dia", two, {-285, -210}, 270, "", {});
    dates->monthDropdown = form->monthDd = Choice("Mes", two, {0, -210}, 270, "", {});
    dates->yearDropdown = form->yearDd = Choice("Anio", two, {285, -210}, 270, "", {});
    form->invalidDate =
        SceneKit::Label("Mensaje Fecha", two, {0, -292}, {width, 44}, "Elegí tu fecha de nacimiento", 30,
                        kError, true, engine::TextAnchor::MiddleLeft);
    // This message has a fixed text and starts hidden, unlike the registration message below,
    // which stays active and is shown or cleared by changing its text.
    form->invalidDate->gameObject()->SetActive(false);
    auto* failed = SceneKit::Label("Mensaje Registro", two, {0, -355}, {width, 80}, "", 32, kError, true);

    auto* send =
        SceneKit::Button("Registrarme Enviar (Button)", two, {0, -470}, {640, 150}, "Crear mi cuenta");
    // The general failure text is not one of the form's fields, so it is cleared here beside
    // ResetValues; otherwise the last failure would still be readable while a new attempt runs.
    send->onClick.AddPersistent([form, failed] {
        form->ResetValues();
        failed->SetText("");
    });
    send->onClick.AddPersistent<&game::Register::RegisterUser>(form);
    auto* previous = Secondary("Atras Registro (Button)", two, {0, -630}, {400, 110}, "Atrás");
    // Only visibility changes on the way back; nothing here clears what was typed on either page.
    previous->onClick.AddPersistent([one, two] {
        two->SetActive(false);
        one->SetActive(true);
    });
    // Switched off only now that its content is built, so the form opens on page one.
    two->SetActive(false);

    form->passwordSuccessNext.AddPersistent([one, two] {
        one->SetActive(false);
        two->SetActive(true);
    });
    // A taken e-mail hides page two: page one shows again, with its message under the e-mail.
    form->registerFail.AddPersistent([one, two, failed] {
        // Success and failure both close the loading pop-up first, since it would otherwise stay
        // over the form.
        SetPopUp(game::PopUpType::LoadingData, false, 0.1f);
        // Page two's active flag tells the two failures apart: hidden means the form has already
        // sent the player back to the e-mail, still shown means a general failure, which gets its
        // text here.
        if (!two->activeSelf()) {
            one->SetActive(true);
            return;
        }
        failed->SetText("No pudimos crear tu cuenta. Revisá tus datos e intentá de nuevo.");
    });
    form->registerSuccessful.AddPersistent([one, two] {
        SetPopUp(game::PopUpType::LoadingData, false, 0.1f);
        // The pages are put back before LoggedIn closes the screen, so the next opening starts at
        // page one and not where this registration ended.
        two->SetActive(false);
        one->SetActive(true);
        LoggedIn();
    });
}

// Only closing is wired here; the notice is opened by its pop-up type, PopupCommunicate.
void BuildFailedClaim(GameObject* canvas) {
    auto* card = PopUpCard("PopupCommunicate", canvas, game::PopUpType::PopupCommunicate, {900, 800});
    SceneKit::PictureOrShape("Icono", card, {0, 250}, {140, 140}, "icon-info", kError, 70, false)->color =
        kError;
    SceneKit::Label("Titulo", card, {0, 110}, {820, 100}, "No pudimos enviar tu reclamo", 52, Palette::kInk,
                    true);
    SceneKit::Label("Texto", card, {0, -40}, {800, 200},
                    "Volvé a iniciar sesión desde Ajustes e intentá de nuevo desde Premios.", 40, kMuted);
    auto* close =
        SceneKit::Button("Cerrar Reclamo Fallido (Button)", card, {0, -290}, {560, 140}, "Entendido");
    close->onClick.AddPersistent([] { SetPopUp(game::PopUpType::PopupCommunicate, false); });
}

void BuildTerms(GameObject* canvas) {
    auto* card = PopUpCard("TyC", canvas, game::PopUpType::TyC, {960, 1600});
    SceneKit::Label("Titulo", card, {0, 700}, {880, 100}, "Términos y condiciones", 60, Palette::kInk, true);
    // The terms are long: a masked view that scrolls them.
    auto* view = SceneKit::Rect("Vista", card, {0, 20}, {860, 1240});
    // Fully clear, it adds nothing to the picture, but it gives the view a surface that can
    // receive drags, since the text itself is taken out of raycasts below.
    view->AddComponent<engine::Image>()->color = Palette::kWhite.WithAlpha(0);
    view->AddComponent<engine::RectMask2D>();
    auto* scroll = view->AddComponent<engine::ScrollRect>();
    scroll->horizontal = false;
    auto* content = GameObject::Create("Texto Terminos", view->transform());
    // Anchored along the view's top edge with a top pivot, so the text begins at the top and grows
    // downwards as the fitter sets its height. The size delta of 0 in x makes it exactly as wide
    // as the view.
    content->transform()->SetAnchors({0, 1}, {1, 1});
    content->transform()->SetPivot({0.5f, 1});
    content->transform()->SetAnchoredPosition({0, 0});
    content->transform()->SetSizeDelta({0, 1240});
    scroll->content = content->transform();
    auto* text = content->AddComponent<engine::Text>();
    // Stands until other text is written to this label, which is passed on as termsFullText.
    text->SetText("Los términos todavía no están disponibles.");
    text->fontSize = 34;
    text->color = Palette::kInk;
    text->raycastTarget = false;
    content->AddComponent<engine::ContentSizeFitter>()->verticalFit =
        engine::ContentSizeFitter::FitMode::PreferredSize;
    // Climbs two levels from the card, so it depends on how Window and PopUpCard nest their
    // objects; a layer added between them would put the component on another object.
    auto* terms =
        card->transform()->parent()->parent()->gameObject()->AddComponent<game::TermOfServicesSettings>();
    terms->termsFullText = text;
    // Kept in a static because the settings row is built separately. That row reads it at the
    // press, so it does not matter which of the two is built first.
    AccountScreens::settingsTerms = terms;
    auto* close = SceneKit::Button("Cerrar Terminos (Button)", card, {0, -700}, {560, 130}, "Cerrar");
    close->onClick.AddPersistent([] { SetPopUp(game::PopUpType::TyC, false); });
}

// The question and its answer use separate DeleteAccountSettings components: the settings row has
// one that asks, and the confirm button here has one that deletes. Cancelling only closes the
// pop-up.
void BuildDeleteAccount(GameObject* canvas) {
    auto* card = PopUpCard("DeleteAccount", canvas, game::PopUpType::DeleteAccount, {900, 900});
    SceneKit::Label("Titulo", card, {0, 300}, {820, 100}, "¿Eliminar tu cuenta?", 58, Palette::kInk, true);
    SceneKit::Label("Texto", card, {0, 110}, {800, 240},
                    "Se borran tu progreso, tus tickets, tus premios y todo lo guardado en este dispositivo. "
                    "La aplicación se cerrará.",
                    38, kMuted);
    auto* confirm = SceneKit::Button("Confirmar Eliminar (Button)", card, {0, -150}, {620, 140},
                                     "Eliminar mi cuenta", kError);
    auto* deletion = confirm->gameObject()->AddComponent<game::DeleteAccountSettings>();
    confirm->onClick.AddPersistent<&game::DeleteAccountSettings::DeleteAccount>(deletion);
    auto* cancel = Secondary("Cancelar Eliminar (Button)", card, {0, -320}, {400, 110}, "Cancelar");
    cancel->onClick.AddPersistent([] { SetPopUp(game::PopUpType::DeleteAccount, false); });
}

}  // namespace

// Does not touch continueClaim, so a caller with a claim sets it itself, and it has to be in place
// by the time the log-in succeeds.
void AccountScreens::OpenLogIn() {
    SetScreen(game::ScreenType::LogIn, true);
}

void AccountScreens::Build(GameObject* canvas) {
    continueClaim = nullptr;  // a claim of the scene before cannot go on in this one
    BuildLogIn(canvas);
    BuildRegister(canvas);
    BuildFailedClaim(canvas);
    BuildTerms(canvas);
    BuildDeleteAccount(canvas);
    // Added after the builders, so the screens and pop-ups exist by the time its own code runs.
    canvas->AddComponent<game::CheckUserLogin>();
}

// Lays its rows downwards from top, the upper edge of the block, and uses 445 units: the account
// section covers top to top - 200, the terms button top - 210 to top - 320, and the delete button
// top - 335 to top - 445. Content placed under it has to start below that.
void AccountScreens::SettingsRows(GameObject* card, float top) {
    // Named for what it is for: the identity of the game save has a row of its own above.
    auto* section = SceneKit::Rect("Cuenta", card, {0, top - 100}, {840, 200});
    SceneKit::Label("Titulo Cuenta", section, {-120, 65}, {600, 60}, "Cuenta para premios", 36, kMuted, true,
                    engine::TextAnchor::MiddleLeft);
    auto* logIn =
        SceneKit::Button("Iniciar Sesion (Button)", section, {0, -30}, {840, 120}, "Iniciar sesión");
    // Settings closes before the log-in screen opens. No claim is set, so normally LoggedIn has
    // only screens to close.
    logIn->onClick.AddPersistent([] {
        SetPopUp(game::PopUpType::Settings, false);
        AccountScreens::OpenLogIn();
    });
    // Occupies the same rectangle as the log-in button, so only one of the two should be visible
    // at a time.
    auto* state = SceneKit::Panel("Sesion Iniciada", section, {0, -30}, {840, 120}, kField, 32)->gameObject();
    auto* email = SceneKit::Label("Mail", state, {0, 0}, {800, 120}, "", 36, Palette::kInk, true);
    auto* status = section->AddComponent<game::AccountStatus>();
    status->loggedOut = logIn->gameObject();
    status->loggedIn = state;
    status->emailText = email;
    // One hider per object with opposite values: false for the log-in button, true for the panel
    // with the e-mail. Each needs its own component because a hider holds a single target.
    for (auto [target, on] : {std::pair{logIn->gameObject(), false}, std::pair{state, true}}) {
        auto* hider = section->AddComponent<game::UIHideOnLogin>();
        hider->target = target;
        hider->status = on;
    }
    auto* terms = SceneKit::Button("Terminos (Button)", card, {0, top - 265}, {840, 110},
                                   "Términos y condiciones", Palette::kInk.WithAlpha(0.08f), Palette::kInk);
    terms->onClick.AddPersistent([] {
        auto* context = game::Singleton::Instance();
        // Checked before anything closes, so without a manager the press leaves Settings as it is.
        if (!context || !context->UIManager()) return;
        context->UIManager()->SetPopUp(game::PopUpType::Settings, false, 0.1f);
        if (AccountScreens::settingsTerms) AccountScreens::settingsTerms->OpenWindow();
    });
    auto* remove = SceneKit::Button("Eliminar Cuenta (Button)", card, {0, top - 390}, {840, 110},
                                    "Eliminar cuenta", kError.WithAlpha(0.12f), kError);
    auto* deletion = remove->gameObject()->AddComponent<game::DeleteAccountSettings>();
    // Settings closes first, as for the terms: its card would cover the question.
    remove->onClick.AddPersistent([] { SetPopUp(game::PopUpType::Settings, false); });
    // Opens the question only; deleting takes a second press, on the confirm button of that
    // pop-up.
    remove->onClick.AddPersistent<&game::DeleteAccountSettings::PopUpDeleteAccount>(deletion);
}

}  // namespace scenes
