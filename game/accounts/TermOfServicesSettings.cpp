/*
 * Loads the terms into a label and opens the pop-up that shows them. FetchTerms runs from Start
 * and, on failure, schedules itself again through backoff_. OpenWindow neither fetches nor waits,
 * so before a successful reply the label still holds the text it had.
 */
#include "game/accounts/TermOfServicesSettings.h"

#include "engine/core/GameObject.h"
#include "engine/core/Guard.h"
#include "engine/json/JsonHelper.h"
#include "engine/ui/Text.h"
#include "game/core/Singleton.h"
#include "game/core/Terms.h"
#include "game/core/UIManager.h"
#include "services/Services.h"
#include "services/backend/GameBackend.h"

namespace game {

void TermOfServicesSettings::RaiseText() {
    if (!termsFullText) return;
    auto p = termsFullText->transform()->localPosition();
    p.z += 2;
    termsFullText->transform()->SetLocalPosition(p);
}

void TermOfServicesSettings::FetchTerms() {
    auto* backend = services::Services::Get().gameBackend;
    if (!backend) return;
    // Both callbacks capture this, so each is tied to the component through engine::Guard.
    backend->FetchTitleData(engine::Guard(this,
                                          [this](const services::TextMap& data) {
                                              // A reply without usable terms still counts as a
                                              // success: the back-off is reset and no further
                                              // fetch is scheduled.
                                              backoff_.Reset();
                                              auto it = data.find("Terms");
                                              if (it == data.end()) return;
                                              auto records = engine::JsonHelper::FromJson<Terms>(it->second);
                                              // The empty test must come first, because back() on
                                              // an empty list is undefined. An empty last record
                                              // leaves the label unchanged.
                                              if (records.empty() || records.back().Terminos.empty()) return;
                                              if (termsFullText)
                                                  termsFullText->SetText(records.back().Terminos);
                                              RaiseText();
                                          }),
                            engine::Guard(this, [this](const services::Error&) {
                                // The delayed call captures this on its own, so it needs its own
                                // guard besides the one on the error callback.
                                backoff_.Retry(engine::Guard(this, [this] { FetchTerms(); }));
                            }));
}

void TermOfServicesSettings::OpenWindow() {
    auto* context = Singleton::Instance();
    // Without a context or a UIManager the pop-up step is skipped, but the label is still
    // activated.
    if (context && context->UIManager()) context->UIManager()->SetPopUp(PopUpType::TyC, true, 0.1f);
    if (termsFullText) termsFullText->gameObject()->SetActive(true);
    RaiseText();
}

}  // namespace game
