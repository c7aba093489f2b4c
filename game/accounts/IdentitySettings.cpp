/*
 * Drives a set of account pages around one rule: a single request runs at a time, and waiting_
 * holds what to do with its answer. An action checks its fields, stores a continuation with Wait
 * and then starts the request; OnOutcome matches the answer by operation name, ends the wait, runs
 * the continuation and redraws. Refresh derives captions and visible actions from the provider's
 * current user, and Update calls it when that user differs from the copy last drawn. A change
 * refused for want of a recent sign-in goes through AskPassword and ConfirmPassword, which then
 * repeats it.
 */
#include "game/accounts/IdentitySettings.h"

#include "engine/core/GameObject.h"
#include "engine/core/Guard.h"
#include "engine/text/Utf8.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/accounts/AuthManager.h"
#include "game/accounts/IdentityManager.h"

namespace game {

namespace {

std::string TextOf(const engine::InputField* field) {
    return field ? field->text() : std::string();
}
void Clear(engine::InputField* field) {
    if (field) field->SetText("");
}
void SetActive(engine::GameObject* object, bool on) {
    // Touches the object only when its state differs, so Refresh can run again without switching
    // objects needlessly.
    if (object && object->activeSelf() != on) object->SetActive(on);
}
void SetText(engine::Text* label, const std::string& text) {
    if (label && label->text() != text) label->SetText(text);
}
bool SameUser(const std::optional<services::IdentityUser>& a,
              const std::optional<services::IdentityUser>& b) {
    if (a.has_value() != b.has_value()) return false;
    // Two empty values are equal. With the same id, a new e-mail, a changed anonymous flag or
    // another provider list still counts as a difference.
    return !a || (a->userId == b->userId && a->email == b->email && a->anonymous == b->anonymous &&
                  a->providers == b->providers);
}
constexpr const char* kNoSession = "Volvé a entrar al juego y probá de nuevo.";
// This class reports the Apple outcome to itself under this name, so Wait and OnOutcome must be
// given the same constant.
constexpr const char* kAppleSignIn = "SignInWithAppleCredential";

bool HasEmail(IdentityKind kind) {
    return kind == IdentityKind::Email || kind == IdentityKind::EmailAndApple;
}

}  // namespace

const std::optional<services::IdentityUser>& IdentitySettings::User() const {
    // The method returns a reference, so the case without a provider needs an empty value that
    // outlives the call.
    static const std::optional<services::IdentityUser> kNobody;
    auto* auth = IdentityManager::Instance()->Auth();
    return auth ? auth->SignedInUser() : kNobody;
}

void IdentitySettings::Awake() {
    // The subscription is made once, here, so auth has to be set before Awake runs; otherwise no
    // answer would reach OnOutcome.
    if (auth) auth->onOutcome.AddPersistent<&IdentitySettings::OnOutcome>(this);
    ShowPage(Page::Overview);
    SetActive(busy, false);
    Refresh();
}

void IdentitySettings::Update() {
    // A link keeps the user id and raises no change of user: the fields are compared every frame.
    if (!shownOnce_ || !SameUser(shown_, User())) Refresh();
}

void IdentitySettings::Refresh() {
    // A copy, not a reference: Update needs the state last drawn to compare with the live one.
    shown_ = User();
    shownOnce_ = true;
    const IdentityKind kind = IdentityTexts::KindOf(shown_);
    const std::string email = shown_ ? shown_->email : "";
    const std::string caption = IdentityTexts::KindCaption(kind);
    SetText(kindText, kind == IdentityKind::Guest  ? "Jugás como invitado"
                      : kind == IdentityKind::None ? "No iniciaste sesión"
                                                   : "Cuenta: " + caption);
    SetText(emailText, email);
    std::string hint;
    switch (kind) {
        case IdentityKind::None:
            hint = "Creá una cuenta o iniciá sesión para guardar tu progreso y jugar en otros dispositivos.";
            break;
        case IdentityKind::Guest:
            hint =
                "Tu progreso se guarda solo para este dispositivo. Vinculá un e-mail para no perderlo y "
                "seguir jugando en otros.";
            break;
        case IdentityKind::Apple:
            hint = "Tu progreso se guarda con tu cuenta de Apple.";
            break;
        default:
            hint =
                "Tu progreso se guarda con tu cuenta. Iniciá sesión con este e-mail en otro dispositivo "
                "para seguir jugando ahí.";
    }
    SetText(hintText, hint);
    SetText(summaryText, kind == IdentityKind::Guest  ? "Invitado (sin e-mail)"
                         : kind == IdentityKind::None ? "Sin sesión"
                         : email.empty()              ? caption
                                                      : caption + " · " + email);
    SetActive(guestActions, kind == IdentityKind::Guest);
    SetActive(nobodyActions, kind == IdentityKind::None);
    SetActive(deleteAction, kind != IdentityKind::None);
    SetActive(emailActions, HasEmail(kind));
    SetActive(appleActions, kind == IdentityKind::Apple);
    // A page for another kind of user (the user changed under it) gives way to the overview.
    const bool fits = page_ == Page::Overview || page_ == Page::Reset ||
                      ((page_ == Page::Link || page_ == Page::SignIn) &&
                       (kind == IdentityKind::Guest || kind == IdentityKind::None)) ||
                      (page_ != Page::Link && page_ != Page::SignIn && HasEmail(kind));
    // If the user becomes a guest while the change-password page is open, fits is false and the
    // overview returns. During a request the page stays; OnOutcome calls Refresh after the wait
    // has ended, and the test is made again then.
    if (!fits && !Busy()) ShowPage(Page::Overview);
}

void IdentitySettings::Open() {
    afterConfirm_ = AfterConfirm::None;
    Notice("");
    // During a request the current page stays in place, since its answer is still to come; only
    // the notice and the planned follow-up are dropped.
    if (!Busy()) ShowPage(Page::Overview);
    Refresh();
}

void IdentitySettings::ShowPage(Page page) {
    // Pages cannot change during a request, which is why OnOutcome ends the wait before it runs a
    // continuation that shows another page.
    if (Busy()) return;
    page_ = page;
    // The enum value is the index into pages and messages, so the order of Page and of both arrays
    // must agree.
    for (size_t i = 0; i < pages.size(); ++i) SetActive(pages[i], i == static_cast<size_t>(page));
    for (auto* message : messages) SetText(message, "");
    switch (page) {
        case Page::Overview:
            afterConfirm_ = AfterConfirm::None;
            break;
        case Page::Link:
            SetText(linkTitle, User() ? "Vincular un e-mail" : "Crear una cuenta");
            SetText(linkButton, User() ? "Vincular" : "Crear cuenta");
            Clear(linkPassword);
            Clear(linkRepeat);
            break;
        case Page::SignIn:
            Clear(signInPassword);
            break;
        case Page::ChangeEmail:
            Clear(newEmail);
            break;
        case Page::ChangePassword:
            Clear(newPassword);
            Clear(newPasswordRepeat);
            break;
        case Page::Reset:
            // The signed-in e-mail, or the one just tried on the sign-in page.
            if (resetEmail) {
                const auto& user = User();
                const std::string typed = TextOf(signInEmail);
                resetEmail->SetText(user && !user->email.empty() ? user->email : typed);
            }
            break;
        case Page::Reauthenticate:
            Clear(currentPassword);
            break;
        case Page::kCount:
            break;
    }
    // Going to the overview keeps its line, and Open clears it explicitly; entering any other page
    // drops it.
    if (page != Page::Overview) Notice("");
}

void IdentitySettings::Say(Page page, const std::string& text) {
    SetText(messages[static_cast<size_t>(page)], text);
}

void IdentitySettings::Notice(const std::string& text) {
    SetText(notice, text);
}

// True means that a problem was shown and the caller must stop; an empty text means the field
// passed.
bool IdentitySettings::Refuse(const std::string& problem) {
    if (problem.empty()) return false;
    Say(page_, problem);
    return true;
}

// Must come before the request is started: OnOutcome drops an answer that nobody waits for, so one
// arriving during the call would be lost. Setting waiting_ is also what makes Busy true. The
// action picks the error text and decides whether a refusal leads to the password page.
void IdentitySettings::Wait(std::string operation, Action action, std::function<void()> onSuccess) {
    Say(page_, "");
    waitingFor_ = std::move(operation);
    // Remembered so that an error is written under the fields it belongs to.
    const Page page = page_;
    waiting_ = [this, page, action,
                onSuccess = std::move(onSuccess)](const services::IdentityResult& result) {
        if (result.ok()) {
            onSuccess();
            return;
        }
        // A change that needs a fresh sign-in asks for the password and is then made again.
        if (IdentityTexts::NeedsRecentSignIn(result) && action == Action::ChangeEmail)
            return AskPassword(AfterConfirm::ChangeEmail);
        if (IdentityTexts::NeedsRecentSignIn(result) && action == Action::ChangePassword)
            return AskPassword(AfterConfirm::ChangePassword);
        Say(page, IdentityTexts::ErrorText(result, action));
    };
    SetActive(busy, true);
}

void IdentitySettings::OnOutcome(const std::string& operation, const services::IdentityResult& result) {
    // While "LinkCredential" is awaited, an outcome named "SendPasswordReset" is ignored and the
    // wait goes on.
    if (!waiting_ || operation != waitingFor_) return;
    // The wait is emptied before the continuation runs, because ShowPage and the actions return at
    // once while Busy. The continuation may also start a new request with its own wait, which
    // clearing afterwards would wipe out. The local copy keeps the running function alive
    // meanwhile.
    auto done = std::exchange(waiting_, nullptr);
    waitingFor_.clear();
    SetActive(busy, false);
    done(result);
    Refresh();
}

void IdentitySettings::AskPassword(AfterConfirm then) {
    ShowPage(Page::Reauthenticate);
    // Stays set after a wrong password, so the player can try again on the same page; showing the
    // overview resets it.
    afterConfirm_ = then;
    SetText(reauthPrompt, then == AfterConfirm::Delete
                              ? "Para eliminar tu cuenta, confirmá tu contraseña."
                              : "Por seguridad, confirmá tu contraseña actual para hacer este cambio.");
}

void IdentitySettings::LinkEmail() {
    if (Busy() || !auth) return;
    if (Refuse(IdentityTexts::EmailProblem(TextOf(linkEmail)))) return;
    if (Refuse(IdentityTexts::PasswordProblem(TextOf(linkPassword)))) return;
    if (TextOf(linkRepeat) != TextOf(linkPassword)) return (void)Refuse("Las contraseñas no coinciden.");
    const IdentityKind kind = IdentityTexts::KindOf(User());
    if (kind != IdentityKind::Guest && kind != IdentityKind::None)
        return (void)Refuse("Tu cuenta ya tiene un e-mail.");
    // The calls below take no arguments, so the fields to use are set on auth beforehand.
    auth->inputFiedlEmail = linkEmail;
    auth->inputFieldPassword = linkPassword;
    // Nobody signed in (Android): a new account, not a link.
    if (kind == IdentityKind::None) {
        Wait("CreateEmailAccount", Action::SignIn, [this] {
            ShowPage(Page::Overview);
            Notice("¡Listo! Creaste tu cuenta: tu progreso se guarda con ella.");
            // Raised only on this path; a linked guest was signed in already.
            signedInFromNobody.Invoke();
        });
        return auth->CreateUserByEmail();
    }
    Wait("LinkCredential", Action::Link, [this] {
        ShowPage(Page::Overview);
        Notice("¡Listo! Tu progreso quedó guardado con tu e-mail.");
    });
    auth->MakeUserPermanent();
}

void IdentitySettings::SignInWithEmail() {
    if (Busy() || !auth) return;
    if (Refuse(IdentityTexts::EmailProblem(TextOf(signInEmail)))) return;
    if (TextOf(signInPassword).empty()) return (void)Refuse("Escribí tu contraseña.");
    auth->inputFiedlEmail = signInEmail;
    auth->inputFieldPassword = signInPassword;
    // Over a guest the cloud save follows the new user by itself; after nobody the layout opens it.
    const bool fromNobody = !User();
    // fromNobody is taken before the request because by the time of success User() already holds
    // the new user.
    Wait("SignInWithEmail", Action::SignIn, [this, fromNobody] {
        ShowPage(Page::Overview);
        const auto& user = User();
        Notice("Iniciaste sesión" + (user && !user->email.empty() ? " como " + user->email : std::string()) +
               ".");
        if (fromNobody) signedInFromNobody.Invoke();
    });
    auth->LogIn();
}

void IdentitySettings::ChangeEmail() {
    if (Busy() || !auth) return;
    if (!User()) return (void)Refuse(kNoSession);
    if (Refuse(IdentityTexts::EmailProblem(TextOf(newEmail)))) return;
    const auto& user = User();
    const std::string wanted = engine::Utf8::ToLower(IdentityTexts::Trimmed(TextOf(newEmail)));
    // Both sides are lowercased, so typing the present e-mail in other letter case is refused as
    // no change.
    if (user && engine::Utf8::ToLower(user->email) == wanted) return (void)Refuse("Ese ya es tu e-mail.");
    Wait("ChangeAccountEmail", Action::ChangeEmail, [this] {
        ShowPage(Page::Overview);
        // Read again after success, so the notice names the e-mail the provider now holds, not the
        // typed text.
        const auto& user = User();
        Notice("Listo: tu e-mail ahora es " + (user ? user->email : std::string()) + ".");
    });
    auth->ChangeEmailAdress(newEmail, nullptr);
}

void IdentitySettings::ChangePassword() {
    if (Busy() || !auth) return;
    if (!User()) return (void)Refuse(kNoSession);
    if (Refuse(IdentityTexts::PasswordProblem(TextOf(newPassword)))) return;
    if (TextOf(newPasswordRepeat) != TextOf(newPassword))
        return (void)Refuse("Las contraseñas no coinciden.");
    Wait("ChangeAccountPassword", Action::ChangePassword, [this] {
        ShowPage(Page::Overview);
        Notice("Listo: cambiaste tu contraseña.");
    });
    // If this is refused for want of a recent sign-in, the typed passwords stay in their fields,
    // since the password page clears only its own field. ConfirmPassword relies on that.
    auth->ChangePassword(newPassword);
}

void IdentitySettings::SendReset() {
    if (Busy() || !auth) return;
    if (Refuse(IdentityTexts::EmailProblem(TextOf(resetEmail)))) return;
    // The action sends nothing while nobody is signed in, and would never answer.
    if (!IdentityManager::Instance()->user())
        return (void)Refuse(
            "El mail se pide con una sesión iniciada: entrá como invitado o con otra cuenta.");
    const std::string email = IdentityTexts::Trimmed(TextOf(resetEmail));
    // The e-mail is captured by value, as the field may hold other text when the answer comes.
    Wait("SendPasswordReset", Action::Reset, [this, email] {
        ShowPage(Page::Overview);
        Notice("Si " + email +
               " tiene una cuenta, te va a llegar un mail con un enlace para elegir una contraseña nueva.");
    });
    auth->AccountRecovery(resetEmail);
}

void IdentitySettings::ConfirmPassword() {
    if (Busy() || !auth) return;
    const std::string password = TextOf(currentPassword);
    if (password.empty()) return (void)Refuse("Escribí tu contraseña.");
    const auto& user = User();
    if (!user) return (void)Refuse(kNoSession);
    // Copied because Open and the overview reset afterConfirm_, and Open can do so while the
    // request still runs.
    const AfterConfirm then = afterConfirm_;
    Wait("ReauthenticateWithEmail", Action::Reauthenticate, [this, then] {
        switch (then) {
            case AfterConfirm::ChangeEmail:
                ShowPage(Page::ChangeEmail);
                break;
            case AfterConfirm::ChangePassword:
                ShowPage(Page::ChangePassword);
                break;
            case AfterConfirm::Delete:
                ShowPage(Page::Overview);
                deleteRequested.Invoke();
                return;
            case AfterConfirm::None:
                ShowPage(Page::Overview);
                return;
        }
    });
    // The change's fields are kept for the repeat: ShowPage clears them, so they are read here.
    const std::string email = TextOf(newEmail), pass = TextOf(newPassword),
                      repeat = TextOf(newPasswordRepeat);
    // Wraps the continuation that Wait just stored. For an e-mail change, inner first shows the
    // change page, which clears its field; then the kept text is put back and ChangeEmail runs
    // again with all its checks and a new wait. This works only because OnOutcome has already
    // emptied waiting_.
    waiting_ = [this, then, email, pass, repeat,
                inner = std::move(waiting_)](const services::IdentityResult& r) {
        inner(r);
        // On failure inner has already shown the error, and nothing is repeated.
        if (!r.ok()) return;
        if (then == AfterConfirm::ChangeEmail && newEmail) {
            newEmail->SetText(email);
            ChangeEmail();
        } else if (then == AfterConfirm::ChangePassword && newPassword) {
            newPassword->SetText(pass);
            if (newPasswordRepeat) newPasswordRepeat->SetText(repeat);
            ChangePassword();
        }
    };
    auth->Reauthenticate(user->email, password);
}

void IdentitySettings::SignOut() {
    if (Busy()) return;
    // Only announces the wish; no provider call is made here.
    signOutRequested.Invoke();
}

void IdentitySettings::DeleteIdentity() {
    if (Busy()) return;
    // Deleting needs a recent sign-in, which a password proves, or for an Apple-only user a sign-in
    // with Apple again; a guest has none to give. Without it the deletion would be refused after
    // the game had already signed out and quit.
    const IdentityKind kind = IdentityTexts::KindOf(User());
    if (HasEmail(kind)) return AskPassword(AfterConfirm::Delete);
    if (kind == IdentityKind::Apple && reauthenticateWithApple) {
        // Kept to compare after the Apple sign-in, which may end with a different user; the
        // deletion is requested only if the id is unchanged.
        const std::string uid = User()->userId;
        Wait(kAppleSignIn, Action::Delete, [this, uid] {
            if (!User() || User()->userId != uid)
                return Say(Page::Overview, "Esa no es la cuenta de Apple de esta partida.");
            deleteRequested.Invoke();
        });
        // The completion is passed to OnOutcome like an answer from auth, so the busy state, the
        // name check and the redraw work the same way.
        reauthenticateWithApple(engine::Guard(
            this, [this](const services::IdentityResult& result) { OnOutcome(kAppleSignIn, result); }));
        return;
    }
    // Reached by a guest, by nobody signed in, and by an Apple user when no
    // reauthenticateWithApple is set.
    deleteRequested.Invoke();
}

}  // namespace game
