/*
 * Fills a prize slot from an item's custom data and loads its picture asynchronously. SetSlot sets
 * the title at once and starts DownloadImage, which calls itself again after a failure, with retry
 * and retryWait_ carrying the count and the wait between attempts. GraySlot marks the slot as
 * claimed and builds on the title, so it belongs after SetSlot.
 */
#include "game/prizes/PriceSlot.h"

#include "engine/core/Guard.h"
#include "engine/core/Transform.h"
#include "engine/net/Http.h"
#include "engine/net/PictureDownload.h"
#include "engine/ui/Text.h"

namespace game {

void PriceSlot::SetSlot(const services::ItemInstance& newItem) {
    item = newItem;
    if (item.CustomData) {
        const auto& data = *item.CustomData;
        if (auto picture = data.find("ImagenPremio"); picture != data.end()) link = picture->second;
        if (auto title = data.find("TituloDelPremio"); title != data.end() && slotPriceName)
            slotPriceName->SetText(title->second);
    }
    if (!link.empty()) DownloadImage(link);
}

void PriceSlot::DownloadImage(const std::string& url) {
    engine::DownloadPicture(
        engine::Http::Transport(), url,
        engine::Guard(this, [this, url](const engine::HttpResponse& response, engine::TexturePtr picture) {
            if (response.result != engine::HttpResult::Success) {
                // Failures one to five find retry at 0 to 4 and schedule another attempt; the
                // sixth finds 5 and gives up.
                if (retry < kMaxRetry) {
                    ++retry;
                    retryWait_.Retry(engine::Guard(this, [this, url] { DownloadImage(url); }));
                }
                return;
            }
            // A success restores the full allowance, so a later download gets its own five
            // repeats.
            retry = 0;
            retryWait_.Reset();
            if (!slotImage) return;
            slotImage->sprite = picture;
            // The picture can be null even after a successful response; the image then has no
            // sprite and keeps its previous size.
            if (picture)
                slotImage->transform()->SetSizeDelta(
                    {static_cast<float>(picture->width), static_cast<float>(picture->height)});
        }));
}

void PriceSlot::GraySlot() {
    if (slotPriceName) slotPriceName->SetText(slotPriceName->text() + kClaimedSuffix);
    if (slotImage) slotImage->material = grayScale;
}

}  // namespace game
