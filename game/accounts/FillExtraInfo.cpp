/*
 * Loads a text from the title data into a label and opens the pop-up that shows it. Fetching and
 * opening are independent: the fetch starts with the component and may answer before or after the
 * window is opened. Both paths finish with Raise, which moves the label along its local z axis.
 */
#include "game/accounts/FillExtraInfo.h"

#include "engine/core/GameObject.h"
#include "engine/core/Guard.h"
#include "engine/json/JsonHelper.h"
#include "engine/ui/Text.h"
#include "game/core/About.h"
#include "game/core/Singleton.h"
#include "game/core/UIManager.h"
#include "services/Services.h"
#include "services/backend/GameBackend.h"

namespace game {

void FillExtraInfo::Raise() {
    if (!text) return;
    auto p = text->transform()->localPosition();
    p.z += 2;
    text->transform()->SetLocalPosition(p);
}

void FillExtraInfo::Fetch() {
    auto* backend = services::Services::Get().gameBackend;
    if (!backend) return;
    backend->FetchTitleData(engine::Guard(this,
                                          [this](const services::TextMap& data) {
                                              // Any answer ends the series of failures, even one
                                              // without the wanted key, so the reset stands before
                                              // the content is looked at.
                                              backoff_.Reset();
                                              auto it = data.find("AcercaDe");
                                              if (it == data.end()) return;
                                              auto records = engine::JsonHelper::FromJson<About>(it->second);
                                              // An empty list or an empty last text leaves the
                                              // label as it was.
                                              if (records.empty() || records.back().Acerca.empty()) return;
                                              if (text) text->SetText(records.back().Acerca);
                                              Raise();
                                          }),
                            engine::Guard(this, [this](const services::Error&) {
                                backoff_.Retry(engine::Guard(this, [this] { Fetch(); }));
                            }));
}

void FillExtraInfo::OpenWindow() {
    auto* context = Singleton::Instance();
    if (context && context->UIManager()) context->UIManager()->SetPopUp(PopUpType::AboutUs, true, 0.1f);
    if (text) text->gameObject()->SetActive(true);
    Raise();
}

}  // namespace game
