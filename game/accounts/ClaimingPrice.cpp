/*
 * Lays out a claim panel from the custom data of one inventory item: the prize kind decides which
 * objects are active, and the QR kind also starts a picture download. The panel is arranged at
 * once, while the sprite and its size arrive later in the download's callback. shownQr_ links one
 * claim to the next, as it holds the url of the last successful answer and decides whether the old
 * sprite is dropped. Widget pointers may be null and are tested before use.
 */
#include "game/accounts/ClaimingPrice.h"

#include "engine/core/GameObject.h"
#include "engine/core/Guard.h"
#include "engine/log/Log.h"
#include "engine/net/Http.h"
#include "engine/net/PictureDownload.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace game {

namespace {
void SetActive(engine::GameObject* object, bool active) {
    if (object) object->SetActive(active);
}
}  // namespace

void ClaimingPrice::SetClaim(const services::ItemInstance& item) {
    const auto& data = item.CustomData;
    // Points into the item's own map, so nothing is copied. Null stands both for an item without
    // custom data and for a missing key.
    const auto entry = [&data](const char* key) -> const std::string* {
        if (!data) return nullptr;
        auto it = data->find(key);
        return it == data->end() ? nullptr : &it->second;
    };
    if (auto* description = entry("Description"); description && descriptionText)
        descriptionText->SetText(*description);
    const std::string* kind = entry("TipoDePremio");
    if (!kind) return;
    if (*kind == "QR") {
        const std::string* link = entry("LinkQR");
        DownloadQr(link ? *link : "");
        SetActive(completeInfo, false);
        if (qrPhoto) SetActive(qrPhoto->gameObject(), true);
        if (cuponText) SetActive(cuponText->gameObject(), false);
        SetActive(close, true);
    } else if (*kind == "Cupon") {
        const std::string* code = entry("Code");
        SetActive(completeInfo, false);
        if (qrPhoto) SetActive(qrPhoto->gameObject(), false);
        if (cuponText) {
            SetActive(cuponText->gameObject(), true);
            cuponText->SetText("Reclama el siguiente codigo " + (code ? *code : std::string()) +
                               " en el lugar especificado en la descripcion.");
        }
        SetActive(close, true);
    } else {
        // The comparison is exact, so a kind such as "qr" also lands here, where the further-data
        // panel takes the place of the close object.
        SetActive(close, false);
        SetActive(completeInfo, true);
        if (qrPhoto) SetActive(qrPhoto->gameObject(), false);
        if (cuponText) SetActive(cuponText->gameObject(), false);
    }
}

void ClaimingPrice::DownloadQr(const std::string& url) {
    // The picture of an earlier claim must not stand in for this one while it loads.
    if (qrPhoto && url != shownQr_) qrPhoto->sprite = nullptr;
    SetActive(sweep, true);
    engine::DownloadPicture(
        engine::Http::Transport(), url,
        engine::Guard(this, [this, url](const engine::HttpResponse& response, engine::TexturePtr picture) {
            if (response.result != engine::HttpResult::Success) {
                engine::Log::Info("TEST: " + response.error);
                return;
            }
            SetActive(sweep, false);
            shownQr_ = url;
            if (!qrPhoto || !picture) return;
            qrPhoto->sprite = picture;
            // The rectangle takes the picture's own size: 256 by 128 pixels give a size delta of
            // (256, 128), which keeps its proportions.
            qrPhoto->transform()->SetSizeDelta(
                {static_cast<float>(picture->width), static_cast<float>(picture->height)});
        }));
}

}  // namespace game
