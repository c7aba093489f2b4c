/*
 * Runs a prize claim as a chain of asynchronous replies. LoadEmail fixes the date and starts
 * ClaimPrice; an accepted report leads to Claimed, which asks the back end for the reward. A
 * refused report goes through RefreshToken and back to ClaimPrice, with `retry` limiting this to
 * one round. The steps share `fecha`, `instanceID` and `retry`, so LoadEmail has to set them up
 * before the first report. Dead ends in the report, the refresh or the last reward attempt meet in
 * ShowFailure.
 */
#include "game/accounts/ClaimPriceEndPoint.h"

#include <cstdio>
#include <regex>

#include "engine/core/GameObject.h"
#include "engine/core/Guard.h"
#include "engine/log/Log.h"
#include "game/accounts/AccountSession.h"
#include "game/accounts/LogInEndPoint.h"
#include "game/core/Singleton.h"
#include "game/core/UIManager.h"
#include "services/Services.h"
#include "services/accounts/AccountApi.h"
#include "services/backend/GameBackend.h"

namespace game {

namespace {
UIManager* Manager() {
    auto* context = Singleton::Instance();
    return context ? context->UIManager() : nullptr;
}
bool IsLeap(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}
}  // namespace

// Turns "Reto 5/3/2024" into "2024-03-05", reading day before month. Only the first match counts:
// if it is no real date, the whole name is returned, even if a valid date follows.
std::string ClaimPriceEndPoint::DateFromName(const std::string& challengeName) {
    // The word boundaries keep the pattern from starting or ending inside a longer number:
    // "115/3/2024" does not match as 15/3/2024. The digit limits also keep the stoi calls below
    // within int.
    static const std::regex kPattern(R"(\b(\d{1,2})([/-])(\d{1,2})([/-])(\d{4})\b)");
    std::smatch match;
    if (!std::regex_search(challengeName, match, kPattern)) return challengeName;
    engine::Log::Info("Fecha encontrada: " + match.str(0));
    // The pattern accepts either separator in each place, so a mixed "5/3-2024" is turned down
    // here.
    if (match[2] != match[4]) return challengeName;
    const int day = std::stoi(match[1]);
    const int month = std::stoi(match[3]);
    const int year = std::stoi(match[5]);
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month is checked before it indexes kDays. 29/2/2024 passes as a leap day, while
    // 29/2/2023 exceeds 28 and returns the name.
    if (year < 1 || month < 1 || month > 12 || day < 1 ||
        day > (month == 2 && IsLeap(year) ? 29 : kDays[month - 1]))
        return challengeName;
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
    return text;
}

void ClaimPriceEndPoint::LoadEmail(const services::ItemInstance& item, const std::string& instance) {
    // A second call for the same instance sends nothing, whether the first claim is still running
    // or has failed.
    if (claimed_.contains(instance)) return;
    if (item.CustomData) {
        if (auto it = item.CustomData->find("NombreDesafio"); it != item.CustomData->end())
            fecha = it->second;
    }
    fecha = DateFromName(fecha);
    // Gives this claim its own refresh, whatever an earlier claim used up.
    retry = false;
    ClaimPrice(instance);
    claimed_.insert(instance);
}

void ClaimPriceEndPoint::ClaimPrice(const std::string& instance) {
    instanceID = instance;
    auto& registry = services::Services::Get();
    services::SendUserInfo info;
    info.playfabId = registry.gameBackend ? registry.gameBackend->PlayerId() : "";
    info.date = fecha;
    engine::Log::Info("Winner report for player " + info.playfabId);
    if (!registry.accountApi) {
        ShowFailure();
        return;
    }
    registry.accountApi->SendWinner(info, AccountSession::AccessToken(),
                                    engine::Guard(this, [this](const services::AccountReply& reply) {
                                        if (reply.ok) {
                                            engine::Log::Info("User Info Sent successful: " + reply.text);
                                            Claimed(instanceID);
                                            return;
                                        }
                                        engine::Log::Info("User Info Sent failed: " + reply.text);
                                        if (retry) {
                                            ShowFailure();
                                            return;
                                        }
                                        // Set before the refresh, so that if the repeated report
                                        // is refused too, it ends in ShowFailure instead of
                                        // refreshing again.
                                        retry = true;
                                        RefreshToken(AccountSession::RefreshToken());
                                    }));
}

void ClaimPriceEndPoint::RefreshToken(const std::string& refreshToken) {
    // Needs accountApi to be set; ClaimPrice has checked it before sending the report whose
    // refusal leads here.
    services::Services::Get().accountApi->RefreshToken(
        refreshToken, engine::Guard(this, [this](const services::AccountReply& reply) {
            // StoreTokens runs only for an accepted reply, so the text of an error never reaches
            // the stored tokens.
            if (!reply.ok || !AccountSession::StoreTokens(reply.text)) {
                ShowFailure();
                engine::Log::Info("Token refresh failed: " +
                                  (reply.ok ? std::string("the reply is not a JSON object") : reply.text));
                return;
            }
            engine::Log::Info("Token refresh successful: ");
            AccountSession::SetLoggedIn(true);
            SignalLoggedIn();
            // Sends the same date and instance again, now with the new access token that
            // ClaimPrice reads from AccountSession.
            ClaimPrice(instanceID);
        }));
}

// The callbacks hold their own copy of `itemid`, because ClaimPrice passes the member
// `instanceID`, which a later claim overwrites.
void ClaimPriceEndPoint::Claimed(const std::string& itemid, int attempt) {
    auto* backend = services::Services::Get().gameBackend;
    if (!backend) return;
    backend->CallServerFunction("ClaimReward", nlohmann::json{{"ItemInstance", itemid}},
                                engine::Guard(this,
                                              [this, itemid](const nlohmann::json&) {
                                                  claimBackoff_.Reset();
                                                  claimed_.insert(itemid);
                                                  if (auto* manager = Manager())
                                                      manager->SetPopUp(PopUpType::LoadingData, false, 0);
                                                  sendInfoSuccess.Invoke();
                                              }),
                                engine::Guard(this, [this, itemid, attempt](const services::Error& error) {
                                    engine::Log::Warning("ClaimReward failed: " + error.ToString());
                                    // The count travels as an argument: failures 1 to 4 schedule
                                    // another call, the fifth gives up.
                                    if (attempt >= kClaimAttempts) {
                                        ShowFailure();
                                        return;
                                    }
                                    // Guarded again because the component may be destroyed while
                                    // the retry is waiting.
                                    claimBackoff_.Retry(engine::Guard(
                                        this, [this, itemid, attempt] { Claimed(itemid, attempt + 1); }));
                                }));
}

void ClaimPriceEndPoint::ShowFailure() {
    if (auto* manager = Manager()) {
        manager->SetPopUp(PopUpType::PopupCommunicate, true, 0);
        manager->SetPopUp(PopUpType::LoadingData, false, 0);
    }
    if (failSendInfo) failSendInfo->SetActive(true);
    // Cleared before ShowObjects, so code run by that call already finds LoggedIn() false.
    AccountSession::SetLoggedIn(false);
    if (auto* manager = Manager()) manager->ShowObjects();
}

}  // namespace game
