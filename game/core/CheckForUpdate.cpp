/*
 * Start wires the button, then compares the version in the last "GameVersion" record for this
 * platform with the installed one. A click passes through eventButton, so other handlers added to
 * that list run along with UpdateGame. The pop-up's texts are filled in before the comparison, and
 * the UIManager is asked to show it only after the comparison succeeds.
 */
#include "game/core/CheckForUpdate.h"

#include "engine/core/Application.h"
#include "engine/json/JsonHelper.h"
#include "engine/log/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/core/AppVersion.h"
#include "game/core/ClientSettings.h"
#include "game/core/GameVersion.h"
#include "game/core/OpenLink.h"
#include "game/core/ServerStatusTrivo.h"
#include "game/core/Singleton.h"
#include "game/core/Terms.h"
#include "game/core/TitleData.h"
#include "game/core/UIManager.h"

namespace game {

using engine::Application;
using engine::RuntimePlatform;

void CheckForUpdate::UpdateGame() {
    const auto& settings = ClientSettings::Get();
    OpenLink::OpenLinkUrl(Application::platform() == RuntimePlatform::IPhonePlayer
                              ? settings.iosStoreUrl
                              : settings.androidStoreUrl);
    Application::Quit();
}

void CheckForUpdate::Start() {
    // Bound before the early returns below, so the button works even when no title data is cached.
    eventButton.AddListener<&CheckForUpdate::UpdateGame>(this);
    if (button) button->onClick.AddListener([this] { eventButton.Invoke(); });

    auto* context = Singleton::Instance();
    const auto* data = context && context->DataTitle() ? &context->DataTitle()->Data : nullptr;
    if (!data || !*data || !(*data)->contains("GameVersion")) {
        engine::Log::Info("No Data");
        return;
    }
    auto records = engine::JsonHelper::FromJson<GameVersion>((*data)->at("GameVersion"));
    if (records.empty()) return;
    const GameVersion& latest = records.back();
    if (title) title->SetText(latest.PopupTitle);
    if (description) description->SetText(latest.PopupDesc);
    const std::string& publishedText =
        Application::platform() == RuntimePlatform::IPhonePlayer ? latest.iOSVersion : latest.AndroidVersion;
    const auto published = AppVersion::Parse(publishedText);
    const auto installed = AppVersion::Parse(Application::version());
    // If either text does not parse, the check ends with a warning and no pop-up.
    if (!published || !installed) {
        engine::Log::Warning("Version check failed: \"" + publishedText + "\" against \"" +
                             Application::version() + "\"");
        return;
    }
    // Strictly greater: published 1.3.0 against installed 1.3.0 shows nothing. context needs no
    // null check here, because data could only be set through it.
    if (published->CompareTo(*installed) > 0 && context->UIManager())
        context->UIManager()->SetPopUp(PopUpType::UpdateApp, true, 0.1f);
}

}  // namespace game
