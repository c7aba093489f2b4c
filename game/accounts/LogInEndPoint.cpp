/*
 * Runs a log-in from the two typed fields to stored tokens. LogIn raises the loading pop-up,
 * checks both fields and calls the account API; the reply goes to Succeeded or Failed, and both
 * take the pop-up down. Succeeded hands over to Failed when the tokens can't be stored. Start has
 * to run first, because isIOS decides how messages are written and whether the hide signal is
 * repeated.
 */
#include "game/accounts/LogInEndPoint.h"

#include <regex>

#include "engine/core/Application.h"
#include "engine/core/Guard.h"
#include "engine/log/Log.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/accounts/AccountSession.h"
#include "game/core/ReplaceCharacter.h"
#include "game/core/Singleton.h"
#include "game/core/UIManager.h"
#include "services/Services.h"
#include "services/accounts/AccountApi.h"

namespace game {

namespace {
constexpr const char* kRequired = "Debe completar este campo";
}  // namespace

void SignalLoggedIn() {
    auto* context = Singleton::Instance();
    if (context && context->UIManager()) context->UIManager()->HideObjects();
}

bool LogInEndPoint::MatchesEmailPattern(const std::string& text) {
    // Static, so the expression is compiled on the first call and then reused. Building a
    // std::regex is costly.
    static const std::regex kPattern(emailPattern);
    return std::regex_match(text, kPattern);
}

void LogInEndPoint::Start() {
    isIOS = engine::Application::platform() == engine::RuntimePlatform::IPhonePlayer;
}

std::string LogInEndPoint::SetInvalidText(const std::string& text) const {
    return isIOS ? ReplaceCharacter::RemoveDiacritics(text) : text;
}

void LogInEndPoint::Show(engine::Text* message, const std::string& text) const {
    if (message) message->SetText(SetInvalidText(text));
}

void LogInEndPoint::SetLoad(bool show) {
    auto* context = Singleton::Instance();
    if (context && context->UIManager()) context->UIManager()->SetPopUp(PopUpType::LoadingData, show, 0.1f);
}

void LogInEndPoint::CleanTexts() {
    if (invalidEmail) invalidEmail->SetText("");
    if (invalidPassowordOne) invalidPassowordOne->SetText("");
}

bool LogInEndPoint::CheckEmail() {
    const std::string email = inputFieldEmail ? inputFieldEmail->text() : "";
    if (email.empty()) {
        Show(invalidEmail, kRequired);
    } else if (!MatchesEmailPattern(email)) {
        Show(invalidEmail, "Mail inválido");
    } else {
        return true;
    }
    inputError.ApplyTo(inputFieldEmail);
    return false;
}

void LogInEndPoint::LogIn() {
    SetLoad(true);
    // A bad e-mail does not end the checks, so one press can mark both fields.
    bool valid = CheckEmail();
    const std::string password = inputFieldPassWord ? inputFieldPassWord->text() : "";
    if (password.empty()) {
        Show(invalidPassowordOne, kRequired);
        inputError.ApplyTo(inputFieldPassWord);
        valid = false;
    }
    if (!valid) {
        SetLoad(false);
        return;
    }
    auto* api = services::Services::Get().accountApi;
    if (!api) {
        Failed("the account API is not available");
        return;
    }
    // Needs no null check: CheckEmail passes only a non-empty text, which a missing field can't
    // give.
    const std::string email = inputFieldEmail->text();
    // The lambda keeps its own copy of the e-mail, so the address remembered later is the one that
    // was sent, even if the field has been edited meanwhile.
    api->UserLogin({"user", email, password},
                   engine::Guard(this, [this, email](const services::AccountReply& reply) {
                       if (reply.ok)
                           Succeeded(email, reply.text);
                       else
                           Failed(reply.text);
                   }));
}

void LogInEndPoint::Succeeded(const std::string& email, const std::string& responseText) {
    // Comes before everything else, so that no listener hears of success and no logged-in flag is
    // set without stored tokens.
    if (!AccountSession::StoreTokens(responseText)) {
        Failed("the reply is not a JSON object");
        return;
    }
    logInSuccessful.Invoke();
    engine::Log::Info("User login successful: ");
    AccountSession::SetLoggedIn(true);
    AccountSession::RememberEmail(email);
    AccountSession::SaveEmail(email);
    SignalLoggedIn();
    if (isIOS) StartCoroutine(HideObjectsRepeatedly());
    SetLoad(false);
}

void LogInEndPoint::Failed(const std::string& errorText) {
    SetLoad(false);
    inputError.ApplyTo(inputFieldEmail);
    inputError.ApplyTo(inputFieldPassWord);
    // One message covers every failure, including a missing API; the actual cause goes only to the
    // log.
    Show(invalidPassowordOne, "Contraseña o mail inválido");
    logInFail.Invoke();
    engine::Log::Info("User login failed: " + errorText);
}

engine::Task LogInEndPoint::HideObjectsRepeatedly() {
    for (int i = 0; i < 5; ++i) {
        // The first pass doesn't wait, so the signals come about 0, 2, 4, 6 and 8 seconds after
        // the coroutine begins.
        if (i > 0) co_await engine::WaitForSeconds{2};
        SignalLoggedIn();
    }
}

}  // namespace game
