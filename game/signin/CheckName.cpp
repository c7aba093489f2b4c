/*
 * Leads the player from the server-status check to a display name, then raises SuccessLogIn.
 * CheckStatus reads the title data and stops at a popup when the server is off; otherwise it calls
 * CheckForName, which raises success for an account with a name and opens the prompt for one
 * without. The prompt's accept button runs SetName. Each step has its own back-off and repeats
 * itself when its request fails, except for a name the back end refuses.
 */
#include "game/signin/CheckName.h"

#include "engine/core/GameObject.h"
#include "engine/core/Guard.h"
#include "engine/json/JsonHelper.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "game/core/GameEvents.h"
#include "game/core/GameVersion.h"
#include "game/core/ServerStatusPopUp.h"
#include "game/core/ServerStatusTrivo.h"
#include "game/core/Singleton.h"
#include "game/core/Terms.h"
#include "game/core/UserData.h"
#include "game/signin/DisplayNameEntry.h"
#include "services/Services.h"
#include "services/backend/GameBackend.h"

namespace game {

namespace {
// The game back end must be installed before a step runs, as the pointer is used without a check.
services::GameBackend& Backend() {
    return *services::Services::Get().gameBackend;
}
}  // namespace

void CheckName::CheckStatus() {
    // Runs again with each retry, because the retry calls the whole of CheckStatus.
    GameEvents::FinishLoadingBackend();
    Backend().FetchTitleData(
        engine::Guard(this,
                      [this](const services::TextMap& data) {
                          statusBackoff_.Reset();
                          auto it = data.find("ServerStatus");
                          if (it == data.end()) return;
                          auto records = engine::JsonHelper::FromJson<ServerStatusTrivo>(it->second);
                          if (records.empty()) return;
                          // Only the first record counts, and only the exact text "Off" stops the
                          // chain: "off" or an empty Status goes on to the name check.
                          if (records.front().Status == "Off") {
                              if (StatusPopUp) {
                                  StatusPopUp->gameObject()->SetActive(true);
                                  StatusPopUp->SetText(records.front().Message);
                              }
                              return;
                          }
                          CheckForName();
                      }),
        engine::Guard(this, [this](const services::Error&) {
            statusBackoff_.Retry(engine::Guard(this, [this] { CheckStatus(); }));
        }));
}

void CheckName::CheckForName() {
    Backend().FetchAccountInfo(
        engine::Guard(this,
                      [this](const std::optional<services::AccountInfo>& info) {
                          nameBackoff_.Reset();
                          // Missing account information is handled like an empty name: the player
                          // gets the prompt.
                          if (info && !info->TitleDisplayName.empty()) {
                              SuccessLogIn.Invoke();
                              return;
                          }
                          if (insertNameWindows) insertNameWindows->SetActive(true);
                          // The prompt is shared with the start-up sign-in: binding replaces whatever it
                          // bound.
                          if (buttonAccept) {
                              buttonAccept->onClick.RemoveAllListeners();
                              buttonAccept->onClick.AddListener<&CheckName::SetName>(this);
                          }
                      }),
        engine::Guard(this, [this](const services::Error&) {
            nameBackoff_.Retry(engine::Guard(this, [this] { CheckForName(); }));
        }));
}

void CheckName::SetName() {
    if (!insertName) return;
    const std::string name = insertName->text();
    const std::string problem = DisplayNameEntry::Problem(name);
    // Called for a good name too, with an empty problem, so the entry's message follows the latest
    // try.
    DisplayNameEntry::Show(nameError, problem);
    if (!problem.empty()) return;
    std::string previous;
    // Must be read before CacheName below replaces it. With "Luna" cached and "Sol" typed, screens
    // read "Sol" while the request runs, and a refusal of that first request puts "Luna" back.
    if (auto* context = Singleton::Instance(); context && context->DataUser() && context->DataUser()->Data)
        previous = context->DataUser()->Data->TitleDisplayName;
    Backend().SetDisplayName(name,
                             engine::Guard(this,
                                           [this] {
                                               setNameBackoff_.Reset();
                                               if (insertNameWindows) insertNameWindows->SetActive(false);
                                               SuccessLogIn.Invoke();
                                           }),
                             engine::Guard(this, [this, previous](const services::Error& error) {
                                 // The same name would be refused again, so nothing is sent: the
                                 // window stays open, SuccessLogIn is not raised, and the player
                                 // can type another name and accept it.
                                 if (DisplayNameEntry::IsRefusal(error)) {
                                     setNameBackoff_.Reset();
                                     CacheName(previous);
                                     DisplayNameEntry::Show(nameError, DisplayNameEntry::kInvalid);
                                     return;
                                 }
                                 // The retry reads the field again: the player may have changed it.
                                 setNameBackoff_.Retry(engine::Guard(this, [this] { SetName(); }));
                             }));
    // Screens that show the name read it before the back end answers.
    CacheName(name);
}

void CheckName::CacheName(const std::string& name) {
    if (auto* context = Singleton::Instance(); context && context->DataUser()) {
        auto& data = context->DataUser()->Data;
        // Without account information an empty one is made to hold the name; its other fields keep
        // their defaults.
        if (!data) data = services::AccountInfo{};
        data->TitleDisplayName = name;
    }
}

}  // namespace game
