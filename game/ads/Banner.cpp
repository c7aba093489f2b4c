/*
 * Reads the banner list from the title data, requests a picture for each entry and opens a link on
 * a click. GetBannerData runs from Start and sets url inside its loop, while the pictures arrive
 * through callbacks, so a click can work before a picture is there.
 */
#include "game/ads/Banner.h"

#include "engine/core/GameObject.h"
#include "engine/core/Guard.h"
#include "engine/json/JsonHelper.h"
#include "engine/ui/Image.h"
#include "game/core/BannerInfo.h"
#include "game/core/ImageDownloader.h"
#include "game/core/OpenLink.h"
#include "game/core/Singleton.h"
#include "game/core/TitleData.h"
#include "game/core/TitleDataKeys.h"
#include "services/Services.h"
#include "services/analytics/Analytics.h"

namespace game {

void Banner::GetBannerData() {
    auto* context = Singleton::Instance();
    const std::string* list =
        context && context->DataTitle() ? context->DataTitle()->Find(TitleDataKeys::kBanner) : nullptr;
    // Nothing here asks again later, so the title data must be loaded before Start runs. Past this
    // line context is non-null, since list could only come from it.
    if (!list) return;
    for (const BannerInfo& entry : engine::JsonHelper::FromJson<BannerInfo>(*list)) {
        if (context->ImageManager())
            context->ImageManager()->LoadImage(entry.LinkBanner,
                                               engine::Guard(this, [this](engine::TexturePtr picture) {
                                                   if (image) {
                                                       image->sprite = std::move(picture);
                                                       // A white tint leaves the picture's own colours
                                                       // unchanged.
                                                       image->color = engine::Color::white();
                                                   }
                                                   if (loading) loading->SetActive(false);
                                               }));
        url = entry.URLBanner;
    }
}

void Banner::OpenUrl() {
    if (url.empty()) return;
    if (auto* analytics = services::Services::Get().analytics) analytics->LogEvent("Banner Clicked");
    OpenLink::OpenLinkUrl(url);
}

// Opens the given link without logging an event and without reading or changing the stored url.
void Banner::OpenUrl(const std::string& privUrl) {
    if (!privUrl.empty()) OpenLink::OpenLinkUrl(privUrl);
}

}  // namespace game
