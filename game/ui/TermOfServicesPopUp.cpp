/*
 * Chains server requests to decide whether the game starts or the terms are shown. RunTerms reads
 * the stored acceptance and either raises startEvent or hands over to ShowTerms, which fills the
 * text and raises noTermsAccepted. TermAccepted then writes the acceptance and raises startEvent
 * once the server confirms it. The three requests have separate backoffs, reset on success and
 * used on failure to repeat the same request.
 */
#include "game/ui/TermOfServicesPopUp.h"

#include "engine/core/Guard.h"
#include "engine/json/JsonHelper.h"
#include "engine/ui/Text.h"
#include "game/core/GameVersion.h"
#include "game/core/ServerStatusTrivo.h"
#include "game/core/Terms.h"
#include "game/core/UserData.h"
#include "services/Services.h"
#include "services/backend/GameBackend.h"

namespace game {

namespace {
services::GameBackend& Backend() {
    return *services::Services::Get().gameBackend;
}
}  // namespace

void TermOfServicesPopUp::RunTerms() {
    Backend().CallServerFunction("GetUserInternalData", nullptr,
                                 engine::Guard(this,
                                               [this](const nlohmann::json& result) {
                                                   internalBackoff_.Reset();
                                                   // The value is compared as text although
                                                   // TermAccepted sends the number 1, so this relies on
                                                   // it being read back as "1".
                                                   if (UserData::ReadInternalValue(result, "Terms") == "1") {
                                                       startEvent.Invoke();
                                                       // Leaving here keeps one reply from raising both
                                                       // startEvent and noTermsAccepted.
                                                       return;
                                                   }
                                                   ShowTerms();
                                               }),
                                 engine::Guard(this, [this](const services::Error&) {
                                     // The inner guard covers the wait before the retry, during
                                     // which this component may be destroyed.
                                     internalBackoff_.Retry(engine::Guard(this, [this] { RunTerms(); }));
                                 }));
}

void TermOfServicesPopUp::ShowTerms() {
    Backend().FetchTitleData(
        engine::Guard(this,
                      [this](const services::TextMap& data) {
                          titleBackoff_.Reset();
                          if (auto it = data.find("Terms"); it != data.end()) {
                              auto records = engine::JsonHelper::FromJson<Terms>(it->second);
                              // The list must be known to be non-empty before back() is called.
                              // Only the last record counts: if its text is empty, the label keeps
                              // what it had and earlier records are not tried.
                              if (!records.empty() && !records.back().Terminos.empty() && termsFullText)
                                  termsFullText->SetText(records.back().Terminos);
                          }
                          // Raised after SetText, so listeners find the new text already in the
                          // label.
                          noTermsAccepted.Invoke();
                      }),
        engine::Guard(this, [this](const services::Error&) {
            titleBackoff_.Retry(engine::Guard(this, [this] { ShowTerms(); }));
        }));
}

void TermOfServicesPopUp::TermAccepted() {
    Backend().CallServerFunction("UpdateInternalData", nlohmann::json{{"idKey", "Terms"}, {"idValue", 1}},
                                 engine::Guard(this,
                                               [this](const nlohmann::json&) {
                                                   acceptBackoff_.Reset();
                                                   // Waits for the server's reply: while the write
                                                   // keeps failing, startEvent is held back.
                                                   startEvent.Invoke();
                                               }),
                                 engine::Guard(this, [this](const services::Error&) {
                                     acceptBackoff_.Retry(engine::Guard(this, [this] { TermAccepted(); }));
                                 }));
}

}  // namespace game
