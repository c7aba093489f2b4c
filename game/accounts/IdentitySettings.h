#pragma once
// The identity part of the settings: who is signed in (guest, e-mail or Apple, with the e-mail),
// and the pages that link an e-mail to a guest, sign in with an e-mail, change the e-mail or the
// password, send a password-reset mail and confirm the password when the provider asks for a
// recent sign-in. Fields are checked before anything is sent; while a request runs `busy` shows
// and presses are ignored; refusals are shown in Spanish under the page's fields. Runs the
// actions through `auth`; sign-out and deletion are handed to the layout (the sign-out gate).
#include <array>
#include <functional>
#include <optional>
#include <string>

#include "engine/core/ActionList.h"
#include "engine/core/Component.h"
#include "game/accounts/IdentityTexts.h"
#include "services/identity/IdentityProvider.h"

namespace engine {
class GameObject;
class InputField;
class Text;
}  // namespace engine

namespace game {

class AuthManager;

class IdentitySettings : public engine::Component {
  public:
    enum class Page { Overview, Link, SignIn, ChangeEmail, ChangePassword, Reset, Reauthenticate, kCount };

    AuthManager* auth = nullptr;
    // Optional: signs an Apple-only user in with Apple again, which confirms a deletion (the layout
    // wires it to its Apple sign-in).
    std::function<void(services::IdentityProvider::Completion)> reauthenticateWithApple;
    // Who is signed in: the kind, the e-mail (empty for a guest) and what that means for the save.
    engine::Text* kindText = nullptr;
    engine::Text* emailText = nullptr;
    engine::Text* hintText = nullptr;
    engine::Text* summaryText = nullptr;  // optional: the one line of the settings card
    // The pages, one shown at a time, and the line under each page's fields.
    std::array<engine::GameObject*, static_cast<size_t>(Page::kCount)> pages{};
    std::array<engine::Text*, static_cast<size_t>(Page::kCount)> messages{};
    // The overview's actions by kind: a guest's (link, sign in), nobody's (create an account, sign
    // in), an e-mail user's (change e-mail, change password, reset mail, sign out), an Apple-only
    // user's (sign out).
    engine::GameObject* guestActions = nullptr;
    engine::GameObject* nobodyActions = nullptr;
    engine::GameObject* emailActions = nullptr;
    engine::GameObject* appleActions = nullptr;
    engine::GameObject* deleteAction = nullptr;  // anyone signed in
    engine::Text* notice = nullptr;              // the overview's line after a success
    engine::Text* reauthPrompt = nullptr;        // why the password is asked for
    engine::Text* linkTitle = nullptr;
    engine::Text* linkButton = nullptr;  // its button's caption  // the link page's title: a link for a
                                         // guest, a new account for nobody
    engine::GameObject* busy = nullptr;

    engine::InputField* linkEmail = nullptr;
    engine::InputField* linkPassword = nullptr;
    engine::InputField* linkRepeat = nullptr;
    engine::InputField* signInEmail = nullptr;
    engine::InputField* signInPassword = nullptr;
    engine::InputField* newEmail = nullptr;
    engine::InputField* newPassword = nullptr;
    engine::InputField* newPasswordRepeat = nullptr;
    engine::InputField* resetEmail = nullptr;
    engine::InputField* currentPassword = nullptr;

    // Someone is signed in after nobody was (an e-mail sign-in or a new account).
    engine::ActionList<> signedInFromNobody;
    // Asked for by the player; the layout hands them to the sign-out gate, which confirms first.
    engine::ActionList<> signOutRequested;
    engine::ActionList<> deleteRequested;

    void Awake() override;
    void Update() override;

    // The pop-up opens: the overview, with no message left from before.
    void Open();
    void ShowPage(Page page);
    void Back() { ShowPage(Page::Overview); }

    void LinkEmail();
    void SignInWithEmail();
    void ChangeEmail();
    void ChangePassword();
    void SendReset();
    void ConfirmPassword();
    void SignOut();
    void DeleteIdentity();

    [[nodiscard]] bool Busy() const { return static_cast<bool>(waiting_); }
    [[nodiscard]] Page page() const { return page_; }

  private:
    using Action = IdentityTexts::Action;
    // What runs once the password was confirmed.
    enum class AfterConfirm { None, ChangeEmail, ChangePassword, Delete };

    void Refresh();
    void Wait(std::string operation, Action action, std::function<void()> onSuccess);
    void OnOutcome(const std::string& operation, const services::IdentityResult& result);
    void AskPassword(AfterConfirm then);
    void Say(Page page, const std::string& text);
    void Notice(const std::string& text);
    [[nodiscard]] bool Refuse(const std::string& problem);
    [[nodiscard]] const std::optional<services::IdentityUser>& User() const;

    Page page_ = Page::Overview;
    AfterConfirm afterConfirm_ = AfterConfirm::None;
    std::string waitingFor_;
    std::function<void(const services::IdentityResult&)> waiting_;
    std::optional<services::IdentityUser> shown_;
    bool shownOnce_ = false;
};

}  // namespace game
