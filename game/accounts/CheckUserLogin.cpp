/*
 * Tries one token refresh in Start and treats the run as logged in only once the reply is both
 * accepted and stored. The reply is guarded because it can arrive after this component is gone.
 */
#include "game/accounts/CheckUserLogin.h"

#include "engine/core/Guard.h"
#include "engine/log/Log.h"
#include "game/accounts/AccountSession.h"
#include "game/accounts/LogInEndPoint.h"
#include "services/Services.h"
#include "services/accounts/AccountApi.h"

namespace game {

void CheckUserLogin::Start() {
    const std::string refresh = AccountSession::RefreshToken();
    auto* api = services::Services::Get().accountApi;
    if (refresh.empty() || !api) return;
    api->RefreshToken(refresh, engine::Guard(this, [this](const services::AccountReply& reply) {
                          if (!reply.ok) {
                              engine::Log::Info("Token refresh failed: " + reply.text);
                              return;
                          }
                          // An accepted reply can still be unreadable; the log-in then stops here,
                          // before any listener is told.
                          if (!AccountSession::StoreTokens(reply.text)) {
                              engine::Log::Info("Token refresh failed: the reply is not a JSON object");
                              return;
                          }
                          // The new tokens are stored by now, so a listener that asks
                          // AccountSession for them gets the fresh pair.
                          OnLogin.Invoke();
                          engine::Log::Info("Token refresh successful: ");
                          AccountSession::SetLoggedIn(true);
                          SignalLoggedIn();
                      }));
}

}  // namespace game
